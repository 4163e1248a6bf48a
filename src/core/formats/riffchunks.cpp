/*
 * Finds the tag and sound chunks of WAV and AIFF files and rewrites a chunk's data in place. The
 * finders share FindChunk, which checks the container header and walks the top-level chunks
 * through the caching stream. The Id3Chunk it returns points at the data, past the eight-byte
 * chunk header, and both ReadId3Chunk and ReplaceChunkData count on that. ReplaceChunkData works
 * on a descriptor instead, so offsets found before it must be looked up again for whatever follows
 * the chunk.
 */
#include "formats/riffchunks.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/filedescriptor.h"

namespace trackfold {

namespace {

std::uint32_t Size(const unsigned char* p, bool bigEndian) {
    // Each byte shifted is widened to 32 bits unsigned first, since a byte of 128 or more shifted
    // by 24 would not fit a signed int. The bytes 00 00 01 02 give 258 when read as big-endian.
    return bigEndian ? std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 |
                           std::uint32_t{p[2]} << 8 | p[3]
                     : std::uint32_t{p[3]} << 24 | std::uint32_t{p[2]} << 16 |
                           std::uint32_t{p[1]} << 8 | p[0];
}

std::string SizeBytes(std::uint64_t value, bool bigEndian) {
    std::string out(4, '\0');
    // Byte i of the value, counted from the lowest, goes to place i, or to 3 - i for big-endian:
    // 258 becomes 02 01 00 00 or 00 00 01 02.
    for (int i = 0; i < 4; ++i)
        out[static_cast<std::size_t>(bigEndian ? 3 - i : i)] = static_cast<char>(value >> (8 * i));
    return out;
}

// Moves the `count` bytes at `from` to `to`, in pieces, from the end when they move up so that
// no piece overwrites one still to be moved.
bool MoveBytes(int fd, std::uint64_t from, std::uint64_t to, std::uint64_t count) {
    constexpr std::size_t kPiece = 256 * 1024;
    std::string piece(static_cast<std::size_t>(std::min<std::uint64_t>(count, kPiece)), '\0');
    for (std::uint64_t done = 0; done < count;) {
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(count - done, kPiece));
        // Moving 600 KiB up takes the pieces at 344, 88 and 0 KiB, in that order; moving down
        // starts at 0.
        const std::uint64_t at = to > from ? count - done - n : done;
        if (!ReadAllAt(fd, piece.data(), n, from + at) ||
            !WriteAllAt(fd, std::string_view(piece).substr(0, n), to + at))
            return false;
        done += n;
    }
    return true;
}

}  // namespace

std::string ReplaceChunkData(int fd, SongFormat format, const Id3Chunk& chunk,
                             std::string_view data) {
    const bool bigEndian = format == SongFormat::Aiff;
    struct stat st {};
    if (::fstat(fd, &st) != 0) return std::strerror(errno);
    const auto fileSize = static_cast<std::uint64_t>(st.st_size);
    // An odd-sized chunk is followed by a pad byte its size does not count. The cut to fileSize
    // covers a last chunk that lacks the pad.
    const std::uint64_t oldEnd = std::min(fileSize, chunk.offset + chunk.size + (chunk.size & 1));
    const std::uint64_t newEnd = chunk.offset + data.size() + (data.size() & 1);
    // A chunk at offset 20 with 5 bytes ends at 26 with its pad. Given 8 new bytes it ends at 28,
    // so a file of 100 bytes grows to 102.
    const std::uint64_t newSize = newEnd + (fileSize - oldEnd);
    std::string padded(data);
    if (padded.size() & 1) padded += '\0';
    const std::string chunkSize = SizeBytes(data.size(), bigEndian);
    // The container's size leaves out its own name and size field, eight bytes together.
    const std::string containerSize = SizeBytes(newSize - 8, bigEndian);
    // What follows the chunk must move first, or longer data would overwrite it. The chunk's size
    // field lies in the four bytes before its data, the container's at offset 4. Truncation comes
    // last, and only when the file shrinks, as until then the old end may hold bytes still to be
    // moved.
    if (!MoveBytes(fd, oldEnd, newEnd, fileSize - oldEnd) ||
        !WriteAllAt(fd, padded, chunk.offset) || !WriteAllAt(fd, chunkSize, chunk.offset - 4) ||
        !WriteAllAt(fd, containerSize, 4) ||
        (newSize < fileSize && ::ftruncate(fd, static_cast<off_t>(newSize)) != 0))
        return std::strerror(errno);
    return {};
}

namespace {

// The data of the first top-level chunk whose four-byte name `wanted` accepts.
template <typename Wanted>
std::optional<Id3Chunk> FindChunk(const EndsCachedStream& file, std::uint64_t fileSize,
                                  SongFormat format, Wanted wanted) {
    const bool aiff = format == SongFormat::Aiff;
    if (format != SongFormat::Wav && !aiff) return std::nullopt;
    unsigned char header[12];
    if (fileSize < sizeof header || !file.CopyAt(0, header, sizeof header)) return std::nullopt;
    const bool container =
        aiff ? std::memcmp(header, "FORM", 4) == 0 && (std::memcmp(header + 8, "AIFF", 4) == 0 ||
                                                       std::memcmp(header + 8, "AIFC", 4) == 0)
             : std::memcmp(header, "RIFF", 4) == 0 && std::memcmp(header + 8, "WAVE", 4) == 0;
    if (!container) return std::nullopt;
    // Every chunk takes at least its eight-byte header, so the walk ends within the file.
    for (std::uint64_t at = sizeof header; at + 8 <= fileSize;) {
        unsigned char chunk[8];
        if (!file.CopyAt(at, chunk, sizeof chunk)) return std::nullopt;
        const std::uint64_t size = Size(chunk + 4, aiff);
        // The name is compared before the size is used to step on, so a matching chunk is found
        // even when its stated size runs past the file. A size of 1000 stated at offset 36 of a
        // 100-byte file is cut to 56.
        if (wanted(std::string_view(reinterpret_cast<const char*>(chunk), 4)))
            return Id3Chunk{at + 8, std::min(size, fileSize - at - 8)};
        // Skips header, data and pad: from offset 12, a chunk of 5 bytes leads to 26.
        at += 8 + size + (size & 1);
    }
    return std::nullopt;
}

}  // namespace

std::optional<Id3Chunk> FindId3Chunk(const EndsCachedStream& file, std::uint64_t fileSize,
                                     SongFormat format) {
    return FindChunk(file, fileSize, format,
                     [](std::string_view name) { return name == "id3 " || name == "ID3 "; });
}

std::optional<Id3Chunk> FindSoundChunk(const EndsCachedStream& file, std::uint64_t fileSize,
                                       SongFormat format) {
    const std::string_view sound = format == SongFormat::Aiff ? "SSND" : "data";
    return FindChunk(file, fileSize, format, [&](std::string_view name) { return name == sound; });
}

std::optional<std::string> ReadId3Chunk(const EndsCachedStream& file, const Id3Chunk& chunk) {
    // The whole chunk is held in memory. Its size is bounded by the file when the chunk comes from
    // FindId3Chunk.
    std::string bytes(static_cast<std::size_t>(chunk.size), '\0');
    if (!file.CopyAt(chunk.offset, bytes.data(), bytes.size())) return std::nullopt;
    return bytes;
}

}  // namespace trackfold
