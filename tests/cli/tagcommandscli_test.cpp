/*
 * Runs the tag and memo commands against a saved database and the song files its rows name. A test
 * writes the files, saves rows with chosen flags, calls Cli, then checks the exit status, the
 * printed text, the files' bytes and the stored flags. Commands share state only through the
 * database and the songs on disk, so a select decides which rows the next command works on and the
 * order of calls within a test matters.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cliapp.h"
#include "clirun.h"
#include "database/databasefile.h"
#include "formats/id3v1.h"
#include "tagcommandsfixture.h"

namespace trackfold {
namespace {

using testing::CliRun;

using testing::Audio;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::MakeReadOnly;
using testing::MemoBlock;
using testing::ReadFileBytes;
using testing::RowFor;
using testing::SetRows;
using testing::TempDir;
using testing::WriteFileBytes;

class RowFileCli : public ::testing::Test {
  protected:
    // The options go in front of the command. "--sort none" goes with tests that rely on row
    // order, such as those that expect the first row to be written.
    CliRun Cli(std::vector<std::string> args) {
        args.insert(args.begin(), {"--db", db_, "--sort", "none", "--settings", settings_});
        return testing::RunCliCapturing(args);
    }

    // Overwrites the database at db_. The ASSERT leaves only this helper, so after a failed save
    // the calling test still runs on.
    void SaveRows(const std::vector<SongRow>& rows) {
        Workspace ws;
        testing::RecordingUi ui;
        SetRows(ws, rows);
        ASSERT_TRUE(SaveDatabase(ws, ui, db_));
    }

    // Loads the database into a fresh workspace, so it sees what a command saved. Rows count from
    // 1. EXPECT is used because ASSERT cannot stand in a function that returns a value.
    std::vector<std::uint8_t> StoredFlags() {
        Workspace ws;
        testing::RecordingUi ui;
        EXPECT_TRUE(LoadDatabase(ws, ui, db_, true));
        std::vector<std::uint8_t> flags;
        for (int row = 1; row <= ws.table.LastRow(); ++row) flags.push_back(ws.table.Flag(row));
        return flags;
    }

    // Derives the artist from the title, so "Two" must come back from a tag as "Artist of Two".
    // Two tag fields stay empty because no cell is set for them here.
    static SongRow Song(const std::string& path, const std::string& title, std::uint8_t flag) {
        SongRow row = RowFor(path, flag);
        row.cells[kArtist] = "Artist of " + title;
        row.cells[kSongname] = title;
        row.cells[kYear] = "2001";
        row.cells[kMusicStyle] = "Rock";
        return row;
    }

    TempDir dir_;
    // Must stay below dir_, since members are initialized in the order of declaration.
    std::string db_ = dir_.File("songs.qtb");
    std::string settings_ = dir_.File("none.ini");
};

TEST_F(RowFileCli, WriteTagsWritesTheSelectedRowsElseTheFirstRow) {
    const std::string one = dir_.File("one.mp3");
    const std::string two = dir_.File("two.mp3");
    const std::string three = dir_.File("three.mp3");
    for (const auto& path : {one, two, three}) WriteFileBytes(path, Audio());
    SaveRows({Song(one, "One", 0), Song(two, "Two", kSelected), Song(three, "Three", kSelected)});

    const CliRun saved = Cli({"write-tags"});
    EXPECT_EQ(saved.status, 0) << saved.err;
    EXPECT_EQ(saved.out, "written 2, skipped 0\n");
    TagFields fields;
    EXPECT_FALSE(ReadId3v1Tag(one, fields));
    ASSERT_TRUE(ReadId3v1Tag(two, fields));
    EXPECT_EQ(fields, (TagFields{"Two", "Artist of Two", "", "", "2001", "Rock"}));
    ASSERT_TRUE(ReadId3v1Tag(three, fields));
    EXPECT_EQ(fields.Songname, "Three");

    // The rows still say untagged: only a refresh reads the files again.
    const CliRun investigated = Cli({"select", "tags"});
    EXPECT_EQ(investigated.status, 0);
    EXPECT_EQ(investigated.out,
              "Of 3 files, 0 had Id3 tags.\nThe files with ID3 tags are now selected.\n");
    // The select dropped the old selection and matched nothing, so the commands below fall back to
    // the first row, one.mp3.
    EXPECT_THAT(StoredFlags(), ElementsAre(0, 0, 0));

    // Scripts written for the older spelling keep working.
    EXPECT_EQ(Cli({"tags", "save"}).status, 0);
    ASSERT_TRUE(ReadId3v1Tag(one, fields));
    EXPECT_EQ(fields.Songname, "One");

    // Still nothing is selected: one.mp3 loses its tag and two.mp3 keeps the one written above.
    EXPECT_EQ(Cli({"remove-tags"}).status, 0);
    EXPECT_FALSE(ReadId3v1Tag(one, fields));
    EXPECT_TRUE(ReadId3v1Tag(two, fields));
}

// Files passed over are counted, and with -v each is named with its reason.
TEST_F(RowFileCli, WriteTagsCountsTheFilesItPassesOver) {
    const std::string song = dir_.File("song.mp3");
    const std::string notes = dir_.File("notes.txt");
    WriteFileBytes(song, Audio());
    WriteFileBytes(notes, "notes");
    // notes.txt exists and gone.mp3 does not, so the two skips have different reasons. Neither
    // makes the exit status fail.
    SaveRows({Song(song, "One", kSelected), Song(notes, "Two", kSelected),
              Song(dir_.File("gone.mp3"), "Three", kSelected)});
    const CliRun saved = Cli({"-v", "write-tags"});
    EXPECT_EQ(saved.status, 0) << saved.err;
    EXPECT_EQ(saved.out, "written 1, skipped 2\n");
    EXPECT_THAT(saved.err, HasSubstr("Skipped " + notes + ": not a song file\n"));
    EXPECT_THAT(saved.err, HasSubstr("Skipped " + dir_.File("gone.mp3") + ": no such file\n"));
    EXPECT_EQ(ReadFileBytes(notes), "notes");
}

TEST_F(RowFileCli, ReadOnlyFilesFailTheRun) {
    const std::string song = dir_.File("song.mp3");
    WriteFileBytes(song, Audio());
    MakeReadOnly(song);
    // Unselected, so the song is reached as the first row and the message names it.
    SaveRows({Song(song, "One", 0)});

    const CliRun current = Cli({"write-tags"});
    EXPECT_EQ(current.status, 1);
    EXPECT_THAT(current.err, HasSubstr("File " + song + " is READ ONLY!"));
    EXPECT_EQ(ReadFileBytes(song), Audio());

    // Only the database is rewritten; the song stays read-only. With the row selected, the
    // expected message gives a count of files.
    SaveRows({Song(song, "One", kSelected)});
    const CliRun selected = Cli({"memos", "save", "--text", "memo"});
    EXPECT_EQ(selected.status, 1);
    EXPECT_THAT(selected.err, HasSubstr("Error! 1 files were Read Only"));
    EXPECT_EQ(ReadFileBytes(song), Audio());
}

TEST_F(RowFileCli, MemosSaveAndRemoveAndSelectMemos) {
    const std::string song = dir_.File("song.mp3");
    WriteFileBytes(song, Audio());
    // The memo flag is set by hand although the file holds no memo yet: select goes by the stored
    // flags, not by the files.
    SaveRows({Song(song, "One", kHasMemo), Song("", "Two", kSelected)});

    EXPECT_EQ(Cli({"select", "memos"}).out,
              "Of 2 files, 1 had memos.\nThe files with memos are now selected.\n");
    EXPECT_THAT(StoredFlags(), ElementsAre(kHasMemo | kSelected, 0));

    const CliRun saved = Cli({"memos", "save", "--text", "first\nsecond"});
    EXPECT_EQ(saved.status, 0) << saved.err;
    // The memo goes in front of the audio, one entry for each line of the text.
    EXPECT_EQ(ReadFileBytes(song), MemoBlock({"first", "second"}) + Audio());

    // A refused text gives status 1 and leaves the earlier memo in place.
    const CliRun refused = Cli({"memos", "save", "--text", "x\xFF"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(ReadFileBytes(song), MemoBlock({"first", "second"}) + Audio());

    EXPECT_EQ(Cli({"memos", "remove"}).status, 0);
    EXPECT_EQ(ReadFileBytes(song), Audio());
    // Wrong usage gives status 2, unlike the 1 of a refused or failed write: here the text is
    // absent, below "tags" is given a word it does not take.
    EXPECT_EQ(Cli({"memos", "save"}).status, 2);
    EXPECT_EQ(Cli({"tags", "write"}).status, 2);
}

}  // namespace
}  // namespace trackfold
