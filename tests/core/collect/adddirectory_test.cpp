/*
 * Runs the commands that add a directory tree, a drive or a picked list of files on real files in
 * a temporary directory, and checks the rows, the reported texts and the undo step. A test creates
 * its files, calls a command on the fixture's workspace and reads the table back through helpers
 * that leave out rows without a path. The scripted interface records what was reported and
 * supplies the drive name. Relative names resolve against the workspace's current directory, so
 * the setup points it at the temporary directory before a command runs.
 */
#include "collect/adddirectory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "base/commanderror.h"
#include "base/mountedvolumes.h"
#include "database/databasefile.h"
#include "database/rowprimitives.h"
#include "database/undocommands.h"
#include "recordingui.h"
#include "songfiles.h"
#include "tempdir.h"

namespace trackfold {
namespace {

namespace fs = std::filesystem;
using testing::RecordingUi;
using testing::TempDir;
using testing::WriteFileBytes;
using testing::WriteSong;

// The recording fake with a scripted drive-name prompt.
class DrivePromptUi : public RecordingUi {
  public:
    std::vector<std::string> proposedLabels;
    // No value means that the prompt is cancelled, and this is the state until a test sets a name.
    // The proposed label is recorded in either case.
    std::optional<std::string> driveName;
    std::optional<std::string> AskDriveName(const std::string& label) override {
        proposedLabels.push_back(label);
        return driveName;
    }
};

class AddDirectoryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        decoder.Load();
        ws.currentDirectory = dir.path().string();
    }
    // The rows that name a file, in table order (a re-sort may move the empty row anywhere).
    std::vector<SongRow> FileRows() const {
        std::vector<SongRow> rows;
        // Rows are numbered from 1, and LastRow is itself a valid row.
        for (int r = 1; r <= ws.table.LastRow(); ++r)
            if (!ws.table.Cell(r, kPath).empty()) rows.push_back(ws.table.Row(r));
        return rows;
    }
    std::vector<std::string> Paths() const {
        std::vector<std::string> paths;
        for (const SongRow& row : FileRows()) paths.push_back(row.cells[kPath]);
        return paths;
    }
    int CountRows(Column column, const std::string& text) const {
        int n = 0;
        for (int r = 1; r <= ws.table.LastRow(); ++r) n += ws.table.Cell(r, column) == text;
        return n;
    }
    // A row standing in the table before a command, selected.
    void PutSelectedRow() {
        // Modified is cleared afterwards, so that a test can see whether undo brings back the
        // unmodified state.
        PutRow(ws, ui, 1, {"Earlier", "Row"}, true, true, false, false);
        ws.Modified = false;
    }
    std::string D(const std::string& name) const { return dir.File(name); }

    TempDir dir;
    Workspace ws;
    DrivePromptUi ui;
    Decoder decoder;
};

TEST_F(AddDirectoryTest, WalkIsDepthFirstInBytewiseOrderAndListsHiddenEntries) {
    fs::create_directories(D("a/deep"));
    // All seven files get song bytes, so notes.txt is passed over because of its name and not its
    // content.
    for (const char* name :
         {"b.mp3", "B.mp3", "_c.mp3", ".hidden.mp3", "a/deep/x.mp3", "a/y.mp3", "notes.txt"})
        WriteSong(D(name));
    EXPECT_EQ(AddDirectoryTree(ws, ui, decoder, dir.path().string()), 6);
    // By byte value "." comes before "B", "_", "a" and "b". The directory a is walked at its own
    // place in that order, with deep before y.mp3.
    EXPECT_EQ(Paths(), (std::vector<std::string>{D(".hidden.mp3"), D("B.mp3"), D("_c.mp3"),
                                                 D("a/deep/x.mp3"), D("a/y.mp3"), D("b.mp3")}));
    // Once per entry, directories and the text file included.
    EXPECT_EQ(ui.pendingEventRuns, 9);
}

