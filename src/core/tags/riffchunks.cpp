/*
 * Finds the ID3 chunk in a WAV or AIFF file by walking the chunk headers, then reads its content.
 * FindId3Chunk gives the place and size of the content without the chunk header, which
 * ReadId3Chunk takes as they are.
 */
#include "tags/riffchunks.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace trackfold {

namespace {

// All or nothing: the end of the file before `n` bytes counts as failure, unlike an interrupted
// call, which is repeated.
bool ReadExactlyAt(int fd, char* into, std::size_t n, std::uint64_t offset) {
    while (n > 0) {
        const ssize_t got = ::pread(fd, into, n, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        into += got;
        n -= static_cast<std::size_t>(got);
        offset += static_cast<std::uint64_t>(got);
    }
    return true;
}

// AIFF stores sizes big-endian, RIFF little-endian: the bytes 00 00 01 02 are 258 in the first.
std::uint32_t Size(const unsigned char* p, bool bigEndian) {
    return bigEndian ? std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 |
                           std::uint32_t{p[2]} << 8 | p[3]
                     : std::uint32_t{p[3]} << 24 | std::uint32_t{p[2]} << 16 |
                           std::uint32_t{p[1]} << 8 | p[0];
}

}  // namespace

std::optional<Id3Chunk> FindId3Chunk(int fd, std::uint64_t fileSize, SongFormat format) {
    const bool aiff = format == SongFormat::Aiff;
    if (format != SongFormat::Wav && !aiff) return std::nullopt;
    unsigned char header[12];
    if (fileSize < sizeof header ||
        !ReadExactlyAt(fd, reinterpret_cast<char*>(header), sizeof header, 0))
        return std::nullopt;
    // The container's own size in bytes 4 to 7 is not used; the walk is bounded by the real file
    // size.
    const bool container = aiff ? std::memcmp(header, "FORM", 4) == 0 &&
                                      (std::memcmp(header + 8, "AIFF", 4) == 0 ||
                                       std::memcmp(header + 8, "AIFC", 4) == 0)
                                : std::memcmp(header, "RIFF", 4) == 0 &&
                                      std::memcmp(header + 8, "WAVE", 4) == 0;
    if (!container) return std::nullopt;
    // Every chunk takes at least its eight-byte header, so the walk ends within the file.
    for (std::uint64_t at = sizeof header; at + 8 <= fileSize;) {
        unsigned char chunk[8];
        if (!ReadExactlyAt(fd, reinterpret_cast<char*>(chunk), sizeof chunk, at)) return std::nullopt;
        // Kept in 64 bits so that adding a size near the 32-bit limit to `at` does not wrap and
        // send the walk backwards.
        const std::uint64_t size = Size(chunk + 4, aiff);
        // The first match wins. A size running past the end is cut: a chunk at 100 claiming 500
        // bytes in a 300-byte file gives 192.
        if (std::memcmp(chunk, "id3 ", 4) == 0 || std::memcmp(chunk, "ID3 ", 4) == 0)
            return Id3Chunk{at + 8, std::min(size, fileSize - at - 8)};
        // Chunks are padded to even length and the pad byte is not in the size: size 5 moves on by
        // 14.
        at += 8 + size + (size & 1);
    }
    return std::nullopt;
}

std::optional<std::string> ReadId3Chunk(int fd, const Id3Chunk& chunk) {
    std::string bytes(static_cast<std::size_t>(chunk.size), '\0');
    // A chunk of size 0 gives an empty string, while a chunk that cannot be read whole gives
    // nothing.
    if (!ReadExactlyAt(fd, bytes.data(), bytes.size(), chunk.offset)) return std::nullopt;
    return bytes;
}

}  // namespace trackfold
