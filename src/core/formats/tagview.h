#pragma once

#include <string>

#include "formats/tagread.h"

namespace trackfold {

// A file's tags as the catalogue sees them: each tag on its own and the merged texts, where
// every field comes from the preferred tag when it has it and from the other one otherwise.
struct TagView {
    TagReadResult id3v1;
    TagReadResult id3v2;
    TagFields merged;

    bool found() const { return id3v1.found() || id3v2.found(); }
};

// The ID3v1 tag in the TagReader shape; its texts keep their bytes.
TagReadResult ReadId3v1Tags(const std::string& path);

// True when the file has an MPEG name and an ID3v1 tag or begins with an ID3v2 tag: what the
// row's "ID3 tag present" bit says.
bool DetectTags(const std::string& path);

TagFields MergeTags(const TagReadResult& preferred, const TagReadResult& other);
TagView MakeTagView(TagReadResult id3v1, TagReadResult id3v2, bool preferId3v2);
TagView ReadTagView(const std::string& path, bool preferId3v2);
// The merged texts into `fields`, in the shape of ReadId3v1Tag: false, leaving `fields` as it was,
// when the file has neither tag. Where the ID3v1 field holds only the start of the ID3v2 text
// (its 30 bytes cut from it), the whole ID3v2 text is taken, whichever tag is preferred.
bool ReadFileTags(const std::string& path, bool preferId3v2, TagFields& fields);

}  // namespace trackfold
