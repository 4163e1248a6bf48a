#pragma once

#include <optional>
#include <span>
#include <string>

#include "formats/tagfields.h"

namespace trackfold {

enum class TagWriteStatus {
    Written,   // the file's tag now holds the texts
    NoTag,     // there was no tag to bring in step or remove; nothing changed
    ReadOnly,  // the file may not be written; nothing changed
    Failed,    // the system refused a read or write; `message` says why, the file is as it was
};

struct TagWriteResult {
    TagWriteStatus status = TagWriteStatus::Written;
    std::string message;
    // What the user should know of a write that went well ("FILE: ID3v2 tag added for ...").
    std::string note;
    bool ok() const { return status != TagWriteStatus::Failed; }
};

// The bytes of the ID3v2 tag `tag` (the first tag a file begins with, whole) brought in step with
// `texts` (the six texts as cells hold them): a frame whose text differs is set, one whose text is
// now empty removed, and every other frame (pictures, lyrics, replay gain, the track unless
// `track` is given) kept, as is the tag's version (2.2 becomes 2.3, which TagLib can write). An
// empty `tag` gives a new tag of version 2.`newVersion` (3 or 4; 2.4 in UTF-8). A tag that fits
// in its old room keeps its size (TagLib pads into it).
std::string RenderId3v2Tag(std::span<const unsigned char> tag, const TagFields& texts,
                           std::optional<int> track, int newVersion);

}  // namespace trackfold
