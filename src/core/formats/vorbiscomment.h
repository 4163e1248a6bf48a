#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "formats/songtags.h"

namespace trackfold {

// Reads `n` bytes at `offset` of a Vorbis comment into `into`, wherever they lie in the file
// (one FLAC block, or the segments of an Ogg packet on several pages); false when it cannot.
using CommentBytes = std::function<bool(std::uint64_t offset, void* into, std::size_t n)>;

// Whether a Vorbis comment holds a picture: a METADATA_BLOCK_PICTURE or COVERART field.
struct VorbisCommentReading {
    SongTag tag;
    bool picture = false;
};

// Reads the texts of the Vorbis comment of `size` bytes (the vendor string, then the count and
// the length-prefixed fields) exactly as TagLib's XiphComment reads them, but reads of each
// field only its name and, for the fields the catalogue takes, its text: a picture's bytes (in
// base64, often 100 KB and more) are stepped over, never read or decoded. Nothing where the
// comment takes a turn TagLib reads its own way (a count or length running past the end).
std::optional<VorbisCommentReading> ReadVorbisComment(const CommentBytes& bytes,
                                                      std::uint64_t size);

}  // namespace trackfold
