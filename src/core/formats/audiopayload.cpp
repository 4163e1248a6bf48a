/*
 * Finds where a song file's audio lies and passes those bytes to a sink in file order. For most
 * formats RangesOf first works out the byte ranges of the audio, and FeedRange then copies each
 * one out in blocks. Ogg streams take their own path through OggAudioPackets, because page headers
 * interrupt their audio, so it feeds the sink while it walks. Reads go through the descriptor at
 * explicit offsets, and a failed read while feeding ends the work with false, after the sink may
 * have had earlier pieces.
 */
#include "formats/audiopayload.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "base/filedescriptor.h"
#include "formats/id3v1.h"
#include "formats/id3v2.h"
#include "formats/mp4atoms.h"
#include "formats/mpegstream.h"
#include "formats/readstream.h"
#include "formats/riffchunks.h"

namespace trackfold {

namespace {

// Offsets count from the start of the file, not from the end of its tags.
struct ByteRange {
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
};

// Caps the memory a long range takes: a range of 2.5 MiB reaches the sink as pieces of 1, 1 and
// 0.5 MiB.
constexpr std::size_t kBlock = std::size_t{1} << 20;

// The caller lends `block` so that its storage is reused from one range to the next. The sink sees
// a view of it that the next read overwrites, so it must use or copy the bytes before returning.
bool FeedRange(int fd, ByteRange range, std::vector<unsigned char>& block,
               const AudioPayloadSink& sink) {
    for (std::uint64_t done = 0; done < range.size;) {
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(range.size - done, kBlock));
        block.resize(n);
        if (!ReadAllAt(fd, block.data(), n, range.offset + done)) return false;
        sink(block);
        done += n;
    }
    return true;
}

// Where the ID3v2 tags a file may begin with end.
std::uint64_t AfterId3v2Tags(int fd, std::uint64_t size) {
    std::uint64_t at = 0;
    for (int n = 0; n < kMaxId3v2TagsInARow; ++n) {
        unsigned char header[kId3v2HeaderSize];
        if (at + sizeof header > size || !ReadAllAt(fd, header, sizeof header, at)) break;
        const auto tag = Id3v2TagSize(header);
        // A tag claiming more than the file has left is not stepped over. The subtraction cannot
        // wrap, since the header just read lies within the file.
        if (!tag || *tag > size - at) break;
        at += *tag;
    }
    return at;
}

std::optional<ByteRange> MpegAudio(int fd, std::uint64_t size) {
    const auto info = MeasureMpegFile(OpenMpegFile{fd, size, {}, {}});
    // Turning away an end at or before the start also keeps the unsigned subtraction below from
    // wrapping.
    if (!info || info->audioEnd <= info->audioStart) return std::nullopt;
    return ByteRange{info->audioStart, info->audioEnd - info->audioStart};
}

std::optional<ByteRange> FlacFrames(int fd, std::uint64_t size) {
    std::uint64_t at = AfterId3v2Tags(fd, size);
    unsigned char marker[4];
    if (at + 4 > size || !ReadAllAt(fd, marker, 4, at) || std::memcmp(marker, "fLaC", 4) != 0)
        return std::nullopt;
    at += 4;
    // Every block takes its four-byte header at least, so the walk ends within the file.
    for (bool last = false; !last;) {
        unsigned char header[4];
        if (at + 4 > size || !ReadAllAt(fd, header, 4, at)) return std::nullopt;
        last = (header[0] & 0x80) != 0;
        // The length is 24 bits, big-endian, and leaves out the header: bytes 00 10 00 give 4096,
        // a step of 4100.
        at += 4 + (std::uint64_t{header[1]} << 16 | std::uint64_t{header[2]} << 8 | header[3]);
    }
    // The last block's length has not been checked against the file yet, and `size - at` below
    // would wrap if it ran past the end.
    if (at > size) return std::nullopt;
    // Some taggers append an ID3v1 tag to FLAC files too.
    std::uint64_t end = size;
    unsigned char tag[3];
    // The tag must fit wholly after the metadata; with only 100 bytes left, the probe would look
    // back into the metadata blocks.
    if (size - at >= kId3v1TagSize && ReadAllAt(fd, tag, 3, size - kId3v1TagSize) &&
        std::memcmp(tag, "TAG", 3) == 0)
        end -= kId3v1TagSize;
    return ByteRange{at, end - at};
}

std::uint32_t LittleEndian32(const unsigned char* p) {
    return std::uint32_t{p[3]} << 24 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
}

// Walks the pages of the first logical stream, reassembling nothing: the segments of each audio
// packet go to the sink as they lie, and the header packets (the identification, the comment
// with whatever pictures it holds, the setup) are stepped over without being read.
bool OggAudioPackets(int fd, std::uint64_t size, const AudioPayloadSink& sink) {
    constexpr std::size_t kPageHeader = 27;
    std::optional<std::uint32_t> serial;
    int packet = 0;         // the packet the next segment belongs to
    int headerPackets = 0;  // known once the identification packet has been seen
    std::vector<unsigned char> payload;
    bool fedAudio = false;
    for (std::uint64_t at = 0; at + kPageHeader <= size;) {
        // Room for the largest page header: the fixed 27 bytes and a table of up to 255 segment
        // lengths, whose count is in byte 26.
        unsigned char header[kPageHeader + 255];
        if (!ReadAllAt(fd, header, kPageHeader, at) || std::memcmp(header, "OggS", 4) != 0 ||
            header[4] != 0)
            break;
        const std::size_t segments = header[26];
        if (at + kPageHeader + segments > size ||
            !ReadAllAt(fd, header + kPageHeader, segments, at + kPageHeader))
            break;
        const unsigned char* lacing = header + kPageHeader;
        std::uint64_t bodySize = 0;
        for (std::size_t i = 0; i < segments; ++i) bodySize += lacing[i];
        const std::uint64_t body = at + kPageHeader + segments;
        if (body + bodySize > size) break;
        const std::uint32_t pageSerial = LittleEndian32(header + 14);
        if (!serial) serial = pageSerial;
        // Pages of other streams are stepped over whole, so their packets never disturb the packet
        // count.
        if (pageSerial != *serial) {
            at = body + bodySize;
            continue;
        }
        if (headerPackets == 0) {
            // The identification packet begins the stream's first page.
            unsigned char id[8];
            if (bodySize < sizeof id || !ReadAllAt(fd, id, sizeof id, body)) return false;
            if (std::memcmp(id, "\x01vorbis", 7) == 0)
                headerPackets = 3;
            else if (std::memcmp(id, "OpusHead", 8) == 0)
                headerPackets = 2;
            else
                return false;
        }
        std::uint64_t offset = 0;
        bool bodyRead = false;
        for (std::size_t i = 0; i < segments; ++i) {
            if (packet >= headerPackets && lacing[i] > 0) {
                // The body is read only once a segment of audio turns up, so pages filled by
                // header packets cost no more than their page headers.
                if (!bodyRead) {
                    payload.resize(static_cast<std::size_t>(bodySize));
                    if (!ReadAllAt(fd, payload.data(), payload.size(), body)) return false;
                    bodyRead = true;
                }
                sink(std::span<const unsigned char>(payload).subspan(
                    static_cast<std::size_t>(offset), lacing[i]));
                fedAudio = true;
            }
            offset += lacing[i];
            // A segment shorter than 255 ends its packet: 600 bytes lie as 255, 255, 90, and 510
            // as 255, 255, 0, where the empty segment ends the packet but feeds nothing. A packet
            // still open at the page's end keeps its number on the stream's next page, as `packet`
            // outlives the page.
            if (lacing[i] < 255) ++packet;
        }
        at = body + bodySize;
    }
    return fedAudio;
}

std::vector<ByteRange> RangesOf(int fd, std::uint64_t size, SongFormat format) {
    std::vector<ByteRange> ranges;
    const auto add = [&](std::optional<ByteRange> range) {
        // Empty ranges are dropped here, so an empty result tells ReadAudioPayload that there is
        // no audio to feed; formats without a case below end the same way.
        if (range && range->size > 0) ranges.push_back(*range);
    };
    switch (format) {
        case SongFormat::Mpeg:
            add(MpegAudio(fd, size));
            break;
        case SongFormat::Flac:
            add(FlacFrames(fd, size));
            break;
        case SongFormat::Mp4: {
            const EndsCachedStream file(fd, size, CachedEnds{4096, 0});
            for (const Mp4MediaData& media : MediaDataOf(file, size))
                add(ByteRange{media.offset, media.size});
            break;
        }
        case SongFormat::Wav:
        case SongFormat::Aiff: {
            const EndsCachedStream file(fd, size, CachedEnds{4096, 0});
            if (const auto chunk = FindSoundChunk(file, size, format))
                add(ByteRange{chunk->offset, chunk->size});
            break;
        }
        default:
            break;
    }
    return ranges;
}

}  // namespace

bool ReadAudioPayload(int fd, std::uint64_t size, SongFormat format, const AudioPayloadSink& sink) {
    if (format == SongFormat::OggVorbis || format == SongFormat::Opus)
        return OggAudioPackets(fd, size, sink);
    const std::vector<ByteRange> ranges = RangesOf(fd, size, format);
    if (ranges.empty()) return false;
    std::vector<unsigned char> block;
    for (const ByteRange& range : ranges)
        if (!FeedRange(fd, range, block, sink)) return false;
    return true;
}

}  // namespace trackfold
