/*
 * Runs the tag writers and removers on files in a temporary directory and checks the bytes they
 * leave. Most files are put together from the same pieces, in file order: an ID3v2 tag from V2,
 * kMemo, kAudio and an ID3v1 tag from V1. A test writes such a file, calls WriteFileTags,
 * RemoveFileTags or WriteId3v1Tag, and reads the result back through the program's own readers, as
 * raw bytes, or through TagLib as an independent witness. V2 holds track 5 where V1 is mostly
 * given 7, so a test can tell which tag a number came from.
 */
#include "formats/tagwrite.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <taglib/apetag.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

#include <cstdio>
#include <filesystem>
#include <functional>

#include "base/filesplice.h"
#include "base/replacementfile.h"
#include "formats/id3v1.h"
#include "formats/id3v2.h"
#include "formats/id3v2tags.h"
#include "formats/tagview.h"
#include "id3v2bytes.h"
#include "recordingui.h"
#include "songfiles/savetagscommand.h"
#include "songfiles/tagcommands.h"
#include "tagcommandsfixture.h"
#include "tempdir.h"

namespace trackfold {
namespace {

using testing::Id3Text;
using testing::Id3v2TagBytes;
using testing::Id3v2TagParts;
using testing::ReadFileBytes;
using testing::TempDir;
using testing::TextFrame;
using testing::WriteFileBytes;

// Audio bytes as the memo rules see them: they begin with byte 255.
const std::string kAudio = std::string("\xFF\xFB\x90\x64") + std::string(900, '\x55');
// Sits between the ID3v2 tag and kAudio. Unlike the audio it does not begin with byte 255, and its
// bytes, line ends included, must come through a write unchanged.
const std::string kMemo = "A memo line\r\nand a second\r\n";

// Renders a whole 128-byte ID3v1 tag as a string, ready to be appended to the audio. Track 0
// stands for no track number.
std::string V1(const std::string& songname, int track) {
    const auto tag = RenderId3v1Tag(songname, "Artist", "Album", "Rock", "Comment", "1999", track);
    return {tag.begin(), tag.end()};
}

// Builds the ID3v2 tag of a file that another program tagged. The picture and the TXXX frame are
// there because TagFields has no place for them: a writer that rebuilt the tag from its texts
// would lose them. The year frame follows the version, TDRC in 2.4 and TYER before it. The TXXX
// length of 30 is given because the text has a zero inside: 21 bytes of name, the zero, 7 of value
// and the literal's closing zero.
std::string V2(int version, const std::string& artist, std::size_t padding = 0) {
    return Id3v2TagBytes(
        {version,
         {testing::PictureFrame(), TextFrame("TPE1", Id3Text::Latin1, artist),
          TextFrame("TIT2", Id3Text::Latin1, "Song"), TextFrame("TRCK", Id3Text::Latin1, "5/9"),
          TextFrame(version == 4 ? "TDRC" : "TYER", Id3Text::Latin1, "1999"),
          TextFrame("TXXX", Id3Text::Latin1, std::string("replaygain_track_gain\0-6.5 dB", 30))},
         false,
         padding});
}

// Song name and year equal those in V2, so against such a tag the artist is the text that changes,
// while album, comment and genre are new to it. The values are positional and must follow the
// field order of TagFields.
TagFields Texts(const std::string& artist) {
    return {"Song", artist, "Album", "Comment", "1999", "Rock"};
}

TEST(Id3v1Latin1, CellsBecomeWindows1252CutOnCharacters) {
    const struct {
        const char* cell;
        std::string field;  // the 30 bytes of the song name, trailing zero bytes dropped
    } cases[] = {
        {"Caf\xc3\xa9", "Caf\xe9"},    // UTF-8 becomes Latin-1
        {"Caf\xe9", "Caf\xe9"},        // bytes that are no UTF-8 are kept
        {"\xe2\x82\xac 5", "\x80 5"},  // Windows-1252 has the euro sign
        {"\xc5\x81\xc3\xb3"
         "d\xc5\xba",
         "?\xf3"
         "d?"},  // letters it lacks become "?"
        {"\xe6\x97\xa5\xe6\x9c\xac", "??"},
    };
    for (const auto& c : cases) {
        const std::string tag = V1(c.cell, 0);
        // The song name follows the three letters "TAG" and fills bytes 3 to 32.
        std::string field = tag.substr(3, 30);
        // For a field of zeros alone find_last_not_of gives npos, and npos + 1 wraps to 0, so the
        // whole field is erased.
        field.erase(field.find_last_not_of('\0') + 1);
        EXPECT_EQ(field, c.field) << c.cell;
    }
    std::string long31;
    // Shows that the cut comes after the conversion: 31 letters are 62 bytes of UTF-8 but 31 in
    // Windows-1252, of which 30 fit. Cutting the UTF-8 at 30 bytes first would leave 15 letters.
    for (int i = 0; i < 31; ++i) long31 += "\xc3\xa9";
    EXPECT_EQ(V1(long31, 0).substr(3, 30), std::string(30, '\xe9'));
}

TEST(Id3v1Track, ReadWrittenAndKept) {
    const std::string tag = V1("Song", 7);
    // ID3v1 keeps a track in the last two bytes of the comment: a zero at 125 marks that the byte
    // at 126 is a number and not text.
    EXPECT_EQ(tag[125], '\0');
    EXPECT_EQ(tag[126], '\x07');
    TagFields read = DecodeId3v1Tag(std::span<const unsigned char, kId3v1TagSize>(
        reinterpret_cast<const unsigned char*>(tag.data()), kId3v1TagSize));
    EXPECT_EQ(read.Track, 7);
    EXPECT_EQ(read.Comment, "Comment");

    // Every way a tag is written from texts keeps the file's track number.
    TempDir dir;
    const std::string path = dir.File("seven.mp3");
    Workspace ws;
    // With no ID3v2 tag added in front, the file stays kAudio plus 128 bytes, which the fixed
    // offset of the track byte further down relies on.
    ws.settings.tagWriteAddsId3v2 = false;
    testing::RecordingUi ui;
    SongRow row = testing::RowFor(path, kSelected);
    row.cells[kSongname] = "Row song";
    testing::SetRows(ws, {row});
    // The three ways in, from the bare ID3v1 writer up to the command on selected rows. None of
    // them is handed a track, so the 7 can come only from the file.
    const std::pair<const char*, std::function<void()>> writes[] = {
        {"WriteId3v1Tag", [&] { WriteId3v1Tag(path, "Other", "", "", "", "", ""); }},
        {"WriteFileTags",
         [&] { EXPECT_TRUE(WriteFileTags(path, Texts("New"), std::nullopt, ws.settings)); }},
        {"Save tags (Selected)", [&] { WriteTagsOfSelectedRows(ws, ui); }},
    };
    for (const auto& [what, write] : writes) {
        SCOPED_TRACE(what);
        // Each writer starts from a fresh file; otherwise a track lost by one would be blamed on
        // the next.
        WriteFileBytes(path, kAudio + V1("Song", 7));
        write();
        TagFields after;
        ASSERT_TRUE(ReadId3v1Tag(path, after));
        EXPECT_EQ(after.Track, 7);
    }
    // A given track replaces it, 0 takes it away.
    ASSERT_TRUE(WriteFileTags(path, Texts("New"), 9, ws.settings));
    EXPECT_EQ(ReadFileBytes(path)[kAudio.size() + 126], '\x09');
    ASSERT_TRUE(WriteFileTags(path, Texts("New"), 0, ws.settings));
    TagFields after;
    ASSERT_TRUE(ReadId3v1Tag(path, after));
    EXPECT_EQ(after.Track, 0);
}

TEST(Id3v1Markers, ApeAndLyricsBlocksHoldNoTag) {
    // Both blocks have the letters TAG inside the last 128 bytes of the file: in the 32-byte
    // footer they start 29 bytes before the end, in the lyrics 31. A search for the letters would
    // find a tag there, while a real one starts exactly 128 bytes before the end.
    const std::string apeFooter = "APETAGEX" + std::string(24, '\0');
    const std::string lyrics =
        "LYRICSBEGININD0000210LYR00020A TAG in the words" + std::string(6, '0') + "LYRICS200";
    const struct {
        const char* what;
        std::string tail;
        bool tagged;
    } cases[] = {
        {"APEv2 footer alone", std::string(200, 'a') + apeFooter, false},
        {"APEv2 then ID3v1", std::string(100, 'a') + apeFooter + V1("Real", 0), true},
        {"Lyrics3 alone", std::string(150, 'a') + lyrics, false},
        {"Lyrics3 then ID3v1", lyrics + V1("Real", 0), true},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.File("song.mp3");
        WriteFileBytes(path, kAudio + c.tail);
        EXPECT_EQ(DetectId3v1Tag(path), c.tagged);
        TagFields read;
        EXPECT_EQ(ReadId3v1Tag(path, read), c.tagged);
        if (c.tagged) {
            EXPECT_EQ(read.Songname, "Real");
        }
        // Writing puts a tag after the block, never into it.
        WriteId3v1Tag(path, "New", "", "", "", "", "");
        const std::string bytes = ReadFileBytes(path);
        // All that stood before the new tag must be unchanged. Where the tail already ended in an
        // ID3v1 tag, its 128 bytes are left out of the comparison, because that tag is replaced.
        EXPECT_EQ(
            bytes.substr(0, kAudio.size() + c.tail.size() - (c.tagged ? 128 : 0)),
            (kAudio + c.tail).substr(0, kAudio.size() + c.tail.size() - (c.tagged ? 128 : 0)));
        ASSERT_TRUE(ReadId3v1Tag(path, read));
        EXPECT_EQ(read.Songname, "New");
    }
}

// What TagLib itself reads of the file's ID3v2 tag.
struct SeenByTagLib {
    // Stays 0 when the file has no ID3v2 tag, since ReadWithTagLib then returns the struct as it
    // was made.
    int version = 0;
    std::string artist;
    unsigned track = 0;
    bool picture = false;
    bool replayGain = false;
};

SeenByTagLib ReadWithTagLib(const std::string& path) {
    // The false turns off reading of the audio properties; kAudio is filler, and just the tags
    // matter here.
    TagLib::MPEG::File file(path.c_str(), false);
    SeenByTagLib seen;
    if (!file.hasID3v2Tag()) return seen;
    TagLib::ID3v2::Tag* tag = file.ID3v2Tag();
    seen.version = static_cast<int>(tag->header()->majorVersion());
    // The true asks for UTF-8, the form the expected texts are written in.
    seen.artist = tag->artist().to8Bit(true);
    // TagLib gives the number before the slash, so "5/9" reads as 5.
    seen.track = tag->track();
    seen.picture = !tag->frameList("APIC").isEmpty();
    seen.replayGain = !tag->frameList("TXXX").isEmpty();
    return seen;
}

// The memo and the audio behind an ID3v2 tag are the bytes between the tag and the ID3v1 tag.
TEST(Id3v2InStep, OtherFramesVersionMemoAndAudioKept) {
    // 60 letters outside ASCII, 120 bytes of UTF-8, so the new artist also tests the encoding
    // chosen for each tag version.
    std::string longArtist;
    for (int i = 0; i < 60; ++i) longArtist += "\xc3\xa9";
    const struct {
        const char* what;
        int version;
        std::size_t padding;
        std::string artist;
    } cases[] = {
        {"2.3 grows", 3, 0, longArtist},
        {"2.4 grows", 4, 0, "A much longer artist name than before"},
        {"2.3 fits its padding", 3, 200, "Shorter"},
        {"2.4 fits its padding", 4, 200, longArtist},
    };
    TempDir dir;
    Settings settings;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.File("song.mp3");
        const std::string v2 = V2(c.version, "Old", c.padding);
        WriteFileBytes(path, v2 + kMemo + kAudio + V1("Song", 7));
        ASSERT_TRUE(WriteFileTags(path, Texts(c.artist), std::nullopt, settings));

        const std::string bytes = ReadFileBytes(path);
        // The size is read from the header of the written file, because a tag that grew has no
        // size known beforehand. The checks below find the memo by it.
        const auto size =
            Id3v2TagSize({reinterpret_cast<const unsigned char*>(bytes.data()), kId3v2HeaderSize});
        ASSERT_TRUE(size);
        // Padding takes up the change, so the tag must keep its size to the byte and nothing
        // behind it has to move.
        if (c.padding) {
            EXPECT_EQ(*size, v2.size());
        }
        EXPECT_EQ(bytes.substr(*size, kMemo.size() + kAudio.size()), kMemo + kAudio);
        // The 128 is the ID3v1 tag. An equal length rules out a second tag at the end or stray
        // bytes between the parts.
        EXPECT_EQ(bytes.size(), *size + kMemo.size() + kAudio.size() + 128);

        const SeenByTagLib seen = ReadWithTagLib(path);
        EXPECT_EQ(seen.version, c.version);
        EXPECT_EQ(seen.artist, c.artist);
        // No track was given, so each tag keeps its own: 5 here and 7 in the ID3v1 tag below.
        EXPECT_EQ(seen.track, 5u);
        EXPECT_TRUE(seen.picture);
        EXPECT_TRUE(seen.replayGain);
        TagFields v1;
        ASSERT_TRUE(ReadId3v1Tag(path, v1));
        EXPECT_EQ(v1.Track, 7);
        // Untouched fields keep their frames: the year is still what it was.
        EXPECT_EQ(ReadId3v2Tags(path).fields.Year, "1999");
    }
}

TEST(Id3v2InStep, AddedOnlyWhenAskedAndRemovedOnlyWhenTold) {
    TempDir dir;
    const std::string path = dir.File("plain.mp3");
    Settings settings;
    settings.tagWriteAddsId3v2 = false;
    WriteFileBytes(path, kMemo + kAudio);
    // The accented letter exists in Windows-1252, so ID3v1 can hold all the texts. With the
    // setting off there is then no reason for an ID3v2 tag and nothing to note.
    const TagWriteResult plain = WriteFileTags(path, Texts("Caf\xc3\xa9"), std::nullopt, settings);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->note, "");
    EXPECT_FALSE(ReadId3v2Tags(path).found());

