#pragma once

#include <cstdint>
#include <optional>

#include "formats/readstream.h"
#include "formats/songtags.h"

namespace trackfold {

// Reads a FLAC file holding a picture (a PICTURE metadata block, or a picture field in its Vorbis
// comment), giving what TagLib would give (the same comment texts, length and bit rate) without
// reading the picture's bytes: TagLib reads, parses and copies every PICTURE block. Nothing for a
// file without a picture, and wherever the file takes a turn our walk does not follow TagLib
// through (junk before the stream, a damaged block): TagLib then reads the file.
std::optional<SongFileReading> ReadPicturedFlacFile(const EndsCachedStream& file,
                                                    std::uint64_t size, bool readTag, bool measure);

}  // namespace trackfold
