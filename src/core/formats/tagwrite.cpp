#include "formats/tagwrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "base/fileattributes.h"
#include "base/filedescriptor.h"
#include "base/filesplice.h"
#include "base/songwritelock.h"
#include "base/textencoding.h"
#include "formats/apetag.h"
#include "formats/id3v1.h"
#include "formats/id3v2.h"
#include "formats/id3v2tags.h"

namespace trackfold {

namespace {

bool ReadAt(int fd, std::string& into, std::uint64_t n, std::uint64_t offset) {
    into.resize(static_cast<std::size_t>(n));
    return ReadAllAt(fd, into.data(), into.size(), offset);
}

// Where the tags of an MPEG file lie: the ID3v2 tags it begins with (the memo and the audio
// follow them), an APEv2 tag and the ID3v1 tag at its end.
struct TagLayout {
    std::uint64_t size = 0;
    std::uint64_t firstId3v2 = 0;        // the first ID3v2 tag's size, 0 without one
    std::uint64_t id3v2Chain = 0;        // the size of all the ID3v2 tags in a row
    std::optional<std::uint64_t> id3v1;  // where the ID3v1 tag begins
    std::uint64_t id3v1Write = 0;        // where a written ID3v1 tag goes
    std::optional<ApeTagSpan> ape;
};

// The file `fd` of `size` bytes as its tags divide it; false, errno set, when a read failed.
bool ReadLayout(int fd, std::uint64_t size, TagLayout& layout) {
    layout.size = size;
    std::string header;
    for (int n = 0; n < kMaxId3v2TagsInARow && layout.id3v2Chain + kId3v2HeaderSize <= size; ++n) {
        if (!ReadAt(fd, header, kId3v2HeaderSize, layout.id3v2Chain)) return false;
        const auto tag = Id3v2TagSize(ByteSpan(header));
        if (!tag) break;
        layout.id3v2Chain += *tag;
        if (n == 0) layout.firstId3v2 = *tag;
    }
    // A chain that claims more than the file holds is cut where the file ends (removal takes
    // it all); a first tag that does, is not rewritten (WriteFileTags).
    layout.id3v2Chain = std::min(layout.id3v2Chain, size);

    std::string window;
    layout.id3v1Write = size;
    if (const auto offset = DetectionWindowOffset(size)) {
        if (!ReadAt(fd, window, kTagWindowSize, *offset)) return false;
        layout.id3v1Write = TagWriteOffset(ByteSpan(window), size);
    }
    // A "TAG" inside the ID3v2 tags of a file that is little more than them is no ID3v1 tag.
    if (layout.id3v1Write < layout.id3v2Chain) layout.id3v1Write = size;
    if (layout.id3v1Write < size) layout.id3v1 = layout.id3v1Write;
    layout.ape = FindApeTag(fd, layout.id3v1.value_or(size), layout.id3v2Chain);
    return true;
}

Failure NotReadWhole() {
    return {FailureCode::Damaged, std::string(kTagNotReadWhole)};
}

// A song opened and held for one change of its tags.
struct HeldSong {
    explicit HeldSong(const std::string& path) : lock(path) {}
    SongWriteLock lock;
    FileDescriptor fd;
    struct stat info {};
    TagLayout layout;
};

// Opens, holds and measures the song; a refusal when it may not or cannot be changed.
std::optional<Failure> OpenHeld(const std::string& path, HeldSong& song) {
    song.fd = OpenRegularFile(path, &song.info);
    if (!song.fd.valid()) {
        if (errno == EINVAL) return Failure{FailureCode::NotRegularFile, "not a regular file"};
        return ReadFailure(errno);
    }
    if (IsReadOnly(song.info, song.fd.get()))
        return Failure{FailureCode::ReadOnly, "the file is read-only"};
    if (!ReadLayout(song.fd.get(), static_cast<std::uint64_t>(song.info.st_size), song.layout))
        return ReadFailure(errno);
    return std::nullopt;
}

TagWriteResult Splice(const std::string& path, const HeldSong& song,
                      const std::vector<SplicePiece>& pieces) {
    if (pieces.empty()) return TagWrite{};
    Result<std::vector<SplicePiece>> undo = InversePieces(song.fd.get(), song.layout.size, pieces);
    if (!undo) return undo.failure();
    const Result<void> spliced = SplicePieces(path, song.fd.get(), song.info, pieces);
    if (!spliced) return spliced.failure();
    return TagWrite{{}, std::move(*undo)};
}

bool FitsId3v1(const TagFields& texts) {
    for (const std::string* text :
         {&texts.Songname, &texts.Artist, &texts.Album, &texts.Comment, &texts.Year, &texts.Genre})
        if (!FitsWindows1252(*text)) return false;
    return true;
}

// The texts one tag gets: its own, with the given ones put in.
TagFields WithGiven(TagFields own, const TagFields& texts, const std::optional<GivenTexts>& given) {
    if (!given) return texts;
    for (const auto field : *given) own.*field = texts.*field;
    return own;
}

}  // namespace

TagWriteResult WriteFileTags(const std::string& path, const TagFields& texts,
                             std::optional<int> track, const Settings& settings,
                             const std::optional<GivenTexts>& given) {
    HeldSong song(path);
    if (auto refused = OpenHeld(path, song)) return *refused;
    const TagLayout& layout = song.layout;
    const int fd = song.fd.get();
    std::vector<SplicePiece> pieces;

    if (layout.firstId3v2 > layout.size)
        return Failure{FailureCode::Damaged, "the ID3v2 tag runs past the end of the file"};
    std::string oldId3v2;
    if (!ReadAt(fd, oldId3v2, layout.firstId3v2, 0)) return ReadFailure(errno);
    // Text the ID3v1 tag cannot hold is kept in an ID3v2 tag, asked for or not.
    const bool keepsText = !FitsId3v1(texts);
    const bool addsId3v2 = layout.firstId3v2 == 0 && (settings.tagWriteAddsId3v2 || keepsText);
    if (layout.firstId3v2 != 0 || addsId3v2) {
        // A tag our own walk could not read whole is not written: rendering it would lose what
        // could not be read, so neither tag changes.
        const TagFields v2Texts =
            oldId3v2.empty() ? texts
                             : WithGiven(ParseId3v2Tags(ByteSpan(oldId3v2)).fields, texts, given);
        auto id3v2 = RenderId3v2Tag(ByteSpan(oldId3v2), v2Texts, track,
                                    settings.newId3v2Version == 3 ? 3 : 4);
        if (!id3v2) return NotReadWhole();
        pieces.push_back({0, layout.firstId3v2, std::move(*id3v2)});
    }

    if (layout.ape) {
        std::string oldApe;
        if (!ReadAt(fd, oldApe, layout.ape->end - layout.ape->start, layout.ape->start))
            return ReadFailure(errno);
        auto ape = RenderApeTag(ByteSpan(oldApe), texts, track);
        if (!ape) return NotReadWhole();
        pieces.push_back({layout.ape->start, layout.ape->end - layout.ape->start, std::move(*ape)});
    }

    // Files of 128 bytes or fewer never take an ID3v1 tag.
    if (layout.size > kId3v1TagSize) {
        // An ID3v1 tag without a track number of its own takes the ID3v2 tag's, so the two agree.
        std::optional<int> v1Track = track;
        std::string old;
        TagFields v1Texts = texts;
        if ((!v1Track || given) && layout.id3v1) {
            if (!ReadAt(fd, old,
                        std::min<std::uint64_t>(kId3v1TagSize, layout.size - *layout.id3v1),
                        *layout.id3v1))
                return ReadFailure(errno);
            old.resize(kId3v1TagSize);
            const std::span<const unsigned char, kId3v1TagSize> oldTag(
                reinterpret_cast<const unsigned char*>(old.data()), kId3v1TagSize);
            if (const int kept = Id3v1Track(oldTag); !v1Track && kept != 0) v1Track = kept;
            v1Texts = WithGiven(DecodeId3v1Tag(oldTag), texts, given);
        }
        if (!v1Track) {
            const int v2Track = ParseId3v2Tags(ByteSpan(oldId3v2)).fields.Track;
            v1Track = v2Track > 0 && v2Track <= 255 ? v2Track : 0;
        }
        const auto tag = RenderId3v1Tag(v1Texts.Songname, v1Texts.Artist, v1Texts.Album,
                                        v1Texts.Genre, v1Texts.Comment, v1Texts.Year, *v1Track);
        pieces.push_back({layout.id3v1Write,
                          std::min<std::uint64_t>(kId3v1TagSize, layout.size - layout.id3v1Write),
                          std::string(reinterpret_cast<const char*>(tag.data()), tag.size())});
    }

    TagWriteResult result = Splice(path, song, pieces);
    if (!result || !addsId3v2 || settings.tagWriteAddsId3v2) return result;
    return TagWrite{path + ": ID3v2 tag added for text ID3v1 cannot hold",
                    (*std::move(result)).undo};
}

TagWriteResult RemoveFileTags(const std::string& path, TagKinds kinds) {
    HeldSong song(path);
    if (auto refused = OpenHeld(path, song)) return *refused;
    const TagLayout& layout = song.layout;
    std::vector<SplicePiece> pieces;
    if (kinds != TagKinds::Id3v1 && layout.id3v2Chain != 0)
        pieces.push_back({0, layout.id3v2Chain, {}});
    // The APEv2 tag goes only with all the others.
    if (kinds == TagKinds::Both && layout.ape)
        pieces.push_back({layout.ape->start, layout.ape->end - layout.ape->start, {}});
    if (kinds != TagKinds::Id3v2 && IsMpegFileName(path) && layout.id3v1) {
        // Removal cuts at the marker of the last window, as RemoveId3v1Tag does.
        std::string window;
        const auto offset = ReadingWindowOffset(layout.size);
        if (offset && !ReadAt(song.fd.get(), window, kTagWindowSize, *offset))
            return ReadFailure(errno);
        if (const auto cut = TagCutOffset(ByteSpan(window), layout.size);
            cut && *cut >= layout.id3v2Chain && (!layout.ape || *cut >= layout.ape->end))
            pieces.push_back({*cut, layout.size - *cut, {}});
    }
    return Splice(path, song, pieces);
}

}  // namespace trackfold
