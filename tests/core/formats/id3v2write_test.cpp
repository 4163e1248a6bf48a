/*
 * Checks that writing an ID3v2 tag changes the frames that were asked for and keeps the others
 * byte for byte. Tags are built from parts, written into a file before some filler audio, changed
 * through WriteFileTags and then taken apart again with the project's own frame walk, as TagLib
 * would not show all the frames. Tags that cannot be walked to their end must be refused with the
 * file unchanged. The last test calls the renderer directly, without a file, for new, growing and
 * emptied tags.
 */
#include "formats/id3v2write.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/replacementfile.h"
#include "formats/id3v1.h"
#include "formats/id3v2.h"
#include "formats/id3v2frames.h"
#include "formats/id3v2tags.h"
#include "formats/tagwrite.h"
#include "id3v2bytes.h"
#include "tempdir.h"

namespace trackfold {
namespace {

using testing::Id3Frame;
using testing::Id3Text;
using testing::Id3v2TagBytes;
using testing::Id3v2TagParts;
using testing::ReadFileBytes;
using testing::TempDir;
using testing::TextFrame;
using testing::WriteFileBytes;

// Stands between tag and audio in the test files. It belongs to neither, so a write that moves the
// audio must carry it along.
const std::string kMemo = "A memo line\r\n";
const std::string kAudio = std::string("\xFF\xFB\x90\x64") + std::string(700, '\x55');

// The span only borrows the string's bytes. A temporary may be passed where the call is done with
// them by the end of the same statement, as in FramesOf.
std::span<const unsigned char> Bytes(const std::string& s) {
    return {reinterpret_cast<const unsigned char*>(s.data()), s.size()};
}

// The frames of the first tag of `file` as our walk sees them: id and data.
std::vector<Id3Frame> FramesOf(const std::string& file) {
    const auto size = Id3v2TagSize(Bytes(file));
    if (!size) return {};
    // Unsynchronisation is undone before the walk, so the offsets of the frames count in `tag` and
    // must not be used on `file`.
    const std::string tag = WithoutUnsynchronisation(Bytes(file.substr(0, *size)));
    const Id3v2FrameWalk walk = WalkId3v2Frames(Bytes(tag));
    // A walk that ended early would return a shorter list that could still look plausible, so
    // completeness is checked on its own.
    EXPECT_TRUE(walk.whole);
    std::vector<Id3Frame> frames;
    for (const Id3v2FrameSpan& f : walk.frames)
        frames.push_back({f.id, tag.substr(f.offset + f.headerSize, f.dataSize)});
    return frames;
}

// The frames of tags that TagLib reads only in part, or not at all, each with the frames a
// write of the artist "New" and track 7 must leave: everything else byte for byte.
struct Layout {
    const char* what;
    Id3v2TagParts tag;
    // Order counts as well: a changed frame stays in its old place, and a new one comes last.
    std::vector<Id3Frame> after;
    TagFields read;  // what the tag reads as before the write
};

std::vector<Layout> Layouts() {
    // Frames with a header and no data at all. They must come out of the write still empty and in
    // the same place.
    const Id3Frame empty{"TENC", ""};
    const Id3Frame copyright{"TCOP", ""};
    const Id3Frame composer = TextFrame("TCOM", Id3Text::Latin1, "Composer");
    const Id3Frame song = TextFrame("TIT2", Id3Text::Utf16Bom, "Song");
    const Id3Frame oldArtist = TextFrame("TPE1", Id3Text::Latin1, "Old");
    const Id3Frame newArtist = TextFrame("TPE1", Id3Text::Latin1, "New");
    const Id3Frame year = TextFrame("TYER", Id3Text::Latin1, "1999");
    // The track is given as a plain 7, but the total behind the slash has to survive, so "3/12"
    // becomes "7/12". A tag without a track frame gets just "7".
    const Id3Frame oldTrack = TextFrame("TRCK", Id3Text::Latin1, "3/12");
    const Id3Frame newTrack = TextFrame("TRCK", Id3Text::Latin1, "7/12");
    const Id3Frame comment = testing::CommentFrame(Id3Text::Latin1, "eng", "Comment");
    const Id3Frame picture = testing::PictureFrame();
    const TagFields read{"Song", "Old", "", "Comment", "1999", ""};
    // The extended header's size of 6 leaves out its own four bytes, so it takes 10 in all, and
    // its last bytes give the padding, 0x64 for 100. The 2.4 case needs a frame of more than 127
    // bytes, since smaller sizes look the same in both encodings: 301 is 01 2D as a plain number,
    // but read with seven bits a byte that is 173. New texts there are UTF-8, while untouched
    // frames keep their Latin-1. A year of only a byte-order mark reads as empty, yet its frame
    // stays.
    std::vector<Layout> layouts = {
        {"2.3, an empty frame first",
         {3, {empty, song, oldArtist, composer, comment, year, oldTrack, picture}, false, 64},
         {empty, song, newArtist, composer, comment, year, newTrack, picture},
         read},
        {"2.3, empty frames in the middle",
         {3, {song, oldArtist, empty, copyright, composer, comment, year, oldTrack}, false, 0},
         {song, newArtist, empty, copyright, composer, comment, year, newTrack},
         read},
        {"2.3 with an extended header of size 6 and a padding size",
         {3,
          {song, oldArtist, comment, year, oldTrack},
          false,
          100,
          std::string("\0\0\0\x06\0\0\0\0\0\x64", 10)},
         {song, newArtist, comment, year, newTrack},
         read},
        {"2.3 unsynchronised, with a picture",
         {3, {picture, song, oldArtist, comment, year, oldTrack}, true, 0},
         {picture, song, newArtist, comment, year, newTrack},
         read},
        {"2.4 with plain frame sizes",
         {4,
          {TextFrame("TXXX", Id3Text::Latin1, std::string(300, 'x')), song, oldArtist, comment,
           TextFrame("TDRC", Id3Text::Latin1, "1999"), oldTrack},
          false,
          0,
          {},
          true},
         {TextFrame("TXXX", Id3Text::Latin1, std::string(300, 'x')), song,
          TextFrame("TPE1", Id3Text::Utf8, "New"), comment,
          TextFrame("TDRC", Id3Text::Latin1, "1999"), TextFrame("TRCK", Id3Text::Utf8, "7/12")},
         read},
        {"2.2 with its date and time",
         {2,
          {TextFrame("TT2", Id3Text::Latin1, "Song"), TextFrame("TP1", Id3Text::Latin1, "Old"),
           TextFrame("TYE", Id3Text::Latin1, "1999"), TextFrame("TDA", Id3Text::Latin1, "0105"),
           TextFrame("TIM", Id3Text::Latin1, "1200"), TextFrame("TRK", Id3Text::Latin1, "3/12")},
          false,
          0},
         {TextFrame("TT2", Id3Text::Latin1, "Song"), TextFrame("TP1", Id3Text::Latin1, "New"),
          TextFrame("TYE", Id3Text::Latin1, "1999"), TextFrame("TDA", Id3Text::Latin1, "0105"),
          TextFrame("TIM", Id3Text::Latin1, "1200"), TextFrame("TRK", Id3Text::Latin1, "7/12")},
         {"Song", "Old", "", "", "1999", ""}},
        {"2.3 whose year is only a byte-order mark",
         {3, {{"TYER", std::string("\0\xFE\xFF", 3)}, song, oldArtist}, false, 0},
         {{"TYER", std::string("\0\xFE\xFF", 3)},
          song,
          newArtist,
          TextFrame("TRCK", Id3Text::Latin1, "7")},
         {"Song", "Old", "", "", "", ""}},
    };
    return layouts;
}

TEST(Id3v2EveryFrameKept, WriteKeepsWhatTagLibWouldNotSee) {
    TempDir dir;
    const std::string path = dir.File("song.mp3");
    // The file also ends in an ID3v1 tag, so the write has a second tag to keep in its place at
    // the end.
    const auto v1 = RenderId3v1Tag("Song", "Old", "", "", "", "1999", 3);
    const std::string id3v1(v1.begin(), v1.end());
    for (const Layout& layout : Layouts()) {
        SCOPED_TRACE(layout.what);
        WriteFileBytes(path, Id3v2TagBytes(layout.tag) + kMemo + kAudio + id3v1);
        const TagReadResult before = ReadId3v2Tags(path);
        ASSERT_TRUE(before.found());
        const TagFields& expected = layout.read;
        EXPECT_EQ(before.fields.Songname, expected.Songname);
        EXPECT_EQ(before.fields.Artist, expected.Artist);
        EXPECT_EQ(before.fields.Comment, expected.Comment);
        EXPECT_EQ(before.fields.Year, expected.Year);

        // Starting from the texts as read leaves artist and track as the only changes, so any
        // other frame that differs afterwards was touched without need.
        TagFields texts = before.fields;
        texts.Artist = "New";
        const TagWriteResult written = WriteFileTags(path, texts, 7, Settings{});
        ASSERT_TRUE(written) << written.failure().text;

        const std::string bytes = ReadFileBytes(path);
        // The byte behind the three letters "ID3" is the major version. A write must not turn a
        // 2.2 or 2.4 tag into 2.3.
        EXPECT_EQ(bytes[3], static_cast<char>(layout.tag.version));
        EXPECT_EQ(FramesOf(bytes), layout.after);
        const auto size = Id3v2TagSize(Bytes(bytes));
        ASSERT_TRUE(size);
        // The last 128 bytes are taken from the written file itself, because the ID3v1 tag may
        // change with the artist. The comparison still proves that memo and audio are intact and
        // that exactly one tag's length follows them.
        EXPECT_EQ(bytes.substr(*size), kMemo + kAudio + bytes.substr(bytes.size() - 128));
        const TagReadResult after = ReadId3v2Tags(path);
        EXPECT_EQ(after.fields.Artist, "New");
        EXPECT_EQ(after.fields.Track, 7);
        EXPECT_EQ(after.fields.Year, expected.Year);
    }
}

// A frame that runs past the end of its tag, or bytes where a frame should begin that no frame
// has, leave the rest of the tag unknown: writing it would lose that rest.
TEST(Id3v2EveryFrameKept, TagThatCannotBeReadWholeIsNotWritten) {
    TempDir dir;
    const std::string path = dir.File("damaged.mp3");
    const std::string good = Id3v2TagBytes(
        {3,
         {TextFrame("TIT2", Id3Text::Latin1, "Song"), TextFrame("TPE1", Id3Text::Latin1, "Old")},
         false,
         0});
    std::string pastTheEnd = good;
    // The tag header takes 10 bytes and the frame id 4, so this is the lowest of the four size
    // bytes. TIT2 now claims 127 bytes, while the frames together take only 29.
    pastTheEnd[10 + 4 + 3] = '\x7F';  // TIT2's size
    std::string strangeId = good;
    // TIT2 takes 15 bytes, a 10-byte header, the encoding byte and "Song", so the id of the second
    // frame begins here. Lower-case letters and a question mark cannot be part of an id.
    strangeId.replace(10 + 15, 4, "t?e1");
    const auto v1 = RenderId3v1Tag("Song", "Old", "", "", "", "1999", 0);
    for (const std::string& tag : {pastTheEnd, strangeId}) {
        const std::string bytes = tag + kAudio + std::string(v1.begin(), v1.end());
        WriteFileBytes(path, bytes);
        const TagWriteResult result =
            WriteFileTags(path, {"Song", "New", "", "", "", ""}, std::nullopt, Settings{});
        ASSERT_FALSE(result);
        EXPECT_EQ(NotWrittenMessage(path, result.failure().text),
                  "Not written: " + path + ": its tag could not be read whole");
        // The whole file is compared, so the ID3v1 tag must not have been written either when the
        // ID3v2 tag is refused.
        EXPECT_EQ(ReadFileBytes(path), bytes);
    }
}

// A new tag, and a tag that outgrows its room, hold what was asked in the version asked.
TEST(Id3v2EveryFrameKept, RenderedTagsReadBack) {
    // The artist does not fit into Latin-1, so both versions must choose a Unicode encoding for it
    // to read back the same.
    const TagFields texts{
        "Song", "\xd0\x98\xd0\xb2\xd0\xb0\xd0\xbd\xd0\xb0", "Album", "Comment", "2001", "Rock"};
    for (const int version : {3, 4}) {
        SCOPED_TRACE(version);
        // An empty old tag asks for a new one, and the version passed last decides its format.
        const auto made = RenderId3v2Tag({}, texts, 12, version);
        ASSERT_TRUE(made);
        EXPECT_EQ((*made)[3], static_cast<char>(version));
        const TagReadResult read = ParseId3v2Tags(Bytes(*made));
        EXPECT_EQ(read.fields.Artist, texts.Artist);
        EXPECT_EQ(read.fields.Comment, "Comment");
        EXPECT_EQ(read.fields.Year, "2001");
        EXPECT_EQ(read.fields.Genre, "Rock");
        EXPECT_EQ(read.fields.Track, 12);
    }
    const std::string small =
        Id3v2TagBytes({3, {TextFrame("TPE1", Id3Text::Latin1, "A")}, false, 0});
    // The old tag has one short frame and no padding, so the added texts cannot fit and the result
    // has to be longer.
    const auto grown = RenderId3v2Tag(Bytes(small), texts, std::nullopt, 3);
    ASSERT_TRUE(grown);
    EXPECT_GT(grown->size(), small.size());
    EXPECT_EQ(ParseId3v2Tags(Bytes(*grown)).fields.Album, "Album");
    // Empty texts and track 0 take the frames out, but the tag keeps its size. The freed room
    // stays inside it, so audio behind the tag would not have to move.
    const auto removed = RenderId3v2Tag(Bytes(*grown), TagFields{}, 0, 3);
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->size(), grown->size());
    EXPECT_TRUE(FramesOf(*removed).empty());
}

}  // namespace
}  // namespace trackfold