    // New tags are 2.4 unless newId3v2Version says 3.
    for (const int version : {4, 3}) {
        SCOPED_TRACE(version);
        // Starts again from a file without tags, since an existing ID3v2 tag keeps its version and
        // would hide the setting.
        WriteFileBytes(path, kMemo + kAudio);
        settings.tagWriteAddsId3v2 = true;
        settings.newId3v2Version = version;
        ASSERT_TRUE(
            WriteFileTags(path, Texts("\xd0\x98\xd0\xb2\xd0\xb0\xd0\xbd\xd0\xb0"), 3, settings));
        const SeenByTagLib seen = ReadWithTagLib(path);
        EXPECT_EQ(seen.version, version);
        EXPECT_EQ(seen.artist, "\xd0\x98\xd0\xb2\xd0\xb0\xd0\xbd\xd0\xb0");
        EXPECT_EQ(seen.track, 3u);
    }

    const struct {
        TagKinds kinds;
        bool v1;
        bool v2;
    } removals[] = {{TagKinds::Id3v1, false, true},
                    {TagKinds::Id3v2, true, false},
                    {TagKinds::Both, false, false}};
    for (const auto& r : removals) {
        // Puts back what the previous round removed, so that each removal meets a file with both
        // tags. The settings still ask for an ID3v2 tag.
        ASSERT_TRUE(WriteFileTags(path, Texts("Artist"), std::nullopt, settings));
        ASSERT_TRUE(RemoveFileTags(path, r.kinds));
        EXPECT_EQ(DetectId3v1Tag(path), r.v1);
        EXPECT_EQ(ReadId3v2Tags(path).found(), r.v2);
        const std::string bytes = ReadFileBytes(path);
        // The memo is searched for because its offset depends on whether an ID3v2 tag is still in
        // front of it, and on that tag's size.
        const std::size_t start = bytes.find(kMemo);
        ASSERT_NE(start, std::string::npos);
        EXPECT_EQ(bytes.substr(start, kMemo.size() + kAudio.size()), kMemo + kAudio);
    }
}

