/*
 * Adds single files to a workspace's table and checks the resulting row, the filters that keep a
 * file out, and the playlists and databases that are opened in its place. Most tests write a file
 * from a recipe, choose settings, call the fixture's Add and compare cells, flags and the recorded
 * interface. Where tag, memo and length are taken from one shared read, separate detectors and a
 * second decoder give the expected values. Many loops assign a new workspace for each case, which
 * also drops the current directory, so they pass full paths or set it again.
 */
#include "collect/addfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "base/commanderror.h"
#include "database/databasefile.h"
#include "database/qtbformat.h"
#include "database/rowprimitives.h"
#include "database/timecell.h"
#include "formats/id3v1.h"
#include "formats/tagview.h"
#include "id3v2bytes.h"
#include "recordingui.h"
#include "songfiles.h"
#include "songfiles/memofile.h"
#include "tempdir.h"

namespace trackfold {
namespace {

using testing::RecordingUi;
using testing::SongRecipe;
using testing::TempDir;
using testing::WriteFileBytes;
using testing::WriteSong;

class AddFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        decoder.Load();
        ws.currentDirectory = dir.path().string();
    }
    bool Add(const std::string& path) { return AddFile(ws, ui, decoder, path); }
    // An added row goes before the empty row, so the first file of a fresh table is found in row
    // 1.
    std::string Cell(Column column, int row = 1) const {
        return std::string(ws.table.Cell(row, column));
    }
    // Adds `bytes` as the only row of a fresh workspace; its memo and tag bits must say what the
    // detectors say of the file.
    void AddAloneAndCompareFlags(const std::string& path, const std::string& bytes) {
        WriteFileBytes(path, bytes);
        ws = Workspace{};
        // With names from the file name switched off, a filled artist or title can only come from
        // a tag.
        ws.settings.addTakesNamesFromFileName = false;
        // A failure ends only this helper. The tests wrap the call in ASSERT_NO_FATAL_FAILURE so
        // that they stop as well.
        ASSERT_TRUE(Add(path));
        EXPECT_EQ(ws.table.HasFlag(1, kHasMemo), DetectMemo(path));
        EXPECT_EQ(ws.table.HasFlag(1, kHasTag), DetectTags(path));
    }

    TempDir dir;
    Workspace ws;
    RecordingUi ui;
    Decoder decoder;
};

TEST_F(AddFileTest, AddedRowCarriesNamesTimePathAndFlagsBeforeTheEmptyRow) {
    ws.RememberedValues[kDrive] = "CD7";
    WriteSong(dir.File("Queen - Bohemian.mp3"), {.frames = 40, .memo = "A note\r\n"});
    // No directory sub exists: the step into it and back out is removed from the text of the path,
    // and the row below holds the short form.
    ASSERT_TRUE(Add("sub/../Queen - Bohemian.mp3"));

    ASSERT_EQ(ws.table.DataRowCount(), 2);
    EXPECT_EQ(Cell(kArtist), "Queen");
    EXPECT_EQ(Cell(kSongname), "Bohemian");
    EXPECT_EQ(Cell(kDrive), "CD7");
    EXPECT_EQ(Cell(kPath), dir.File("Queen - Bohemian.mp3"));
    // 40 frames of 1152 samples at 44.1 kHz.
    EXPECT_EQ(TimeCellMilliseconds(Cell(kTime)), 1044);
    // The comparison is exact, so a tag bit on this untagged file would fail it too.
    EXPECT_EQ(ws.table.Flag(1), kPresent | kSelected | kHasMemo);
    EXPECT_EQ(ws.table.Row(2), SongRow{});
    EXPECT_TRUE(ws.Modified);

    // The same file again gives a second, identical row; the order of adding is kept.
    ASSERT_TRUE(Add(dir.File("Queen - Bohemian.mp3")));
    EXPECT_EQ(ws.table.Row(1), ws.table.Row(2));
    EXPECT_EQ(ws.table.Row(3), SongRow{});
}

