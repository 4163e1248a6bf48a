/*
 * Drives the commands that clear, load and save a database, with a recording interface in place of
 * the user. File dialogs take their results from fileAnswers in order, where nullopt means the
 * user cancelled, and each dialog shown is kept in dialogs. The tests then compare the table, the
 * database path, the recent files and the status texts. Every test starts with an empty database
 * path and works in a temporary directory of its own.
 */
#include "database/filecommands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/qtbformat.h"
#include "recordingui.h"
#include "tempdir.h"

namespace trackfold {
namespace {

using testing::ReadFileBytes;
using testing::RecordingUi;
using testing::TempDir;
using testing::WriteFileBytes;

struct FileCommands : ::testing::Test {
    TempDir dir;
    Workspace ws;
    RecordingUi ui;
    std::string saved;  // the bytes of a one-row database
    FileCommands() {
        ws.FirstActivation = false;
        // Differs from the temporary directory, so the move to a dialog's directory can be seen.
        ws.currentDirectory = "/";
        SongTable table;
        table.SetCell(1, kArtist, "Saved");
        saved = RenderQtb(table);
    }
    // Leaves "A" in row 1 and the cursor on an appended blank row 2, so both a cleared table and
    // an untouched one can be told from a loaded one.
    void SomeRows() {
        ws.table.SetCell(1, kArtist, "A");
        ws.table.Append(SongRow{});
        ws.cursor.row = 2;
    }
};

TEST_F(FileCommands, ClearNewEmptiesTheTableAndForgetsTheFile) {
    SomeRows();
    ws.settings.databasePath = "/x.qtb";
    ws.Modified = true;
    ClearNew(ws, ui);
    // Row 0 is counted too, so 2 means a single blank row. The cursor has to leave row 2, which no
    // longer exists.
    EXPECT_EQ(ws.table.RowCount(), 2);
    EXPECT_EQ(ws.table.Row(1), SongRow{});
    EXPECT_EQ(ws.cursor.row, 1);
    EXPECT_EQ(ui.LastStatus(), "All cleared!");
    EXPECT_EQ(ws.settings.databasePath, "");
    // Clearing is not a save: the flag set above must survive it.
    EXPECT_TRUE(ws.Modified);
    EXPECT_EQ(ui.fieldTexts.size(), 1u);
}

TEST_F(FileCommands, LoadAsksAndShiftsTheRecentFilesWhateverTheOutcome) {
    WriteFileBytes(dir.File("a.qtb"), saved);
    ws.settings.recentDatabases = {"/r1", "/r2", "/r3", "/r4", "/r5"};
    ui.fileAnswers = {dir.File("a.qtb"), dir.File("missing.qtb"), dir.File("a.qtb"), std::nullopt};

    EXPECT_TRUE(LoadCommand(ws, ui));
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs[0].title, "Load QTB file...");
    EXPECT_EQ(ui.dialogs[0].filter, "QTB Files|*.qtb;*.QTB|All files|*.*");
    EXPECT_EQ(ws.table.Cell(1, kArtist), "Saved");
    EXPECT_EQ(ws.settings.databasePath, dir.File("a.qtb"));
    EXPECT_EQ(ws.currentDirectory, dir.path().string());  // the dialog's directory is current

    EXPECT_FALSE(LoadCommand(ws, ui));
    EXPECT_EQ(ui.LastStatus(), "Error! File not found...");
    EXPECT_TRUE(LoadCommand(ws, ui));  // the same name again is listed twice
    // Newest first, in five slots: the three answered loads push /r3, /r4 and /r5 out. The missing
    // file keeps its place although its load failed.
    const std::array<std::string, 5> expected = {dir.File("a.qtb"), dir.File("missing.qtb"),
                                                 dir.File("a.qtb"), "/r1", "/r2"};
    EXPECT_EQ(ws.settings.recentDatabases, expected);

