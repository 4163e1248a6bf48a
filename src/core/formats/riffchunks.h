#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "formats/readstream.h"
#include "formats/songfile.h"

namespace trackfold {

// Where the ID3v2 tag of a WAV or AIFF file lies: the data of its top-level "id3 " or "ID3 "
// chunk (RIFF sizes are little-endian, AIFF's big-endian).
struct Id3Chunk {
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
};

// The ID3 chunk of the WAV or AIFF file `file` reads (`fileSize` bytes), or nothing when it has
// none or is no such file. A chunk whose size runs past the end of the file is cut to it.
std::optional<Id3Chunk> FindId3Chunk(const EndsCachedStream& file, std::uint64_t fileSize,
                                     SongFormat format);

// Where the samples of the WAV or AIFF file lie: the data of its "data" (WAV) or "SSND" (AIFF)
// chunk, cut to the file as FindId3Chunk cuts; nothing when it has none.
std::optional<Id3Chunk> FindSoundChunk(const EndsCachedStream& file, std::uint64_t fileSize,
                                       SongFormat format);

// Makes `data` the data of `chunk` in the file open as `fd`, moving whatever follows the chunk
// and making the chunk's and the container's sizes say so. Empty on success, else the reason.
std::string ReplaceChunkData(int fd, SongFormat format, const Id3Chunk& chunk,
                             std::string_view data);

// The chunk's bytes; nothing when they cannot be read.
std::optional<std::string> ReadId3Chunk(const EndsCachedStream& file, const Id3Chunk& chunk);

}  // namespace trackfold
