/*
 * Joins the ID3v1 and ID3v2 readings of one file into a single set of texts. ReadFileTags calls
 * ReadTagView, which reads both tags by path and passes them to MakeTagView, where MergeTags fills
 * the gaps of the preferred tag; ReadFileTags then repairs cut texts. DetectTags stands apart and
 * looks only for a tag's presence.
 */
#include "formats/tagview.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/filedescriptor.h"
#include "base/textencoding.h"
#include "formats/id3v1.h"
#include "formats/id3v2.h"
#include "formats/id3v2tags.h"

namespace trackfold {

TagReadResult ReadId3v1Tags(const std::string& path) {
    TagReadResult result;
    if (ReadId3v1Tag(path, result.fields)) result.status = TagReadStatus::Read;
    return result;
}

bool DetectTags(const std::string& path) {
    if (!IsMpegFileName(path)) return false;
    if (DetectId3v1Tag(path)) return true;
    // O_NONBLOCK keeps the open from hanging on a FIFO without a writer; the S_ISREG test then
    // turns such a file away before the read.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    struct stat st {};
    unsigned char head[kId3v2HeaderSize];
    return file.valid() && ::fstat(file.get(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::pread(file.get(), head, sizeof head, 0) == static_cast<ssize_t>(sizeof head) &&
           Id3v2TagSize(head).has_value();
}

TagFields MergeTags(const TagReadResult& preferred, const TagReadResult& other) {
    TagFields merged = preferred.found() ? preferred.fields : TagFields{};
    if (!other.found()) return merged;
    const TagFields& o = other.fields;
    auto fill = [](std::string& field, const std::string& text) {
        if (field.empty()) field = text;
    };
    fill(merged.Songname, o.Songname);
    fill(merged.Artist, o.Artist);
    fill(merged.Album, o.Album);
    fill(merged.Comment, o.Comment);
    fill(merged.Year, o.Year);
    fill(merged.Genre, o.Genre);
    // Track 0 counts as missing: 0 in the preferred tag and 7 in the other give 7.
    if (merged.Track == 0) merged.Track = o.Track;
    return merged;
}

TagView MakeTagView(TagReadResult id3v1, TagReadResult id3v2, bool preferId3v2) {
    TagView view{std::move(id3v1), std::move(id3v2), {}};
    // The parameters are moved from by now, so the merge must read the view's members.
    view.merged =
        preferId3v2 ? MergeTags(view.id3v2, view.id3v1) : MergeTags(view.id3v1, view.id3v2);
    return view;
}

TagView ReadTagView(const std::string& path, bool preferId3v2) {
    return MakeTagView(ReadId3v1Tags(path), ReadId3v2Tags(path), preferId3v2);
}

bool ReadFileTags(const std::string& path, bool preferId3v2, TagFields& fields) {
    TagView view = ReadTagView(path, preferId3v2);
    if (!view.found()) return false;
    if (view.id3v1.found() && view.id3v2.found()) {
        for (auto field :
             {&TagFields::Songname, &TagFields::Artist, &TagFields::Album, &TagFields::Comment}) {
            const std::string& whole = view.id3v2.fields.*field;
            const std::string& cut = view.id3v1.fields.*field;
            // ID3v1 texts are raw bytes, so the UTF-8 text is converted before the prefix test: 30
            // bytes that begin a 40-character title give way to all 40.
            if (cut.size() < whole.size() && ToWindows1252(whole).starts_with(cut))
                view.merged.*field = whole;
        }
    }
    fields = std::move(view.merged);
    return true;
}

}  // namespace trackfold