// A crash midway leaves the old file whole: the new file is a new one renamed over it, and
// nothing is left beside it. A file with a second name must stay the same file: it is rewritten
// in place when its tags keep their size, and else left as it is.
TEST(Id3v2InStep, TagsReplaceTheFileOrRewriteALinkedOneInPlaceWhenTheyKeepTheirSize) {
    TempDir dir;
    const std::string path = dir.File("song.mp3");
    const struct {
        const char* what;
        bool linked;
        std::size_t padding;
        bool written;
    } cases[] = {
        {"alone, growing", false, 0, true},
        {"linked, growing", true, 0, false},
        {"linked, fits its padding", true, 600, true},
    };
    // Replaces the three letters "Old" with 400, about 400 bytes more: too many for a tag without
    // padding, but within the 600 of the last case.
    const std::string longArtist(400, 'x');
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The second name left by the case before would make create_hard_link fail and spoil the
        // count of directory entries.
        std::filesystem::remove(dir.File("second.mp3"));
        const std::string bytes = V2(3, "Old", c.padding) + kMemo + kAudio + V1("Song", 7);
        WriteFileBytes(path, bytes);
        // What was open before the write still sees the old file when a new one replaced it.
        std::FILE* before = std::fopen(path.c_str(), "rb");
        ASSERT_NE(before, nullptr);
        if (c.linked) std::filesystem::create_hard_link(path, dir.File("second.mp3"));
        const TagWriteResult result =
            WriteFileTags(path, Texts(longArtist), std::nullopt, Settings{});
        // The buffer is 1024 bytes longer than the old file, so if that file grew the extra bytes
        // are read too and the comparison fails instead of matching a cut-off start.
        std::string seen(bytes.size() + 1024, '\0');
        seen.resize(std::fread(seen.data(), 1, seen.size(), before));
        std::fclose(before);
        EXPECT_EQ(static_cast<bool>(result), c.written);
        // The handle opened before the write sees the old bytes in two cases: a file on its own
        // was replaced by a new one, or the write was refused. A linked file that was written has
        // changed under the handle.
        EXPECT_EQ(seen == bytes, !c.linked || !c.written);
        EXPECT_EQ(ReadId3v2Tags(path).fields.Artist, c.written ? longArtist : "Old");
        if (c.linked) {
            EXPECT_EQ(ReadFileBytes(dir.File("second.mp3")), ReadFileBytes(path));
        }
        if (!c.written) {
            EXPECT_EQ(NotWrittenMessage(path, result.failure().text),
                      "Not written: " + path + ": " + std::string(kNoRoomInPlace));
            EXPECT_EQ(ReadFileBytes(path), bytes);
        }
        // Counts the directory's entries, one or two with the link. A temporary file left behind
        // would add another.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                                std::filesystem::directory_iterator{}),
                  c.linked ? 2 : 1);
    }
}

