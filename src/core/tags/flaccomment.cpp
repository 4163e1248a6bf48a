#include "tags/flaccomment.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "base/filedescriptor.h"
#include "mp3/id3v2.h"

namespace trackfold {

namespace {

// The file's bytes as the walk asks for them: one read of the block it looks at, single reads
// for whatever lies past it.
class Reader {
  public:
    Reader(int fd, std::uint64_t size) : fd_(fd), size_(size) {}

    // Reads [offset, offset + n) into the window, so that later Get calls inside it cost nothing.
    void Prefetch(std::uint64_t offset, std::size_t n) {
        if (offset >= size_) return;
        n = static_cast<std::size_t>(std::min<std::uint64_t>(n, size_ - offset));
        window_.resize(n);
        if (!ReadAllAt(fd_, window_.data(), n, offset)) n = 0;
        window_.resize(n);
        windowStart_ = offset;
    }

    bool Get(std::uint64_t offset, unsigned char* into, std::size_t n) {
        if (offset > size_ || n > size_ - offset) return false;
        if (offset >= windowStart_ && offset + n <= windowStart_ + window_.size()) {
            std::memcpy(into, window_.data() + (offset - windowStart_), n);
            return true;
        }
        return ReadAllAt(fd_, into, n, offset);
    }

    std::uint64_t Size() const { return size_; }

  private:
    int fd_;
    std::uint64_t size_;
    std::string window_;
    std::uint64_t windowStart_ = 0;
};

std::optional<std::uint32_t> LittleEndian32(Reader& file, std::uint64_t offset) {
    unsigned char b[4];
    if (!file.Get(offset, b, sizeof b)) return std::nullopt;
    return std::uint32_t{b[3]} << 24 | std::uint32_t{b[2]} << 16 | std::uint32_t{b[1]} << 8 | b[0];
}

// The length of the Vorbis comment that starts at `start`, by its own counts: the vendor
// string, then the comments; nothing when it runs past the end of the file.
std::optional<std::uint64_t> CommentLength(Reader& file, std::uint64_t start) {
    std::uint64_t at = start;
    const auto vendor = LittleEndian32(file, at);
    if (!vendor) return std::nullopt;
    at += 4 + *vendor;
    const auto count = LittleEndian32(file, at);
    if (!count) return std::nullopt;
    at += 4;
    // Each comment takes four bytes at least, so the loop ends within the file.
    for (std::uint32_t i = 0; i < *count; ++i) {
        const auto length = LittleEndian32(file, at);
        if (!length) return std::nullopt;
        at += 4 + *length;
        if (at > file.Size()) return std::nullopt;
    }
    return at - start;
}

constexpr std::uint64_t kMaxBlockLength = 0xFFFFFF;
constexpr int kVorbisComment = 4;

}  // namespace

std::optional<FlacLengthMend> ShortFlacCommentBlock(int fd, std::uint64_t size) {
    Reader file(fd, size);
    // TagLib, like the decoders, steps over ID3v2 tags in front of the stream.
    std::uint64_t at = 0;
    for (int n = 0; n < kMaxId3v2TagsInARow; ++n) {
        unsigned char header[kId3v2HeaderSize];
        if (!file.Get(at, header, sizeof header)) break;
        const auto tag = Id3v2TagSize(header);
        if (!tag) break;
        at += *tag;
    }
    unsigned char marker[4];
    if (!file.Get(at, marker, sizeof marker) || std::memcmp(marker, "fLaC", 4) != 0)
        return std::nullopt;
    at += 4;
    for (bool last = false; !last;) {
        unsigned char header[4];
        if (!file.Get(at, header, sizeof header)) return std::nullopt;
        last = (header[0] & 0x80) != 0;
        const std::uint64_t declared =
            std::uint64_t{header[1]} << 16 | std::uint64_t{header[2]} << 8 | header[3];
        if ((header[0] & 0x7F) == kVorbisComment) {
            // The block as declared and a little past it, where a short field leaves the rest.
            file.Prefetch(at + 4, static_cast<std::size_t>(declared) + 4096);
            const auto real = CommentLength(file, at + 4);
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