TEST_F(AddDirectoryTest, LinkedDirectoriesAreWalkedOnceAndLoopsEnd) {
    fs::create_directories(D("music/inner"));
    WriteSong(D("music/inner/song.mp3"));
    // The link leads back up to music, so a walk without a memory of visited directories would not
    // end.
    fs::create_directory_symlink(D("music"), D("music/inner/loop"));
    fs::create_directory_symlink(D("music/inner"), D("alias"));
    fs::create_symlink(D("missing.mp3"), D("dangling.mp3"));
    fs::create_directory(D("closed"));
    WriteSong(D("closed/hidden.mp3"));
    ::chmod(D("closed").c_str(), 0);
    if (::access(D("closed/hidden.mp3").c_str(), F_OK) == 0) {
        // Running as root: an unreadable directory cannot be made; the loop rules still hold.
        ::chmod(D("closed").c_str(), 0755);
        fs::remove_all(D("closed"));
    }
    // The closed directory is passed over without ending the walk. Its permissions are restored at
    // the end so that the temporary directory can be removed.
    EXPECT_EQ(AddDirectoryTree(ws, ui, decoder, dir.path().string()), 1);
    // In sorted order alias comes before music, so the inner directory is entered through the link
    // and the song carries that path. When the walk reaches the same directory under its real
    // name, it is already known.
    EXPECT_EQ(Paths(), std::vector<std::string>{D("alias/song.mp3")});
    ::chmod(D("closed").c_str(), 0755);
}

TEST_F(AddDirectoryTest, PlaylistInTheWalkResolvesEntriesAgainstItsOwnDirectory) {
    TempDir elsewhere;
    WriteSong(elsewhere.File("rel.mp3"));
    WriteSong(elsewhere.File("abs.mp3"));
    fs::create_directory(D("walked"));
    WriteSong(D("walked/rel.mp3"));  // beside the playlist: what its entry means
    WriteFileBytes(D("walked/list.m3u"), "rel.mp3\r\n" + elsewhere.File("abs.mp3") + "\r\n");
    // The current directory holds a rel.mp3 too. If the entry were resolved against it, the path
    // of that other file would appear below.
    ws.currentDirectory = elsewhere.path().string();
    // The playlist's own entries count as rows, but not as files the walk added; the walk then
    // meets rel.mp3 again and, within one command, adds it no second time.
    EXPECT_EQ(AddDirectoryTree(ws, ui, decoder, D("walked")), 0);
    EXPECT_EQ(Paths(), (std::vector<std::string>{D("walked/rel.mp3"), elsewhere.File("abs.mp3")}));
}

TEST_F(AddDirectoryTest, AddToDatabaseSelectsExactlyTheNewRowsAndCountsThem) {
    PutSelectedRow();
    WriteSong(D("one.mp3"));
    WriteSong(D("two.mp3"));
    WriteSong(D("three.mp3"));
    WriteFileBytes(D("list.m3u"), "three.mp3\r");
    // The missing file is part of the announced 4 but adds no row. The playlist brings in
    // three.mp3, its single line ended by a lone carriage return.
    AddSelectedListFiles(ws, ui, decoder, dir.path().string(),
                         {"one.mp3", "list.m3u", "missing.mp3", "two.mp3"});

    EXPECT_EQ(ui.statuses, (std::vector<std::string>{"Adding 4 files", ""}));
    // The playlist's row is added but not counted.
    EXPECT_EQ(ui.statusLines, (std::vector<std::pair<int, std::string>>{{5, "1"}, {5, "2"}}));
    // The earlier row, three songs and the empty row make five.
    ASSERT_EQ(ws.table.DataRowCount(), 5);
    for (int r = 1; r <= ws.table.LastRow(); ++r) {
        const bool added = !ws.table.Cell(r, kPath).empty();
        // The earlier row has no path, so this also requires that the command has taken its
        // selection away.
        EXPECT_EQ(ws.table.HasFlag(r, kSelected), added) << r;
    }
    // Both values must be back at zero: one left over would keep the interface busy or stop it
    // from painting.
    EXPECT_EQ(ui.busyDepth, 0);
    EXPECT_EQ(ui.paintSuspension, 0);
    EXPECT_GE(ui.repaints, 1);

    // The whole command, its deselection and sort too, is one change to take back.
    const std::vector<SongRow> added = FileRows();
    ASSERT_TRUE(UndoLastChange(ws, ui));
    EXPECT_EQ(ui.statuses.back(), "Undid add of 3 rows");
    ASSERT_EQ(ws.table.DataRowCount(), 2);
    EXPECT_EQ(ws.table.Cell(1, kArtist), "Earlier");
    // The selection that the command cleared comes back with the undo.
    EXPECT_TRUE(ws.table.HasFlag(1, kSelected));
    EXPECT_FALSE(ws.Modified);
    ASSERT_TRUE(RedoLastChange(ws, ui));
    EXPECT_EQ(FileRows(), added);
}

