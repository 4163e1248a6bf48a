#pragma once

#include <optional>
#include <string>

#include "base/failure.h"
#include "formats/tagfields.h"

namespace trackfold {

// What one tag reader made of one file. Every tag family (ID3v1, ID3v2, and later the tags of
// other formats) answers in this shape, so the add path and the tag views merge them alike.
enum class TagReadStatus {
    Read,   // the file carries the tag; `fields` holds its texts
    NoTag,  // the file carries none, or it could not be read (`failure` then says why)
};

struct TagReadResult {
    TagReadStatus status = TagReadStatus::NoTag;
    TagFields fields;  // texts as UTF-8, except ID3v1's, which keep their bytes
    std::optional<Failure> failure;

    bool found() const { return status == TagReadStatus::Read; }
};

// One reader of a tag family: the six texts and the track number of the file at `path`.
using TagReader = TagReadResult (*)(const std::string& path);

}  // namespace trackfold
