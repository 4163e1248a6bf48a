#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "tags/readstream.h"

namespace trackfold {

// The length field of a FLAC file's Vorbis comment block where it is shorter than the comment
// the block holds, as one tagger wrote them: the FLAC decoder (and mutagen) read the comment by
// its own counts and find the next block after it, while TagLib trusts the field, loses the last
// comments and reads the next block header from inside the comment. `field` is where the
// three-byte field lies, `bytes` what it should hold.
struct FlacLengthMend {
    std::uint64_t field = 0;
    std::string bytes;
};

// The mend of the file `file` reads (`size` bytes), or nothing when its comment block's length
// is right (or it is no FLAC file, or its comment cannot be read whole).
std::optional<FlacLengthMend> ShortFlacCommentBlock(const EndsCachedStream& file,
                                                    std::uint64_t size);

}  // namespace trackfold