TEST_F(AddFileTest, MissingDirectoryAndNonMpegNamesAddNothingSilently) {
    WriteSong(dir.File("video.mpg"));
    // The name would pass as that of a song, so what turns it away is that it is a directory.
    std::filesystem::create_directory(dir.File("folder.mp3"));
    // Fields left from an earlier file must be cleared even when nothing is added, or they could
    // end up in a later row.
    ws.tagFields.Artist = "left over";
    for (const char* name : {"nothing.mp3", "video.mpg", "folder.mp3", ""}) {
        EXPECT_FALSE(Add(name)) << name;
    }
    EXPECT_EQ(ws.tagFields, TagFields{});
    EXPECT_EQ(ws.table.DataRowCount(), 1);
    EXPECT_TRUE(ui.statuses.empty());
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_FALSE(ws.Modified);
}

TEST_F(AddFileTest, TagOrFileNameGiveTheNames) {
    // The two switches are the settings for reading tags and for taking names from the file name.
    // tagFlag is the expected tag bit and also decides whether album and year are expected, as a
    // file name gives neither.
    struct Case {
        const char* what;
        bool autoId3;
        bool autoFe;
        bool tagged;
        const char* artist;
        const char* songname;
        bool tagFlag;
    };
    const Case cases[] = {
        // An empty tag field is not filled from the file name.
        {"tag read", true, true, true, "", "Tagged song", true},
        {"tag ignored", false, true, true, "Abba", "Waterloo", false},
        {"untagged", true, true, false, "Abba", "Waterloo", false},
        {"no names", true, false, false, "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ws = Workspace{};
        ws.settings.addReadsId3Tags = c.autoId3;
        ws.settings.addTakesNamesFromFileName = c.autoFe;
        // The tag has a title but an empty artist. With the tag read, the artist therefore stays
        // empty although the file name offers Abba.
        const std::string path =
            WriteSong(dir.File("Abba - Waterloo.mp3"), {.tagged = c.tagged, .tagArtist = ""});
        ASSERT_TRUE(Add(path));
        EXPECT_EQ(Cell(kArtist), c.artist);
        EXPECT_EQ(Cell(kSongname), c.songname);
        EXPECT_EQ(Cell(kAlbum), c.tagFlag ? "Album" : "");
        EXPECT_EQ(Cell(kYear), c.tagFlag ? "1999" : "");
        // The bit follows the reading and not the file: with tag reading off, a tagged file gets a
        // row without it.
        EXPECT_EQ(ws.table.HasFlag(1, kHasTag), c.tagFlag);
    }
}

// What taggers write today: ID3v2 alone, or ID3v2 beside an ID3v1 tag that holds less.
TEST_F(AddFileTest, Id3v2TextsComeFirstFieldByField) {
    using testing::Id3Text;
    using testing::TextFrame;
    // The picture stands first, so the reader has to step over a frame without text to reach the
    // names. The genre is written as a number in brackets and appears in the cell as Rock.
    const std::string v2 = testing::Id3v2TagBytes(
        {3,
         {testing::PictureFrame(), TextFrame("TPE1", Id3Text::Utf16Bom, "Bj\xc3\xb6rk"),
          TextFrame("TIT2", Id3Text::Utf16Bom, "J\xc3\xb3ga"),
          TextFrame("TCON", Id3Text::Latin1, "(17)")}});
    const std::string v2Empty = testing::Id3v2TagBytes({4, {testing::PictureFrame()}});
    struct Case {
        const char* what;
        std::string id3v2;
        bool id3v1;
        bool prefer;
        const char* artist;
        const char* songname;
        const char* album;
        const char* genre;
    };
    // The ID3v2 tag has no album frame, so an album appears only where the ID3v1 tag is there too:
    // the tags are merged field by field and not chosen as a whole. The preference decides which
    // title wins when both have one.
    const Case cases[] = {
        {"ID3v2 only", v2, false, true, "Bj\xc3\xb6rk", "J\xc3\xb3ga", "", "Rock"},
        {"both, ID3v2 preferred", v2, true, true, "Bj\xc3\xb6rk", "J\xc3\xb3ga", "Album", "Rock"},
        {"both, ID3v1 preferred", v2, true, false, "Bj\xc3\xb6rk", "Tagged song", "Album", "Rock"},
        // A tag of pictures alone gives no names, so the file name still does.
        {"ID3v2 without texts", v2Empty, false, true, "Abba", "Waterloo", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ws = Workspace{};
        ws.settings.addPrefersId3v2 = c.prefer;
        const std::string path = WriteSong(dir.File("Abba - Waterloo.mp3"),
                                           {.memo = "note", .tagged = c.id3v1, .id3v2 = c.id3v2});
        ASSERT_TRUE(Add(path));
        EXPECT_EQ(Cell(kArtist), c.artist);
        EXPECT_EQ(Cell(kSongname), c.songname);
        EXPECT_EQ(Cell(kAlbum), c.album);
        EXPECT_EQ(Cell(kMusicStyle), c.genre);
        // The tag bit is set in all four cases, for the tag with only a picture too, although that
        // one supplies no names.
        EXPECT_EQ(ws.table.Flag(1), kPresent | kSelected | kHasMemo | kHasTag);
    }
}

TEST_F(AddFileTest, FiltersAndTheirBoundaries) {
    struct Case {
        const char* what;
        SongRecipe song;
        // A plain function pointer is enough, because the lambdas in the table capture nothing.
        void (*configure)(Settings&);
        bool added;
    };
    // A KB is 1000 bytes here and both limits are inclusive: 3000000 bytes pass a maximum of 3000
    // and one byte more does not, while 999 bytes fail a minimum of 1 and 1000 pass. The small
    // files use 32 kbit/s, where a frame takes about 104 bytes, so four frames fit into 999 bytes.
    // At 128 kbit/s they would need about 1670.
    const Case cases[] = {
        {"MaxSize exactly",
         {.exactSize = 3000 * 1000},
         [](Settings& s) { s.addMaxSizeKb = 3000; },
         true},
        {"MaxSize one more",
         {.exactSize = 3000 * 1000 + 1},
         [](Settings& s) { s.addMaxSizeKb = 3000; },
         false},
        {"MinSize too small",
         {.kbps = 32, .frames = 4, .exactSize = 999},
         [](Settings& s) { s.addMinSizeKb = 1; },
         false},
        {"MinSize exactly",
         {.kbps = 32, .frames = 4, .exactSize = 1000},
         [](Settings& s) { s.addMinSizeKb = 1; },
         true},
        {"ID3 without tag", {}, [](Settings& s) { s.addRequiresId3Tag = true; }, false},
        {"ID3 with tag", {.tagged = true}, [](Settings& s) { s.addRequiresId3Tag = true; }, true},
        {"Memo without memo", {}, [](Settings& s) { s.addRequiresMemo = true; }, false},
        {"Memo with memo", {.memo = "note"}, [](Settings& s) { s.addRequiresMemo = true; }, true},
        {"128KB at 128",
         {},
         [](Settings& s) { s.addRequires128kbps = s.addReadsBitRate = true; },
         true},
        {"128KB at 160",
         {.kbps = 160},
         [](Settings& s) { s.addRequires128kbps = s.addReadsBitRate = true; },
         false},
        // Values that were not measured are not tested.
        {"128KB unasked", {.kbps = 160}, [](Settings& s) { s.addRequires128kbps = true; }, true},
        {"MinSize unmeasured",
         {.kbps = 32, .frames = 4, .exactSize = 999},
         [](Settings& s) { s.addMinSizeKb = 1, s.addReadsLengthAndSize = false; },
         true},
        // A memo is detected with addReadsMemo only.
        {"Memo not looked for",
         {.memo = "note"},
         [](Settings& s) { s.addRequiresMemo = true, s.addReadsMemo = false; },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ws = Workspace{};
        // The settings go into a new workspace, so no filter from an earlier case is still active.
        c.configure(ws.settings);
        const std::string path = WriteSong(dir.File("song.mp3"), c.song);
        EXPECT_EQ(Add(path), c.added);
        // An added song stands beside the empty row, which makes two. A refused one leaves the
        // empty row alone.
        EXPECT_EQ(ws.table.DataRowCount(), c.added ? 2 : 1);
    }
}

// The row's tag and memo bits come from one shared read of the file; they must say what the tag
// and memo detectors say, tag fields included, on the files where their windows matter.
TEST_F(AddFileTest, TagAndMemoBitsAgreeWithTheDetectors) {
    const std::string audio = testing::SongBytes({.frames = 4});
    // A song without frames is nothing but its tag, which can then be put behind any other bytes.
    const std::string tag = testing::SongBytes({.frames = 0, .tagged = true, .tagArtist = "X"});
    // An ID3v1 tag is the last 128 bytes of a file. The added z moves its start to 129 bytes
    // before the end, and cutting the tag to 126 bytes moves it to 126. The last case is a file
    // that consists of the tag alone.
    const std::string cases[] = {
        audio,
        "memo\r\n" + audio + tag,
        testing::Id3v2Tag(std::string(20, 'x')) + audio,
        testing::Id3v2Tag(std::string(20, 'x')) + "memo" + audio,
        // An ID3v2 tag longer than the head that is read first.
        testing::Id3v2Tag(std::string(400, 'x')) + "memo" + audio + tag,
        testing::Id3v2Tag(std::string(400, 'x')) + audio,
        // Marker in the detection window only, then in the reading window only.
        audio + tag + "z",
        audio + tag.substr(0, 126),
        std::string(200, 'm'),
        "memo" + std::string(251, '\xFF'),
        tag,
    };
    int i = 0;
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(i);
        // Each case has a file of its own, and its number is also the one in the trace.
        const std::string path = dir.File("case" + std::to_string(i++) + ".mp3");
        ASSERT_NO_FATAL_FAILURE(AddAloneAndCompareFlags(path, bytes));
        TagFields read;
        ReadId3v1Tag(path, read);
        // The artist that was read counts only where the detector finds a tag. Where the two look
        // at different places, the row must follow the detector and leave the cell empty.
        EXPECT_EQ(Cell(kArtist), DetectId3v1Tag(path) ? read.Artist : "");
    }
}

// The ends read once for the tag, the memo and the measuring: whatever the file's size and
// however far an ID3v2 tag pushes the memo and the audio past them, the row says what the
// detectors and the decoder's own opening of the path say.
TEST_F(AddFileTest, OneReadOfTheEndsServesTagMemoAndMeasuring) {
    const std::string tag = testing::SongBytes({.frames = 0, .tagged = true, .tagArtist = "X"});
    // At 6000 bytes the tag reaches past the part read from the start of the file, so what follows
    // it has to be fetched separately.
    const std::string longId3v2 = testing::Id3v2Tag(std::string(6000, 'x'));
    // The sizes grow from about 1.4 KB for three frames over some 6.4 KB for fifteen to about 38
    // KB for sixty frames at 192 kbit/s, so the two ends first cover the whole file, then overlap,
    // then leave a gap.
    const std::pair<const char*, std::string> cases[] = {
        {"smaller than one end", "memo\r\n" + testing::SongBytes({.frames = 3}) + tag},
        {"both ends overlap", testing::SongBytes({.frames = 15}) + tag},
        {"ends apart", "memo" + testing::SongBytes({.kbps = 192, .frames = 60}) + tag},
        {"ID3v2 tag longer than the head, memo",
         longId3v2 + "memo" + testing::SongBytes({.frames = 20}) + tag},
        {"ID3v2 tag longer than the head, no memo", longId3v2 + testing::SongBytes({.frames = 5})},
        {"ID3v2 tag only, longer than the head", longId3v2},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        const std::string path = dir.File("song.mp3");
        ASSERT_NO_FATAL_FAILURE(AddAloneAndCompareFlags(path, bytes));
        EXPECT_EQ(Cell(kArtist), DetectId3v1Tag(path) ? "X" : "");
        // The count is taken after the file was added, so that a beep from that step is not
        // mistaken for one from the second decoder, which reports to the same interface.
        const int beeps = ui.beeps;

        // This decoder opens the path by itself and has no part in the shared read, so its length
        // is an independent measure for the time cell.
        Decoder own;
        own.Load();
        own.SetStreamName(path);
        if (own.Open(ui)) {
            EXPECT_EQ(Cell(kTime), MakeTimeCell(static_cast<std::int32_t>(own.LengthMs())));
            EXPECT_NE(own.LengthMs(), 0);
        } else {
            // A file without audio, such as one that is only an ID3v2 tag, must be refused by both
            // ways of opening: the row has no time and the second decoder beeps once.
            EXPECT_EQ(Cell(kTime), "");
            EXPECT_EQ(ui.beeps, beeps + 1);
        }
        // The name stays set after adding, while the length is back at zero.
        EXPECT_EQ(decoder.StreamName(), path);
        EXPECT_EQ(decoder.LengthMs(), 0);  // closed again after adding
    }
}

TEST_F(AddFileTest, UndecodableFileIsAddedWithoutTimeAndTheDecoderBeeps) {
    WriteFileBytes(dir.File("noise.mp3"), std::string(2000, 'x'));
    // The file has 2000 bytes and the minimum is 5 KB, yet it is added: the size is tested only
    // once the file could be measured.
    ws.settings.addMinSizeKb = 5;
    ASSERT_TRUE(Add("noise.mp3"));
    EXPECT_EQ(Cell(kTime), "");
    EXPECT_EQ(ui.beeps, 1);
    EXPECT_EQ(ui.LastStatus(), "No MPEG audio in noise.mp3");
}

TEST_F(AddFileTest, ReadOnlyFileIsReadLikeAnyOther) {
    const std::string path =
        WriteSong(dir.File("locked.mp3"), {.memo = "note", .tagged = true, .tagArtist = "Kinks"});
    // An ordinary user cannot open such a file for writing, so adding must get by with read access
    // for tag, memo and length.
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    ws.settings.addMinSizeKb = 1;
    ASSERT_TRUE(Add(path));
    EXPECT_EQ(Cell(kArtist), "Kinks");
    EXPECT_EQ(ws.table.Flag(1), kPresent | kSelected | kHasMemo | kHasTag);
    EXPECT_TRUE(TimeCellMilliseconds(Cell(kTime)).has_value());
}

TEST_F(AddFileTest, DecoderErrorReachesTheCaller) {
    Decoder unloaded;
    WriteSong(dir.File("song.mp3"));
    // The error is passed on and not turned into a false result, so that a command working through
    // a list can end there.
    EXPECT_THROW(AddFile(ws, ui, unloaded, "song.mp3"), CommandError);
    ws.settings.addReadsLengthAndSize = false;
    // Without length and size to read, the decoder is not needed, and the same unloaded one no
    // longer stands in the way.
    EXPECT_TRUE(AddFile(ws, ui, unloaded, "song.mp3"));
}

// Which containers are read, whether a question is asked and answered, and the beep.
TEST_F(AddFileTest, PlaylistsAndDatabasesMetWhileAdding) {
    // Names in capitals check that the endings are recognised in either case.
    WriteSong(dir.File("SONG.MP3"));
    {
        Workspace other;
        RecordingUi quiet;
        PutRow(other, quiet, 1, {"Db", "Row"}, true, false, false, false);
        ASSERT_TRUE(SaveDatabase(other, quiet, dir.File("DB.QTB")));
    }
    WriteFileBytes(dir.File("LIST.M3U"), "SONG.MP3\r\n");
    WriteFileBytes(dir.File("list.pls"), "[playlist]\r\nNumberOfEntries=1\r\nFile1=SONG.MP3\r\n");

    struct Case {
        const char* file;
        bool autoRead;
        std::optional<bool> answer;  // the question's answer; none when no question is expected
        const char* question;
        int beeps;
        bool read;
    };
    // A database beeps once in each of its cases, even when the answer is no. The playlists do not
    // beep.
    const Case cases[] = {
        {"DB.QTB", true, {}, "", 1, true},
        {"DB.QTB", false, true, "Found a QTB file, DB.QTB. Shall its contents be added? ", 1, true},
        {"DB.QTB", false, false, "Found a QTB file, DB.QTB. Shall its contents be added? ", 1,
         false},
        {"LIST.M3U", true, {}, "", 0, true},
        {"LIST.M3U", false, true, "Found an M3U playlist, LIST.M3U. Shall its contents be added? ",
         0, true},
        {"LIST.M3U", false, false, "Found an M3U playlist, LIST.M3U. Shall its contents be added? ",
         0, false},
        {"list.pls", true, {}, "", 0, true},
        {"list.pls", false, false, "Found a PLS playlist, list.pls. Shall its contents be added? ",
         0, false},
        {"list.pls", false, true, "Found a PLS playlist, list.pls. Shall its contents be added? ",
         0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.autoRead ? " auto" : " ask"));
        ws = Workspace{};
        ws.currentDirectory = dir.path().string();
        ws.settings.addReadsDatabasesWithoutAsking = ws.settings.addReadsM3uWithoutAsking =
            ws.settings.addReadsPlsWithoutAsking = c.autoRead;
        // A new interface drops the beeps and questions of the case before, so the counts below
        // belong to this file alone.
        ui = RecordingUi{};
        // The question is placed relative to the main window: 125 right of 100 and 25 below 200
        // give 225 and 225.
        ui.mainWindow = Placement{100, 200};
        if (c.answer) ui.yesNoAnswers.push_back(*c.answer);

        // The result is false even when the contents were read, because the container itself gets
        // no row.
        EXPECT_FALSE(Add(c.file));
        EXPECT_EQ(ui.beeps, c.beeps);
        if (c.answer) {
            ASSERT_EQ(ui.questions.size(), 1u);
            EXPECT_EQ(ui.questions[0].text, c.question);
            EXPECT_EQ(ui.questions[0].where, (Placement{225, 225}));
        } else {
            EXPECT_TRUE(ui.questions.empty());
        }
        // More than the empty row means that the contents arrived.
        EXPECT_EQ(ws.table.DataRowCount() > 1, c.read);
        // The list guards against containers that include themselves. An entry left in it would
        // keep that file from being read again later.
        EXPECT_TRUE(ws.containersBeingRead.empty());
    }
}

TEST_F(AddFileTest, SelfIncludingPlaylistIsReadOnceAndNestingStops) {
    WriteSong(dir.File("a.mp3"));
    // The playlist names itself once by a relative and once by a full path, and both must be
    // recognised as the file already being read.
    WriteFileBytes(dir.File("self.m3u"), "a.mp3\rself.m3u\r" + dir.File("self.m3u") + "\r");
    EXPECT_FALSE(Add("self.m3u"));
    // One song and the empty row: a second reading would have added a.mp3 again.
    EXPECT_EQ(ws.table.DataRowCount(), 2);

    // A chain of twenty playlists, each naming a song of its own and the next one: the first 16
    // are read.
    ws = Workspace{};
    ws.currentDirectory = dir.path().string();
    // Each playlist lists its song before the next playlist, so the number of songs tells how deep
    // the reading went. The last one names a file that does not exist, but the limit stops the
    // chain before that.
    for (int i = 1; i <= 20; ++i) {
        const std::string n = std::to_string(i);
        WriteSong(dir.File("s" + n + ".mp3"));
        WriteFileBytes(dir.File("chain" + n + ".m3u"),
                       "s" + n + ".mp3\rchain" + std::to_string(i + 1) + ".m3u\r");
    }
    EXPECT_FALSE(Add("chain1.m3u"));
    // Sixteen songs, one from each playlist read, and the empty row.
    EXPECT_EQ(ws.table.DataRowCount(), 16 + 1);
    EXPECT_TRUE(ws.containersBeingRead.empty());
}

TEST_F(AddFileTest, PlaylistAlreadyBeingReadIsNotAskedAbout) {
    WriteFileBytes(dir.File("self.m3u"), "self.m3u\r");
    ws.settings.addReadsM3uWithoutAsking = false;
    // One answer is needed. The other two are spare, so that a wrongly repeated question is
    // answered and then shows up in the count.
    ui.yesNoAnswers = {true, true, true};
    Add("self.m3u");
    EXPECT_EQ(ui.questions.size(), 1u);
}

// A database met while adding is taken whole or skipped whole, with a message naming it; the
// files after it are still added, and the command has not failed.
TEST_F(AddFileTest, DamagedDatabaseMetWhileAddingIsSkipped) {
    WriteSong(dir.File("a.mp3"));
    WriteSong(dir.File("z.mp3"));
    SongTable rows;
    // A new table starts with its empty row. Each turn fills the last row and appends another
    // empty one, which leaves three artists and an empty row, four in all.
    for (const char* artist : {"Db1", "Db2", "Db3"}) {
        rows.SetCell(rows.LastRow(), kArtist, artist);
        rows.Append(SongRow{});
    }
    const std::string good = RenderQtb(rows);
    std::string cutRecord = good;
    // The missing three bytes belong to the last record, so the fault is found in row 4, after
    // three rows have been read intact.
    cutRecord.resize(good.size() - 3);
    std::string lateMarker = good;
    // This change makes the reader look for a fifth row, while the data ends after the fourth.
    lateMarker[261] = 5;
    std::string version = good;
    version[265] = 3;
    const struct {
        const char* what;
        std::string bytes;
        std::string fault;  // none: read
    } cases[] = {
        {"whole", good, ""},
        {"record cut short", cutRecord, "row 4 damaged"},
        {"rows missing", lateMarker, "row 5 header damaged"},
        {"other version", version, "invalid version 3"},
        {"no database", "QTBDX" + good.substr(5), "invalid file format"},
        {"too short", "QTBDB", "invalid file format"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ws = Workspace{};
        ws.settings.addReadsDatabasesWithoutAsking = true;
        ui = RecordingUi{};
        WriteFileBytes(dir.File("m.qtb"), c.bytes);
        // The damaged database stands between two songs, so z.mp3 shows that adding goes on after
        // it. Full paths are used because the new workspace has no current directory set.
        for (const char* name : {"a.mp3", "m.qtb", "z.mp3"}) Add(dir.File(name));
        std::vector<std::string> paths;
        for (int r = 1; r <= ws.table.LastRow(); ++r) paths.emplace_back(ws.table.Cell(r, kPath));
        // Rows from the database and the empty row have no path. Removing them leaves the songs in
        // the order they were added.
        std::erase(paths, "");
        EXPECT_EQ(paths, (std::vector<std::string>{dir.File("a.mp3"), dir.File("z.mp3")}));
        std::vector<std::string> artists;
        for (int r = 1; r <= ws.table.LastRow(); ++r)
            artists.emplace_back(ws.table.Cell(r, kArtist));
        // The middle row stands for the whole database. It must be absent even where the fault
        // lies in a later row, so rows already read may not stay in the table.
        EXPECT_EQ(std::count(artists.begin(), artists.end(), "Db2"), c.fault.empty() ? 1 : 0);
        if (c.fault.empty()) {
            EXPECT_TRUE(ui.messages.empty());
        } else {
            EXPECT_EQ(ui.MessageTexts(),
                      std::vector<std::string>{"Skipped " + dir.File("m.qtb") + ": " + c.fault});
            // The message only informs, in keeping with a command that goes on.
            EXPECT_EQ(ui.messages[0].kind, MessageKind::Information);
        }
        // After a skipped database the cursor must still stand on an existing row and not on one
        // that was taken back.
        EXPECT_TRUE(ws.table.IsDataRow(ws.cursor.row));
    }
}

}  // namespace
}  // namespace trackfold
