#include "formats/flaccomment.h"

#include <cstring>

#include "formats/id3v2.h"

namespace trackfold {

namespace {

std::optional<std::uint32_t> LittleEndian32(const EndsCachedStream& file, std::uint64_t offset) {
    unsigned char b[4];
    if (!file.CopyAt(offset, b, sizeof b)) return std::nullopt;
    return std::uint32_t{b[3]} << 24 | std::uint32_t{b[2]} << 16 | std::uint32_t{b[1]} << 8 | b[0];
}

// The length of the Vorbis comment that starts at `start`, by its own counts: the vendor
// string, then the comments; nothing when it runs past the end of the file.
std::optional<std::uint64_t> CommentLength(const EndsCachedStream& file, std::uint64_t size,
                                           std::uint64_t start) {
    std::uint64_t at = start;
    const auto vendor = LittleEndian32(file, at);
    if (!vendor) return std::nullopt;
    at += 4 + std::uint64_t{*vendor};
    const auto count = LittleEndian32(file, at);
    if (!count) return std::nullopt;
    at += 4;
    // Each comment takes four bytes at least, so the loop ends within the file.
    for (std::uint32_t i = 0; i < *count; ++i) {
        const auto length = LittleEndian32(file, at);
        if (!length) return std::nullopt;
        at += 4 + std::uint64_t{*length};
        if (at > size) return std::nullopt;
    }
    return at - start;
}

constexpr std::uint64_t kMaxBlockLength = 0xFFFFFF;
constexpr int kVorbisComment = 4;

}  // namespace

std::optional<FlacLengthMend> ShortFlacCommentBlock(const EndsCachedStream& file,
                                                    std::uint64_t size) {
    // TagLib, like the decoders, steps over ID3v2 tags in front of the stream.
    std::uint64_t at = 0;
    for (int n = 0; n < kMaxId3v2TagsInARow; ++n) {
        unsigned char header[kId3v2HeaderSize];
        if (!file.CopyAt(at, header, sizeof header)) break;
        const auto tag = Id3v2TagSize(header);
        if (!tag) break;
        at += *tag;
    }
    unsigned char marker[4];
    if (!file.CopyAt(at, marker, sizeof marker) || std::memcmp(marker, "fLaC", 4) != 0)
        return std::nullopt;
    at += 4;
    for (bool last = false; !last;) {
        unsigned char header[4];
        if (!file.CopyAt(at, header, sizeof header)) return std::nullopt;
        last = (header[0] & 0x80) != 0;
        const std::uint64_t declared =
            std::uint64_t{header[1]} << 16 | std::uint64_t{header[2]} << 8 | header[3];
        if ((header[0] & 0x7F) == kVorbisComment) {
            const auto real = CommentLength(file, size, at + 4);
            if (!real || *real <= declared || *real > kMaxBlockLength) return std::nullopt;
            const char bytes[3] = {static_cast<char>(*real >> 16), static_cast<char>(*real >> 8),
                                   static_cast<char>(*real)};
            return FlacLengthMend{at + 1, std::string(bytes, 3)};
        }
        at += 4 + declared;
    }
    return std::nullopt;
}

}  // namespace trackfold
