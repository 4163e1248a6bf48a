#include "mp3/tagwrite.h"

#include "base/fileattributes.h"
#include "mp3/id3v1.h"
#include "mp3/id3v2tags.h"

namespace trackfold {

namespace {

// A file without an ID3v2 tag had nothing to bring in step; a failure names the file for the user.
TagWriteResult Reported(const std::string& path, TagWriteResult v2) {
    if (v2.status == TagWriteStatus::NoTag) v2.status = TagWriteStatus::Written;
    if (v2.status == TagWriteStatus::Failed) v2.message = "Cannot write " + path + ": " + v2.message;
    return v2;
}

}  // namespace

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
    // The ID3v2 tag is read and made first: one that cannot be read whole stops the write before
    // either tag changes.
    const Id3v2Update v2 = PrepareId3v2Update(path, texts, track, settings.WriteID3v2);
    if (!v2.result.ok())
        return {TagWriteStatus::Failed, "Not written: " + path + ": " + v2.result.message};
    const std::string failure = WriteId3Tag(path, texts.Songname, texts.Artist, texts.Album,
                                            texts.Genre, texts.Comment, texts.Year, v1Track);
    if (!failure.empty()) return {TagWriteStatus::Failed, failure};
    return Reported(path, WriteId3v2Update(path, v2));
}

TagWriteResult RemoveFileTags(const std::string& path, TagKinds kinds) {
    if (IsReadOnlyFile(path)) return {TagWriteStatus::ReadOnly, {}};
    if (kinds != TagKinds::Id3v2) RemoveId3Tag(path);
    if (kinds == TagKinds::Id3v1) return {};
    return Reported(path, RemoveId3v2Tags(path));
}

}  // namespace trackfold
