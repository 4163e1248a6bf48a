#include "formats/chunkbounds.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace trackfold {

namespace {

std::uint32_t SizeField(const unsigned char* b, bool bigEndian) {
    if (bigEndian)
        return std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 | std::uint32_t{b[2]} << 8 |
               b[3];
    return std::uint32_t{b[3]} << 24 | std::uint32_t{b[2]} << 16 | std::uint32_t{b[1]} << 8 | b[0];
}

bool ReadHeader(int fd, std::uint64_t offset, std::array<unsigned char, 12>& into, std::size_t n) {
    ssize_t got;
    do {
        got = ::pread(fd, into.data(), n, static_cast<off_t>(offset));
    } while (got < 0 && errno == EINTR);
    return got == static_cast<ssize_t>(n);
}

}  // namespace

bool ChunksWithinFile(int fd, std::uint64_t size, SongFormat format) {
    if (format != SongFormat::Wav && format != SongFormat::Aiff) return true;
    const bool bigEndian = format == SongFormat::Aiff;
    std::array<unsigned char, 12> header{};
    if (!ReadHeader(fd, 0, header, header.size())) return false;
    const std::uint64_t end = 8 + std::uint64_t{SizeField(header.data() + 4, bigEndian)};
    if (end > size) return false;
    // Each chunk takes at least its 8-byte header, so the walk ends within end / 8 steps.
    for (std::uint64_t at = 12; at + 8 <= end;) {
        if (!ReadHeader(fd, at, header, 8)) return false;
        const std::uint64_t length = SizeField(header.data() + 4, bigEndian);
        if (at + 8 + length > end) return false;
        // Chunks start on even offsets; the pad byte of the last one may be missing.
        at += 8 + length + (length & 1);
    }
    return true;
}

}  // namespace trackfold