// Text that ID3v1 cannot hold is kept in an ID3v2 tag made for it, whatever tagWriteAddsId3v2 says;
// ID3v1 gets what Windows-1252 can say of it.
TEST(Id3v2InStep, TextBeyondWindows1252GetsAnId3v2Tag) {
    TempDir dir;
    const std::string path = dir.File("song.mp3");
    Settings settings;
    settings.tagWriteAddsId3v2 = false;
    const std::string russian = "\xd0\x98\xd0\xb2\xd0\xb0\xd0\xbd\xd0\xb0";
    const std::string japanese = "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e";
    // Without a tag one has to be made, and the note says so; with a tag the texts go into it and
    // the note stays empty.
    for (const bool tagged : {false, true}) {
        SCOPED_TRACE(tagged);
        WriteFileBytes(path, (tagged ? V2(4, "Old") : std::string()) + kMemo + kAudio);
        TagFields texts = Texts(russian);
        texts.Comment = japanese;
        const TagWriteResult result = WriteFileTags(path, texts, std::nullopt, settings);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->note,
                  tagged ? "" : path + ": ID3v2 tag added for text ID3v1 cannot hold");
        const TagFields v2 = ReadId3v2Tags(path).fields;
        EXPECT_EQ(v2.Artist, russian);
        EXPECT_EQ(v2.Comment, japanese);
        TagFields v1;
        ASSERT_TRUE(ReadId3v1Tag(path, v1));
        // One "?" for each character, not for each byte: five Cyrillic letters are 10 bytes, three
        // Japanese characters are 9.
        EXPECT_EQ(v1.Artist, "?????");
        EXPECT_EQ(v1.Comment, "???");
    }
}

