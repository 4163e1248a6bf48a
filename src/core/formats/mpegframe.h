#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace trackfold {

enum class MpegVersion : std::uint8_t { Mpeg1, Mpeg2, Mpeg25 };

// One MPEG audio frame header, decoded. Free-format frames (bit-rate index 0) are not accepted:
// their length cannot be known from the header alone.
struct FrameHeader {
    MpegVersion version = MpegVersion::Mpeg1;
    int layer = 3;             // 1, 2 or 3
    bool crc = false;          // a 16-bit CRC follows the header
    std::int32_t bitrate = 0;  // bit/s
    std::int32_t sampleRate = 0;
    bool padding = false;
    std::uint8_t channelMode = 0;  // 0 stereo, 1 joint stereo, 2 dual channel, 3 mono
    std::int32_t samplesPerFrame = 0;
    std::int32_t frameSize = 0;  // bytes, header included

    int Channels() const { return channelMode == 3 ? 1 : 2; }
};

inline constexpr std::size_t kFrameHeaderSize = 4;
// The largest frame any valid header describes (MPEG-2.5 layer II, 160 kbit/s at 8 kHz, padded).
inline constexpr std::int32_t kMaxFrameSize = 2881;

// The header that the first four bytes of `bytes` hold, or nothing when they hold none.
std::optional<FrameHeader> ParseFrameHeader(std::span<const unsigned char> bytes);

// Frames that can follow one another in one stream: the same version, layer and sample rate
// (bit rate, padding and, for joint stereo, the mode may change from frame to frame).
bool SameStream(const FrameHeader& a, const FrameHeader& b);

// Where a Xing/Info tag would begin inside a layer III frame: after the header, CRC and side
// information.
std::size_t SideInfoEnd(const FrameHeader& header);

}  // namespace trackfold