    EXPECT_FALSE(LoadCommand(ws, ui));  // cancelled: nothing changes
    EXPECT_EQ(ws.settings.recentDatabases, expected);
    // Captions follow the list's order but show the bare file name.
    EXPECT_EQ(RecentMenuCaptions(ws)[1], "missing.qtb");
}

TEST_F(FileCommands, LoadRecentKeepsTheListsOrder) {
    WriteFileBytes(dir.File("b.qtb"), saved);
    ws.settings.recentDatabases = {"/gone.qtb", dir.File("b.qtb"), "", "", ""};
    const auto before = ws.settings.recentDatabases;
    // The slot counts from 1, so 2 means recentDatabases[1].
    EXPECT_TRUE(LoadRecent(ws, ui, 2));
    EXPECT_EQ(ws.table.Cell(1, kArtist), "Saved");
    EXPECT_EQ(ws.settings.databasePath, dir.File("b.qtb"));

    // Puts "A" over the loaded row, so the failed load below can be seen to leave the table and
    // the path alone.
    SomeRows();
    ui.statuses.clear();
    EXPECT_FALSE(LoadRecent(ws, ui, 1));
    EXPECT_EQ(ui.statuses, std::vector<std::string>{"Error! File not found..."});
    EXPECT_EQ(ws.table.Cell(1, kArtist), "A");
    EXPECT_EQ(ws.settings.databasePath, dir.File("b.qtb"));

    ui.statuses.clear();
    EXPECT_FALSE(LoadRecent(ws, ui, 3));  // an empty slot does nothing
    EXPECT_TRUE(ui.statuses.empty());
    EXPECT_EQ(ws.settings.recentDatabases, before);
    EXPECT_TRUE(ui.dialogs.empty());
}

TEST_F(FileCommands, SaveWithoutAFileAsksForOne) {
    ws.Modified = true;
    // The second answer has no extension, so the dialog's default one is added and the file
    // becomes songs.qtb.
    ui.fileAnswers = {std::nullopt, dir.File("songs")};
    EXPECT_FALSE(SaveCommand(ws, ui));  // cancelled
    EXPECT_TRUE(ws.Modified);
    EXPECT_EQ(ws.settings.databasePath, "");

    EXPECT_TRUE(SaveCommand(ws, ui));
    ASSERT_EQ(ui.dialogs.size(), 2u);
    EXPECT_EQ(ui.dialogs[1].title, "Save as QTB...");
    EXPECT_EQ(ui.dialogs[1].filter, "QTB files|*.QTB|All files|*.*");
    EXPECT_EQ(ui.dialogs[1].defaultExtension, "qtb");
    EXPECT_EQ(ws.settings.databasePath, dir.File("songs.qtb"));
    EXPECT_EQ(ReadFileBytes(dir.File("songs.qtb")), RenderQtb(ws.table));
    EXPECT_FALSE(ws.Modified);

    // Now it has a file: no question, and Recent is never touched by saving.
    ws.table.SetCell(1, kArtist, "changed");
    // The dialog count stays at 2: with a path set, the save goes straight to that file.
    EXPECT_TRUE(SaveCommand(ws, ui));
    EXPECT_EQ(ui.dialogs.size(), 2u);
    EXPECT_EQ(ReadFileBytes(dir.File("songs.qtb")), RenderQtb(ws.table));
    EXPECT_EQ(ws.settings.recentDatabases, (std::array<std::string, 5>{}));
}

TEST_F(FileCommands, SaveAsAlwaysAsks) {
    ws.settings.databasePath = dir.File("first.qtb");
    ui.fileAnswers = {dir.File("second.db"), std::nullopt};
    EXPECT_TRUE(SaveAsCommand(ws, ui));
    EXPECT_EQ(ws.settings.databasePath, dir.File("second.db"));  // it has an extension already
    EXPECT_EQ(ReadFileBytes(dir.File("second.db")), RenderQtb(ws.table));
    // A cancelled dialog keeps the path of the last successful save.
    EXPECT_FALSE(SaveAsCommand(ws, ui));
    EXPECT_EQ(ui.dialogs.size(), 2u);
    EXPECT_EQ(ws.settings.databasePath, dir.File("second.db"));
}

}  // namespace
}  // namespace trackfold
