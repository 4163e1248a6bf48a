#include "mp3/tagwrite.h"

#include "base/fileattributes.h"
#include "mp3/id3v1.h"

namespace trackfold {

TagWriteResult WriteFileTags(const std::string& path, const TagFields& texts,
                             std::optional<int> track, const Settings& settings) {
    if (IsReadOnlyFile(path)) return {TagWriteStatus::ReadOnly, {}};
    WriteId3Tag(path, texts.Songname, texts.Artist, texts.Album, texts.Genre, texts.Comment,
                texts.Year, track);
    TagWriteResult v2 = UpdateId3v2Tag(path, texts, track, settings.WriteID3v2);
    if (v2.status == TagWriteStatus::NoTag) v2.status = TagWriteStatus::Written;
    return v2;
}

TagWriteResult RemoveFileTags(const std::string& path, TagKinds kinds) {
    if (IsReadOnlyFile(path)) return {TagWriteStatus::ReadOnly, {}};
    if (kinds != TagKinds::Id3v2) RemoveId3Tag(path);
    if (kinds == TagKinds::Id3v1) return {};
    TagWriteResult v2 = RemoveId3v2Tags(path);
    if (v2.status == TagWriteStatus::NoTag) v2.status = TagWriteStatus::Written;
    return v2;
}

}  // namespace trackfold
