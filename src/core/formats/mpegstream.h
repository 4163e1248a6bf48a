#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "formats/mpegframe.h"

namespace trackfold {

// Where a stream's length was taken from.
enum class LengthSource : std::uint8_t {
    XingHeader,       // Xing or Info frame count (less the LAME delay and padding when given)
    VbriHeader,       // VBRI frame count
    ConstantBitrate,  // size of the audio part at the one bit rate of its frames
    FrameWalk,        // every frame header counted
};

// What measuring an MPEG audio stream yields, without decoding it.
struct StreamInfo {
    std::int64_t lengthMs = 0;
    std::int32_t bitrate = 0;  // bit/s: the header's for constant bit rate, else the average
    std::int32_t sampleRate = 0;
    std::int32_t channels = 0;
    MpegVersion version = MpegVersion::Mpeg1;
    int layer = 0;
    std::uint64_t frames = 0;       // audio frames (an Xing/Info/VBRI frame is not counted)
    std::uint64_t samples = 0;      // decoded samples per channel, delay and padding removed
    std::uint64_t audioStart = 0;   // offset of the first frame (the tag frame when there is one)
    std::uint64_t audioEnd = 0;     // offset just after the audio part (before trailing tags)
    std::int32_t encoderDelay = 0;  // from a LAME tag, else 0
    std::int32_t padding = 0;       // from a LAME tag, else 0
    bool vbr = false;
    LengthSource source = LengthSource::ConstantBitrate;
};

// The Xing/Info tag of a layer III frame, with the LAME extension when it has one.
struct XingTag {
    bool info = false;  // "Info": written for constant bit rate streams
    std::optional<std::uint32_t> frames;
    std::optional<std::uint32_t> bytes;
    bool hasLameTag = false;
    std::int32_t encoderDelay = 0;
    std::int32_t padding = 0;
};

// The VBRI tag that some encoders write into the first frame instead of a Xing tag.
struct VbriTag {
    std::uint32_t bytes = 0;
    std::uint32_t frames = 0;
};

// The first frame of a stream and where it starts.
struct StreamStart {
    std::uint64_t offset = 0;
    FrameHeader header;
};

// The tag of `frame` (its whole bytes, header first), or nothing.
std::optional<XingTag> ParseXingTag(std::span<const unsigned char> frame,
                                    const FrameHeader& header);
std::optional<VbriTag> ParseVbriTag(std::span<const unsigned char> frame,
                                    const FrameHeader& header);

// The first frame in `bytes` at or after `from` that begins a run of consistent frames (or a
// shorter run that reaches `end` exactly); nothing when there is none before `end`.
std::optional<StreamStart> FindStreamStart(std::span<const unsigned char> bytes, std::uint64_t from,
                                           std::uint64_t end);

// Measures a whole file held in memory; nothing when it holds no decodable stream.
std::optional<StreamInfo> MeasureMpegBuffer(std::span<const unsigned char> bytes);

// Measures a file reading as little of it as the stream allows; nothing when the file cannot be
// read or holds no decodable stream.
std::optional<StreamInfo> MeasureMpegFile(const std::string& path);

// A regular file that the caller holds open for reading, with what it has read from the file's
// two ends already: `head` from offset 0 on, `tail` up to the end of the file. Either may be
// empty or cover the whole file, and they may overlap. The spans must stay valid while measuring.
struct OpenMpegFile {
    int fd = -1;
    std::uint64_t size = 0;
    std::span<const unsigned char> head;
    std::span<const unsigned char> tail;
};

// Measures like MeasureMpegFile, reading only what the bytes given do not hold: a caller that has
// read a file's ends for other reasons spares the second open and most of the reads.
std::optional<StreamInfo> MeasureMpegFile(const OpenMpegFile& file);

}  // namespace trackfold