TEST_F(AddDirectoryTest, AddDirKeepsTheSelectionAndSaysDone) {
    PutSelectedRow();
    fs::create_directory(D("tree"));
    WriteSong(D("tree/Abba - Song.mp3"));
    // The name is relative and ends in a slash, while the status shows the full path without it.
    AddDirectory(ws, ui, decoder, "tree/");
    EXPECT_EQ(ui.statuses, (std::vector<std::string>{"Adding " + D("tree"), "Done"}));
    ASSERT_EQ(ws.table.DataRowCount(), 3);
    // Resorted on the artist: Abba before Earlier.
    std::vector<std::string> selected;
    for (int r = 1; r <= ws.table.LastRow(); ++r)
        if (ws.table.HasFlag(r, kSelected)) selected.emplace_back(ws.table.Cell(r, kArtist));
    EXPECT_EQ(selected, (std::vector<std::string>{"Abba", "Earlier"}));
    EXPECT_EQ(ui.paintSuspension, 0);
}

TEST_F(AddDirectoryTest, AddDriveNamesExactlyTheRowsOfItsWalk) {
    fs::create_directory(D("volume"));
    WriteSong(D("volume/song.mp3"));
    // A database appended during the walk reloads the remembered values; the name still holds.
    {
        Workspace other;
        RecordingUi quiet;
        PutRow(other, quiet, 1, {"Zz", "From db"}, true, false, false, false);
        // In the walk a.qtb sorts before later.mp3 and song.mp3, so both songs are added after the
        // database has been loaded.
        ASSERT_TRUE(SaveDatabase(other, quiet, D("volume/a.qtb")));
    }
    WriteSong(D("volume/later.mp3"));

    ui.driveName = "CD1";
    AddDriveAskingItsName(ws, ui, decoder, D("volume"));
    // A directory that is no mount point has no label to propose.
    EXPECT_EQ(ui.proposedLabels, std::vector<std::string>{""});
    EXPECT_EQ(ui.statuses.front(), "Adding " + D("volume") + " ...");
    EXPECT_EQ(ui.LastStatus(), "Done");
    // Only the two songs get the name. The row from the database keeps its own empty drive cell.
    EXPECT_EQ(CountRows(kDrive, "CD1"), 2);
    EXPECT_EQ(CountRows(kArtist, "Zz"), 1);
    // The name holds for this walk alone and must not stay behind as the remembered value.
    EXPECT_EQ(ws.RememberedValues[kDrive], "");

    // Later additions take the remembered value again; cancelling the prompt adds nothing.
    AddDirectory(ws, ui, decoder, D("volume"));
    EXPECT_EQ(CountRows(kDrive, "CD1"), 2);
    // Two songs from each walk. The second pair has no drive name, which is why the count of CD1
    // stays at 2.
    EXPECT_EQ(FileRows().size(), 4u);
    const int rows = ws.table.DataRowCount();
    ui.driveName.reset();
    ui.statuses.clear();
    AddDriveAskingItsName(ws, ui, decoder, D("volume"));
    EXPECT_EQ(ws.table.DataRowCount(), rows);
    EXPECT_TRUE(ui.statuses.empty());
}

