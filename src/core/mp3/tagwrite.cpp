#include "mp3/tagwrite.h"

#include "base/fileattributes.h"
#include "mp3/id3v1.h"
#include "mp3/id3v2tags.h"

namespace trackfold {

TagWriteResult WriteFileTags(const std::string& path, const TagFields& texts,
                             std::optional<int> track, const Settings& settings) {
    if (IsReadOnlyFile(path)) return {TagWriteStatus::ReadOnly, {}};
    // An ID3v1 tag without a track number of its own takes the ID3v2 tag's, so the two agree.
    std::optional<int> v1Track = track;
    TagFields v1;
    if (!v1Track && (!ReadId3Tag(path, v1) || v1.Track == 0)) {
        if (const int v2Track = ReadId3v2Tags(path).fields.Track; v2Track > 0 && v2Track <= 255)
            v1Track = v2Track;
    }
    WriteId3Tag(path, texts.Songname, texts.Artist, texts.Album, texts.Genre, texts.Comment,
                texts.Year, v1Track);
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
