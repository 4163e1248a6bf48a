#pragma once

#include <string>

#include "formats/tagfields.h"

namespace trackfold {

// What one tag reader made of one file. Every tag family (ID3v1, ID3v2, and later the tags of
// other formats) answers in this shape, so the add path and the tag views merge them alike.
enum class TagReadStatus {
    Read,    // the file carries the tag; `fields` holds its texts
    NoTag,   // the file was read and carries none
    Failed,  // the file or its tag could not be read; `message` says why
};

struct TagReadResult {
    TagReadStatus status = TagReadStatus::NoTag;
    TagFields fields;  // texts as UTF-8, except ID3v1's, which keep their bytes
    std::string message;

    bool found() const { return status == TagReadStatus::Read; }
};

// One reader of a tag family: the six texts and the track number of the file at `path`.
using TagReader = TagReadResult (*)(const std::string& path);

}  // namespace trackfold