TEST_F(AddDirectoryTest, RememberedDriveOfTheCurrentRowGoesToFilesFromTheList) {
    PutRow(ws, ui, 1, {"A", "B", "", "CD1"}, true, false, false, false);
    ws.rememberToggles[kDrive] = true;
    // The test sets no remembered value itself: with the toggle on, loading the current row is
    // what passes its CD1 on to the added file.
    LoadCurrentRow(ws, ui);
    WriteSong(D("song.mp3"));
    AddSelectedListFiles(ws, ui, decoder, dir.path().string(), {"song.mp3"});
    ASSERT_EQ(FileRows().size(), 1u);
    EXPECT_EQ(FileRows()[0].cells[kDrive], "CD1");
}

TEST_F(AddDirectoryTest, AddDriveDoesNotEnterOtherFileSystems) {
    struct stat here {
    }, shm{};
    // The check compares device numbers, so it needs a directory whose number differs from that of
    // the temporary directory.
    if (::stat(dir.path().c_str(), &here) != 0 || ::stat("/dev/shm", &shm) != 0 ||
        here.st_dev == shm.st_dev)
        GTEST_SKIP() << "needs /dev/shm on a file system of its own";
    // The process id keeps test programs that run at the same time out of each other's directory.
    const fs::path other = fs::path("/dev/shm") / ("trackfold-xdev-" + std::to_string(::getpid()));
    fs::create_directory(other);
    WriteSong((other / "far.mp3").string());
    fs::create_directory_symlink(other, D("mounted"));
    WriteSong(D("near.mp3"));

    ui.driveName = "USB";
    AddDriveAskingItsName(ws, ui, decoder, dir.path().string());
    EXPECT_EQ(Paths(), std::vector<std::string>{D("near.mp3")});
    AddDirectory(ws, ui, decoder, dir.path().string());
    // AddDirectory has no such limit: near.mp3 from the first command, then far.mp3 and near.mp3
    // from this one.
    EXPECT_EQ(FileRows().size(), 3u);
    // This directory lies outside the temporary one, so the test has to remove it itself.
    fs::remove_all(other);
}

TEST_F(AddDirectoryTest, DecoderErrorEndsTheCommandKeepingEarlierRows) {
    Decoder unloaded;
    {
        Workspace other;
        RecordingUi quiet;
        PutRow(other, quiet, 1, {"Db", "Row"}, true, false, false, false);
        ASSERT_TRUE(SaveDatabase(other, quiet, D("a.qtb")));
    }
    WriteSong(D("b.mp3"));
    WriteSong(D("c.mp3"));
    // Reading the database needs no decoder, so its row is in the table when b.mp3 fails. A single
    // message shows that c.mp3 was not tried after that.
    AddSelectedListFiles(ws, ui, unloaded, dir.path().string(), {"a.qtb", "b.mp3", "c.mp3"});
    EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{"MPEG library not loaded"});
    EXPECT_EQ(CountRows(kArtist, "Db"), 1);
    EXPECT_TRUE(FileRows().empty());
    EXPECT_EQ(ui.busyDepth, 0);
    EXPECT_EQ(ui.paintSuspension, 0);
    // The error must clear this too, or each later command would be turned away.
    EXPECT_FALSE(ws.commandRunning);
}

TEST_F(AddDirectoryTest, NoCommandStartsWhileAnotherRuns) {
    WriteSong(D("song.mp3"));
    ws.commandRunning = true;
    AddSelectedListFiles(ws, ui, decoder, dir.path().string(), {"song.mp3"});
    AddDirectory(ws, ui, decoder, dir.path().string());
    ui.driveName = "X";
    AddDriveAskingItsName(ws, ui, decoder, dir.path().string());
    // The one row is the empty row of a fresh table.
    EXPECT_EQ(ws.table.DataRowCount(), 1);
    EXPECT_TRUE(ui.statuses.empty());
}

TEST(VolumeLabelTest, LinkNamesDecodeTheirEscapes) {
    EXPECT_EQ(DecodeLabelLinkName("My\\x20Disk"), "My Disk");
    EXPECT_EQ(DecodeLabelLinkName("a\\x2fb"), "a/b");
    // An escape needs two hexadecimal digits, so the cut-off one stays as it is written.
    EXPECT_EQ(DecodeLabelLinkName("odd\\x2"), "odd\\x2");
    EXPECT_EQ(VolumeLabel("/no/such/mount"), "");
}

}  // namespace
}  // namespace trackfold