// An APEv2 tag before the ID3v1 tag is written in the same write, and removed only with all tags.
TEST(Id3v2InStep, ApeTagInStepAndRemovedOnlyWithAllTags) {
    TempDir dir;
    const std::string path = dir.File("song.mp3");
    TagLib::APE::Tag ape;
    ape.setArtist("Old");
    // The total after the slash must outlive a new track number: writing 7 over "3/12" has to give
    // "7/12".
    ape.addValue("TRACK", "3/12");
    ape.addValue("REPLAYGAIN_TRACK_GAIN", "-6.5 dB");
    const TagLib::ByteVector rendered = ape.render();
    const std::string apeBytes(rendered.data(), rendered.size());
    // The APE tag stands between the audio and the ID3v1 tag, so the writer has to look for it in
    // front of the last 128 bytes.
    const std::string bytes = V2(3, "Old") + kMemo + kAudio + apeBytes + V1("Song", 0);
    WriteFileBytes(path, bytes);
    ASSERT_TRUE(WriteFileTags(path, Texts("New"), 7, Settings{}));

    TagLib::MPEG::File file(path.c_str(), false);
    ASSERT_TRUE(file.hasAPETag());
    EXPECT_EQ(file.APETag()->artist().to8Bit(true), "New");
    EXPECT_EQ(file.APETag()->itemListMap()["TRACK"].toString().to8Bit(true), "7/12");
    EXPECT_TRUE(file.APETag()->itemListMap().contains("REPLAYGAIN_TRACK_GAIN"));
    EXPECT_EQ(ReadId3v2Tags(path).fields.Artist, "New");
    TagFields v1;
    ASSERT_TRUE(ReadId3v1Tag(path, v1));
    EXPECT_EQ(v1.Artist, "New");

    // The removals run one after the other on the same file. The first two take the ID3 tags and
    // leave the APE tag, so Both meets a file with the APE tag alone and must still remove it.
    // What remains is the memo and the audio.
    for (const TagKinds kinds : {TagKinds::Id3v1, TagKinds::Id3v2, TagKinds::Both}) {
        ASSERT_TRUE(RemoveFileTags(path, kinds));
        // Opens the file anew each time, since the object above still holds what it read before
        // the removals.
        EXPECT_EQ(TagLib::MPEG::File(path.c_str(), false).hasAPETag(), kinds != TagKinds::Both);
    }
    EXPECT_EQ(ReadFileBytes(path), kMemo + kAudio);
}

TEST(Id3v2InStep, ReadOnlyFileIsLeftAlone) {
    TempDir dir;
    const std::string path = dir.File("locked.mp3");
    const std::string bytes = V2(3, "Old") + kAudio;
    WriteFileBytes(path, bytes);
    ::chmod(path.c_str(), 0444);
    // Renaming a new file over an old one needs write permission on the directory, not on the
    // file, so mode 0444 would not stop a replacement by itself. The writer has to refuse such a
    // file and report ReadOnly.
    const TagWriteResult refused = WriteFileTags(path, Texts("New"), std::nullopt, Settings{});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.failure().code, FailureCode::ReadOnly);
    EXPECT_EQ(ReadFileBytes(path), bytes);
}

}  // namespace
}  // namespace trackfold
