// The history of changes: its commands, its bound, what Modified says after a save, groups.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "database/bulkedits.h"
#include "database/celledit.h"
#include "database/databasefile.h"
#include "database/filecommands.h"
#include "database/rowprimitives.h"
#include "database/undocommands.h"
#include "database/workspace.h"
#include "recordingui.h"
#include "tablerows.h"
#include "tempdir.h"

namespace trackfold {
namespace {

using testing::FillTable;
using testing::RecordingUi;
using testing::TempDir;

std::vector<std::string> Albums(const SongTable& table) {
    std::vector<std::string> albums;
    for (int r = 1; r <= table.LastRow(); ++r) albums.emplace_back(table.Cell(r, kAlbum));
    return albums;
}

TEST(UndoCommands, SayWhatWasTakenAndWhyNot) {
    Workspace ws;
    RecordingUi ui;
    FillTable(ws.table, {{"A", "", "x", kSelected}, {"B", "", "y", kSelected}, {"C", "", "z"}});
    EXPECT_FALSE(UndoLastChange(ws, ui));
    EXPECT_EQ(ui.statuses.back(), "Nothing to undo");

    ClearFields(ws, kAlbum);
    EXPECT_EQ(Albums(ws.table), (std::vector<std::string>{"", "", "z"}));
    ws.cursor = {3, kArtist};
    ws.commandRunning = true;
    EXPECT_FALSE(UndoLastChange(ws, ui));
    EXPECT_EQ(ui.statuses.back(), "Not undone: a command is running");
    ws.commandRunning = false;

    EXPECT_TRUE(UndoLastChange(ws, ui));
    EXPECT_EQ(ui.statuses.back(), "Undid clear of Album in 2 rows");
    EXPECT_EQ(Albums(ws.table), (std::vector<std::string>{"x", "y", "z"}));
    EXPECT_FALSE(ws.Modified);
    EXPECT_EQ(ws.cursor.row, 1);
    // The field boxes show the row the cursor is back on.
    EXPECT_EQ(ui.fieldTexts.back()[kAlbum], "x");

    EXPECT_TRUE(RedoLastChange(ws, ui));
    EXPECT_EQ(ui.statuses.back(), "Redid clear of Album in 2 rows");
    EXPECT_EQ(Albums(ws.table), (std::vector<std::string>{"", "", "z"}));
    EXPECT_TRUE(ws.Modified);
    EXPECT_FALSE(RedoLastChange(ws, ui));
    EXPECT_EQ(ui.statuses.back(), "Nothing to redo");
}

// After a save, Modified says whether the table differs from the saved one, whatever the
// step's own Modified was; New and Load leave nothing to undo.
TEST(UndoHistory, ModifiedFollowsTheSavePointAndLoadAndNewClear) {
    TempDir dir;
    Workspace ws;
    RecordingUi ui;
    ws.currentDirectory = dir.path().string();
    FillTable(ws.table, {{"A", "", "x"}, {"B", "", "y"}});
    EditCell(ws, 1, kAlbum, "one", CellEditKind::Whole);
    ASSERT_TRUE(SaveDatabase(ws, ui, "cat.qtb"));
    EditCell(ws, 2, kAlbum, "two", CellEditKind::Whole);
    ASSERT_TRUE(UndoLastChange(ws, ui));
    EXPECT_FALSE(ws.Modified);
    ASSERT_TRUE(UndoLastChange(ws, ui));
    EXPECT_TRUE(ws.Modified);
    ASSERT_TRUE(RedoLastChange(ws, ui));
    EXPECT_FALSE(ws.Modified);
    // A change now makes the saved table one that no undo reaches.
    ASSERT_TRUE(UndoLastChange(ws, ui));
    EditCell(ws, 2, kAlbum, "three", CellEditKind::Whole);
    ASSERT_TRUE(UndoLastChange(ws, ui));
    EXPECT_TRUE(ws.Modified);

    ASSERT_TRUE(LoadDatabase(ws, ui, "cat.qtb", true));
    EXPECT_FALSE(ws.undo.CanUndo());
    EXPECT_FALSE(ws.undo.CanRedo());
    // The desktop program marks the table changed on any key or click in the grid; back at the
    // loaded table it is unchanged again.
    ws.Modified = true;
    EditCell(ws, 2, kAlbum, "four", CellEditKind::Whole);
    ASSERT_TRUE(UndoLastChange(ws, ui));
    EXPECT_FALSE(ws.Modified);
    ClearNew(ws, ui);
    EXPECT_FALSE(ws.undo.CanUndo());
}

// Keys typed into one field box are one change; the bound forgets the oldest changes, but
// never the newest.
TEST(UndoHistory, TypingIsOneChangeAndTheBoundDropsTheOldest) {
    Workspace ws;
    RecordingUi ui;
    FillTable(ws.table, {{"A", "", "x"}, {"B", "", "y"}});
    for (const char* typed : {"a", "ab", "abc"})
        EditCell(ws, 1, kAlbum, typed, CellEditKind::Typing);
    EditCell(ws, 2, kAlbum, "q", CellEditKind::Typing);
    EXPECT_EQ(ws.undo.UndoCount(), 2u);
    ASSERT_TRUE(UndoLastChange(ws, ui));
    ASSERT_TRUE(UndoLastChange(ws, ui));
    EXPECT_EQ(ui.statuses.back(), "Undid edit of Album in row 1");
    EXPECT_EQ(Albums(ws.table), (std::vector<std::string>{"x", "y"}));

    ws.settings.undoMemoryMB = 0;
    for (int r = 0; r < 3; ++r) PutRow(ws, ui, 1, {"new"}, false, false, false, false);
    EXPECT_EQ(ws.undo.UndoCount(), 1u);
    EXPECT_EQ(ws.undo.UndoDescription(), "insert of row 1");
}

// A step of a group that cannot be undone leaves the whole group done: what was undone before
// it is made again.
TEST(UndoHistory, AGroupIsUndoneWholeOrNotAtAll) {
    class RefusedStep : public UndoStep {
      public:
        std::string Description() const override { return "rename"; }
        Result<void> Undo(Workspace&) override {
            return Failure{FailureCode::ChangedMeanwhile, "Not undone: b.mp3 exists"};
        }
        Result<void> Redo(Workspace&) override { return {}; }
        std::size_t MemoryBytes() const override { return 1; }
    };
    Workspace ws;
    RecordingUi ui;
    FillTable(ws.table, {{"A", "", "x"}});
    {
        UndoGroup group(ws.undo, "rename by tags");
        ws.undo.Record(std::make_unique<RefusedStep>());
        EditCell(ws, 1, kAlbum, "new", CellEditKind::Whole);
    }
    EXPECT_EQ(ws.undo.UndoCount(), 1u);
    EXPECT_FALSE(UndoLastChange(ws, ui));
    EXPECT_EQ(ui.statuses.back(), "Not undone: b.mp3 exists");
    EXPECT_EQ(Albums(ws.table), (std::vector<std::string>{"new"}));
    EXPECT_EQ(ws.undo.UndoDescription(), "rename by tags");
}

// Clearing one column of a million rows keeps that column's texts and little else: not the
// rows, not the table.
TEST(UndoHistory, ClearingAFieldOfAMillionRowsCostsAboutThatFieldsBytes) {
    constexpr int kRows = 1000000;
    Workspace ws;
    RecordingUi ui;
    ws.table.Reserve(kRows);
    std::size_t albumBytes = 0;
    for (int r = 0; r < kRows; ++r) {
        const std::string album = "Album number " + std::to_string(r);
        const std::string path = "/music/some/where/deep/in/the/tree/" + std::to_string(r) + ".mp3";
        albumBytes += album.size();
        ws.table.Append(CellViews{"An artist", "A song name", album, "", "1999", "Rock", "", path,
                                  "\x10\x27\0\0"},
                        kSelected);
    }
    ws.table.Remove(1);
    ClearFields(ws, kAlbum);
    const UndoStep* step = ws.undo.Newest();
    ASSERT_NE(step, nullptr);
    EXPECT_GE(step->MemoryBytes(), albumBytes);
    // Beside the texts, a row number and where the text ends: eight bytes a row.
    EXPECT_LE(step->MemoryBytes(), albumBytes + 9 * std::size_t{kRows});
    EXPECT_LT(step->MemoryBytes(), ws.table.MemoryBytes() / 4);
    ASSERT_TRUE(UndoLastChange(ws, ui));
    EXPECT_EQ(ws.table.Cell(kRows, kAlbum), "Album number " + std::to_string(kRows - 1));
}

}  // namespace
}  // namespace trackfold
