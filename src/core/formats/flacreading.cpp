#include "formats/flacreading.h"

#include <climits>
#include <cstring>

#include "formats/flaccomment.h"
#include "formats/id3v1.h"
#include "formats/id3v2.h"
#include "formats/vorbiscomment.h"

namespace trackfold {

namespace {

enum BlockType : unsigned char {
    kStreamInfo = 0,
    kPadding = 1,
    kSeekTable = 3,
    kComment = 4,
    kPicture = 6
};
constexpr unsigned char kLastBlock = 0x80;
constexpr std::size_t kStreamInfoRead = 18;

std::uint32_t BigEndian32(const unsigned char* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// Where TagLib takes a FLAC file's ID3v1 tag to begin, or the end of the file: "TAG" 128 bytes
// before the end, unless those bytes end an APEv2 footer.
std::uint64_t StreamEnd(const EndsCachedStream& file, std::uint64_t size) {
    unsigned char probe[8];
    if (size >= kId3v1TagSize + 3) {
        if (file.CopyAt(size - kId3v1TagSize - 3, probe, sizeof probe) &&
            std::memcmp(probe + 3, "TAG", 3) == 0 && std::memcmp(probe, "APETAGEX", 8) != 0)
            return size - kId3v1TagSize;
    } else if (size >= kId3v1TagSize && file.CopyAt(size - kId3v1TagSize, probe, 3) &&
               std::memcmp(probe, "TAG", 3) == 0) {
        return size - kId3v1TagSize;
    }
    return size;
}

}  // namespace

std::optional<SongFileReading> ReadPicturedFlacFile(const EndsCachedStream& file,
                                                    std::uint64_t size, bool readTag,
                                                    bool measure) {
    // TagLib steps over one ID3v2 tag at the start and then looks for the stream marker; a
    // marker anywhere but right after it is left to TagLib's search.
    std::uint64_t at = 0;
    unsigned char head[kId3v2HeaderSize];
    if (size >= kId3v2HeaderSize && file.CopyAt(0, head, sizeof head) &&
        std::memcmp(head, "ID3", 3) == 0) {
        const auto tag = Id3v2TagSize(head);
        if (!tag) return std::nullopt;
        at = *tag;
    }
    unsigned char marker[4];
    if (at + 4 > size || !file.CopyAt(at, marker, 4) || std::memcmp(marker, "fLaC", 4) != 0)
        return std::nullopt;
    at += 4;
    const auto mend = ShortFlacCommentBlock(file, size);

    bool picture = false;
    bool first = true;
    unsigned char streamInfo[kStreamInfoRead] = {};
    std::uint64_t streamInfoSize = 0;
    std::optional<std::pair<std::uint64_t, std::uint64_t>> comment;  // offset, length
    // Every block takes its four-byte header at least, so the walk ends within the file.
    for (bool last = false; !last;) {
        unsigned char header[4];
        if (at + 4 > size || !file.CopyAt(at, header, 4)) return std::nullopt;
        if (mend && mend->field == at + 1) std::memcpy(header + 1, mend->bytes.data(), 3);
        const auto type = static_cast<unsigned char>(header[0] & ~kLastBlock);
        last = (header[0] & kLastBlock) != 0;
        const std::uint64_t length =
            std::uint64_t{header[1]} << 16 | std::uint64_t{header[2]} << 8 | header[3];
        // TagLib takes a later STREAMINFO block as one it does not know.
        if (first && type != kStreamInfo) return std::nullopt;
        if (length == 0 && type != kPadding && type != kSeekTable) return std::nullopt;
        const std::uint64_t data = at + 4;
        if (data + length > size) return std::nullopt;
        if (first) {
            streamInfoSize = length;
            if (!file.CopyAt(
                    data, streamInfo,
                    static_cast<std::size_t>(std::min<std::uint64_t>(length, kStreamInfoRead))))
                return std::nullopt;
        } else if (type == kComment && !comment) {
            comment.emplace(data, length);
        } else if (type == kPicture) {
            picture = true;
        }
        first = false;
        at = data + length;
    }
    const std::uint64_t streamStart = at;

    VorbisCommentReading texts;
    if (comment) {
        const std::uint64_t offset = comment->first;
        const auto read = ReadVorbisComment(
            [&](std::uint64_t from, void* into, std::size_t n) {
                return file.CopyAt(offset + from, into, n);
            },
            comment->second);
        if (!read) return std::nullopt;
        texts = *read;
    }
    if (!picture && !texts.picture) return std::nullopt;

    SongFileReading reading;
    reading.size = size;
    reading.recognised = true;
    if (readTag) {
        reading.tag = texts.tag;
        reading.tagPresent = reading.tag != SongTag{};
    }
    if (!measure) return reading;
    if (streamInfoSize < kStreamInfoRead) return std::nullopt;
    const std::uint32_t flags = BigEndian32(streamInfo + 10);
    const std::uint32_t rate = flags >> 12;
    const std::uint64_t frames = std::uint64_t{flags & 0xF} << 32 | BigEndian32(streamInfo + 14);
    // TagLib states no sample rate for such a stream, and the file is no FLAC file to it.
    if (rate == 0) return std::nullopt;
    reading.lossless = true;
    reading.lengthMs = static_cast<std::int64_t>(frames * 1000 / rate);
    if (frames > 0) {
        const double length = static_cast<double>(frames) * 1000.0 / rate;
        const auto streamLength =
            static_cast<double>(StreamEnd(file, size)) - static_cast<double>(streamStart);
        const double kbits = streamLength * 8.0 / length + 0.5;
        if (kbits >= 1 && kbits < INT32_MAX / 1000)
            reading.bitrate = static_cast<int>(kbits) * 1000;
    }
    return reading;
}

}  // namespace trackfold
