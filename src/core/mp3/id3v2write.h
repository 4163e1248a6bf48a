#pragma once

#include <optional>
#include <string>

#include "database/workspace.h"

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
    bool ok() const { return status != TagWriteStatus::Failed; }
};

// Brings the first ID3v2 tag at the start of the file in step with `texts` (the six texts as
// cells hold them): a frame whose text differs is set, one whose text is now empty removed, and
// every other frame (pictures, lyrics, replay gain, the track unless `track` is given) kept, as
// is the tag's version (2.2 becomes 2.3, which TagLib can write). Without a tag nothing is
// written unless `addWhenMissing`, which adds a version 2.3 tag. The memo and the audio after the
// tag keep every byte; a tag that changes its size rewrites the file crash-safe.
TagWriteResult UpdateId3v2Tag(const std::string& path, const TagFields& texts,
                              std::optional<int> track, bool addWhenMissing);

// Removes every ID3v2 tag the file begins with, keeping what follows them.
TagWriteResult RemoveId3v2Tags(const std::string& path);

}  // namespace trackfold
