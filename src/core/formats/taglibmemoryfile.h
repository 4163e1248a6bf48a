#pragma once

#include <taglib/tfile.h>

namespace trackfold {

// TagLib's ID3v2 parser reads through a File; this one hands it the tag's bytes held in memory,
// so TagLib never opens, scans or writes the song file itself.
class TagLibMemoryFile : public TagLib::File {
  public:
    explicit TagLibMemoryFile(TagLib::IOStream* stream) : TagLib::File(stream) {}
    TagLib::Tag* tag() const override { return nullptr; }
    TagLib::AudioProperties* audioProperties() const override { return nullptr; }
    bool save() override { return false; }
};

}  // namespace trackfold
