#pragma once

#include <cstdint>
#include <optional>

#include "formats/readstream.h"
#include "formats/songfile.h"
#include "formats/songtags.h"

namespace trackfold {

// Reads an Ogg Vorbis or Opus file (asked for as `format`: an ".ogg" may hold Opus) whose
// comment holds a picture, giving what TagLib would give (the same texts, length and bit rate)
// without reading the picture's bytes: TagLib base64-decodes and copies every picture of the
// comment before it answers anything. Our own walk over the pages finds the header packets by
// their lacing values, reads the comment's field names and the texts taken, and steps over the
// rest. Nothing for a comment without a picture, and wherever the file takes a turn our walk
// does not follow TagLib through (a damaged page, a stream ending among its headers): TagLib
// then reads the file.
std::optional<SongFileReading> ReadPicturedOggFile(const EndsCachedStream& file, std::uint64_t size,
                                                   SongFormat format, bool readTag, bool measure);

}  // namespace trackfold
