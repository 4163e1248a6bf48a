#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/failure.h"
#include "base/filesplice.h"
#include "formats/tagfields.h"

namespace trackfold {

// A tag write that went well.
struct TagWrite {
    // What the user should know of it ("FILE: ID3v2 tag added for ...").
    std::string note;
    // The pieces that turn the file as written back into the file before (SplicePieces), when
    // the writer knows them.
    std::vector<SplicePiece> undo = {};
};
using TagWriteResult = Result<TagWrite>;

// Why a tag is not written when our own walk could not read every frame of it (a damaged frame,
// a layout no one defined, a tag that runs past the end of the file): rendering it would lose
// what could not be read.
inline constexpr std::string_view kTagNotReadWhole = "its tag could not be read whole";

// The version a new ID3v2 tag gets where no setting chooses it (2.4, in UTF-8).
inline constexpr int kNewId3v2Version = 4;

// The bytes of the ID3v2 tag that replaces `oldTag` (a file's first tag, header to its end;
// empty for a file without one, which gets a tag of `newTagVersion`) so that it holds `texts`
// and, when given, `track` (0 removes it; a total such as the "/12" of "3/12" stays). Every
// frame of the old tag that no field changes is kept byte for byte, the empty ones included, in
// its place and in the tag's own version (2.2, 2.3 or 2.4); a changed field's frame is made anew
// where its old one stood. A tag that still fits its old size fills it. Nothing when the old tag
// could not be read whole; the empty text when there is nothing to write.
std::optional<std::string> RenderId3v2Tag(std::span<const unsigned char> oldTag,
                                          const TagFields& texts, std::optional<int> track,
                                          int newTagVersion);

}  // namespace trackfold
