/*
 * Runs the selection commands, the grid's mouse rules, record navigation and the remember toggles
 * on a workspace in memory, with a recording front end that keeps statuses, repaints and cursor
 * moves for checking. The selection is one bit in each row's flag, so commands have to leave the
 * other bits alone. The mouse rules also depend on the cursor, the anchor row and whether Ctrl has
 * just gone down, all kept in the workspace, so the order of key and mouse calls in a test
 * matters.
 */
#include "database/selection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/mouseselection.h"
#include "database/recordnavigation.h"
#include "database/remembertoggles.h"
#include "recordingui.h"

namespace trackfold {
namespace {

using testing::RecordingUi;

// A table of one data row per artist, every flag 0, nothing modified.
Workspace TableOf(const std::vector<std::string>& artists) {
    Workspace ws;
    // The rows must exist before their cells are set. Data rows count from 1, hence the i + 1
    // below.
    ws.table.ResizeDataRows(static_cast<int>(artists.size()));
    for (int i = 0; i < static_cast<int>(artists.size()); ++i)
        ws.table.SetCell(i + 1, kArtist, artists[static_cast<std::size_t>(i)]);
    return ws;
}

// Reads the flags directly and leaves no data row out, so a selected input row would show up here
// as well.
std::vector<int> SelectedRows(const Workspace& ws) {
    std::vector<int> rows;
    for (int row = 1; row < ws.table.RowCount(); ++row)
        if (ws.table.HasFlag(row, kSelected)) rows.push_back(row);
    return rows;
}

std::vector<std::string> Artists(const Workspace& ws) {
    std::vector<std::string> artists;
    for (int row = 1; row < ws.table.RowCount(); ++row)
        artists.emplace_back(ws.table.Cell(row, kArtist));
    return artists;
}

TEST(Selection, MenuCommandsReportAndKeepOtherFlagBits) {
    Workspace ws = TableOf({"A", "B", "C"});
    ws.table.SetFlag(1, kPresent);
    ws.table.SetFlag(2, kSelected | kHasTag);
    RecordingUi ui;

    // Row 1 gains the bit, row 2 loses it and row 3 gains it. The status counts every row turned
    // over, including the one deselected, which makes three.
    InvertSelection(ws, ui);
    EXPECT_EQ(ws.table.Flag(1), kPresent | kSelected);
    EXPECT_EQ(ws.table.Flag(2), kHasTag);
    EXPECT_EQ(SelectedRows(ws), (std::vector<int>{1, 3}));

    SelectAll(ws, ui);
    EXPECT_EQ(SelectedRows(ws), (std::vector<int>{1, 2, 3}));
    SelectNone(ws, ui);
    EXPECT_TRUE(SelectedRows(ws).empty());
    EXPECT_EQ(ws.table.Flag(1), kPresent);

    EXPECT_EQ(ui.statuses,
              (std::vector<std::string>{"3 inverted!", "3 rows selected!", "None selected!"}));
    EXPECT_EQ(ui.repaints, 3);
    // Selecting changes flags but not the songs, so it does not mark the table as modified.
    EXPECT_FALSE(ws.Modified);
}

TEST(Selection, KeyFormsAreSilentAndTheInputRowIsNeverCountedNorSelected) {
    Workspace ws;
    RecordingUi ui;
    // The silent form drops only the status text; each of the three calls still repaints.
    SelectAll(ws, ui, SelectionReport::kSilent);
    InvertSelection(ws, ui, SelectionReport::kSilent);
    SelectNone(ws, ui, SelectionReport::kSilent);
    EXPECT_TRUE(ui.statuses.empty());
    EXPECT_EQ(ui.repaints, 3);

    SelectAll(ws, ui);
    EXPECT_EQ(ui.LastStatus(), "0 rows selected!");
    // Inserting at row 1 pushes the blank input row down to row 2, so the inversion counts one
    // song and leaves row 2 at flag 0.
    ws.table.Insert(1, SongRow{{"A"}, 0});
    InvertSelection(ws, ui);
    EXPECT_EQ(ui.LastStatus(), "1 inverted!");
    EXPECT_EQ(ws.table.Flag(1), kSelected);
    EXPECT_EQ(ws.table.Flag(2), 0);
    // Selected by the mouse, it still stays when the selected rows go.
    ws.table.SetFlag(2, kSelected);
    // Only the song is removed and counted. The input row stays although its bit is set, and moves
    // up to row 1.
    EXPECT_EQ(DeleteSelected(ws, ui), 1);
    EXPECT_TRUE(ws.table.IsInputRow(1));
}

TEST(Selection, DeleteSelectedRemovesThemAndKeepsTheCursorInside) {
    Workspace ws = TableOf({"A", "B", "C", "D"});
    for (int row : {1, 3, 4}) ws.table.SetFlag(row, kSelected);
    ws.table.SetFlag(2, kPresent);
    // The cursor starts on a row that will be deleted and lies beyond the new end. With one row
    // left, row 4 has to become row 1, while the column stays.
    ws.cursor = {4, kAlbum};
    RecordingUi ui;

    EXPECT_EQ(DeleteSelected(ws, ui), 3);
    EXPECT_EQ(Artists(ws), std::vector<std::string>{"B"});
    EXPECT_EQ(ws.table.Flag(1), kPresent);
    EXPECT_TRUE(ws.Modified);
    EXPECT_EQ(ws.cursor.row, 1);
    EXPECT_EQ(ws.cursor.column, kAlbum);
    EXPECT_EQ(ui.statuses, std::vector<std::string>{"3 deleted!"});
    EXPECT_EQ(ui.repaints, 1);
}

TEST(Selection, DeleteSelectedWithEveryRowSelectedLeavesTheEmptyTable) {
    Workspace ws = TableOf({"A", "B"});
    ws.table.SetFlag(1, kSelected | kPresent);
    ws.table.SetFlag(2, kSelected);
    ws.cursor.row = 2;
    RecordingUi ui;

    EXPECT_EQ(DeleteSelected(ws, ui), 2);
    // The table does not shrink to nothing: one blank data row remains with flag 0, and the title
    // row makes the count 2.
    EXPECT_EQ(ws.table.RowCount(), 2);
    EXPECT_EQ(ws.table.Row(1), SongRow{});
    EXPECT_EQ(ws.cursor.row, 1);
    EXPECT_EQ(ui.LastStatus(), "2 deleted!");

    // Nothing selected now: nothing goes and the table is not marked changed.
    ws.Modified = false;
    // The flag was reset just before, so a delete that removes nothing would be caught if it set
    // it again. The status is still reported.
    EXPECT_EQ(DeleteSelected(ws, ui), 0);
    EXPECT_FALSE(ws.Modified);
    EXPECT_EQ(ui.LastStatus(), "0 deleted!");
}

TEST(Selection, SelectWithSameReplacesTheSelectionByExactText) {
    Workspace ws = TableOf({"Abba", "abba", "Abba", "Abba "});
    ws.table.SetFlag(2, kSelected);
    // The row comes from the cursor but the column from the argument, so the cursor's own column
    // has no effect on the match.
    ws.cursor = {3, kSongname};
    RecordingUi ui;

    ASSERT_TRUE(SelectWithSame(ws, ui, kArtist));
    // Case and trailing spaces count, so "abba" and "Abba " stay out. Row 2 was selected before
    // and is dropped, because the new selection replaces the old one.
    EXPECT_EQ(SelectedRows(ws), (std::vector<int>{1, 3}));
    EXPECT_EQ(ui.repaints, 1);
    EXPECT_TRUE(ui.statuses.empty());

    // An empty Album matches every other empty Album.
    ws.table.SetCell(4, kAlbum, "Gold");
    ws.cursor.row = 2;
    ASSERT_TRUE(SelectWithSame(ws, ui, kAlbum));
    EXPECT_EQ(SelectedRows(ws), (std::vector<int>{1, 2, 3}));

    // For this column the call returns false and must leave the earlier selection as it was.
    EXPECT_FALSE(SelectWithSame(ws, ui, kPath));
    EXPECT_EQ(SelectedRows(ws), (std::vector<int>{1, 2, 3}));
}

class MouseSelection : public ::testing::Test {
  protected:
    Workspace ws = TableOf({"1", "2", "3", "4", "5", "6", "7", "8"});
    RecordingUi ui;

    // The grid has moved its cursor to the pressed row (if any) before the rules run.
    void Press(int row, bool ctrl = false, bool shift = false, bool right = false) {
        // A row of 0 or below leaves the cursor alone, as for a press on the title row or below
        // the last row.
        if (row > 0) ws.cursor.row = row;
        GridSelectionPress(ws, ui, GridPress{row, ctrl, shift, right, false});
    }
};

TEST_F(MouseSelection, ShiftClickSelectsTheRangeEitherWayAndKeepsEarlierOnes) {
    Press(3);
    ws.table.SetFlag(8, kSelected);
    // The plain press on 3 set the anchor, so this takes rows 1 to 3. Row 8, selected separately,
    // survives, and the anchor moves to the row just pressed.
    Press(1, false, true);  // above the anchor
    EXPECT_EQ(SelectedRows(ws), (std::vector<int>{1, 2, 3, 8}));
    EXPECT_EQ(ws.selection.anchorRow, 1);

    Press(2);
    // Set again because the plain press on row 2 cleared the whole selection.
    ws.table.SetFlag(8, kSelected);
    Press(5, false, true);
    EXPECT_EQ(SelectedRows(ws), (std::vector<int>{2, 3, 4, 5, 8}));
    EXPECT_EQ(ws.selection.anchorRow, 5);
}

TEST_F(MouseSelection, FirstCtrlClickAlsoSelectsTheRowTheCursorCameFrom) {
    Press(3);
    // The key press arms the rule, so it has to come before the click. The click then selects both
    // row 3, where the cursor was, and row 7.
    NoteGridKeyPress(ws, GridKey::kOther, true);  // Ctrl goes down
    Press(7, true);
    EXPECT_EQ(SelectedRows(ws), (std::vector<int>{3, 7}));
    EXPECT_EQ(ui.cellEditorCloses, 1);

    // Ctrl stays down (its key repeats): only the clicked rows toggle from now on.
    NoteGridKeyPress(ws, GridKey::kOther, true);
    // Had the repeated key armed the rule again, this click would also have acted on row 7, where
    // the cursor was. Instead 5 goes on, and the next click turns 7 off.
    Press(5, true);
    Press(7, true);
    EXPECT_EQ(SelectedRows(ws), (std::vector<int>{3, 5}));

    // After Ctrl is released and pressed again the rule is armed once more.
    NoteGridKeyRelease(ws);
    NoteGridKeyPress(ws, GridKey::kOther, true);
    // The last click was on row 7, so the armed rule selects 7 again together with row 1.
    Press(1, true);
    EXPECT_EQ(SelectedRows(ws), (std::vector<int>{1, 3, 5, 7}));
}

TEST_F(MouseSelection, GridCtrlCommandsDoNotArmTheRule) {
    Press(3);
    for (GridKey key : {GridKey::kInsert, GridKey::kDelete, GridKey::kA, GridKey::kN, GridKey::kI})
        NoteGridKeyPress(ws, key, true);
    NoteGridKeyPress(ws, GridKey::kOther, false);
    // Neither the Ctrl commands nor a key without Ctrl armed the rule, so row 3, where the cursor
    // was, stays unselected.
    Press(7, true);
    EXPECT_EQ(SelectedRows(ws), std::vector<int>{7});
}

TEST_F(MouseSelection, PlainLeftClickDeselectsButRightClickAndTitleRowDoNot) {
    for (int row : {2, 4}) ws.table.SetFlag(row, kSelected);
    Press(4, false, false, true);
    EXPECT_EQ(SelectedRows(ws), (std::vector<int>{2, 4}));
    GridSelectionPress(ws, ui, GridPress{0, false, false, false, true});
    EXPECT_EQ(SelectedRows(ws), (std::vector<int>{2, 4}));

    Press(-1);  // below the last row, the cursor stays where it was
    EXPECT_TRUE(SelectedRows(ws).empty());
    // One repaint for each of the three presses, including the two that left the selection
    // unchanged.
    EXPECT_EQ(ui.repaints, 3);
}

TEST(RecordNavigation, MovesWithinTheTableAndAlwaysReports) {
    struct Case {
        int from;
        RecordMove move;
        int to;
        const char* status;
    };
    const Case cases[] = {
        {3, RecordMove::kFirst, 1, "Moved to first record"},
        {1, RecordMove::kPrior, 1, "Moved to prior record"},
        {3, RecordMove::kPrior, 2, "Moved to prior record"},
        {3, RecordMove::kNext, 4, "Moved to next record"},
        {4, RecordMove::kNext, 4, "Moved to next record"},
        {2, RecordMove::kLast, 4, "Moved to last record"},
    };
    for (const Case& c : cases) {
        Workspace ws = TableOf({"A", "B", "C", "D"});
        ws.cursor = {c.from, kYear};
        RecordingUi ui;
        // At either end the row stays put, yet the status and one cursor move are still reported.
        MoveToRecord(ws, ui, c.move);
        EXPECT_EQ(ws.cursor.row, c.to) << c.status << " from " << c.from;
        EXPECT_EQ(ws.cursor.column, kYear);
        EXPECT_EQ(ui.statuses, std::vector<std::string>{c.status});
        EXPECT_EQ(ui.cursorMoves, 1);
        EXPECT_TRUE(ui.fieldTexts.empty());
    }
}

TEST(RememberToggles, FlipAndTellTheFrontEnd) {
    Workspace ws;
    RecordingUi ui;
    EXPECT_TRUE(FlipRememberToggle(ws, ui, kDrive));
    EXPECT_TRUE(ws.rememberToggles[kDrive]);
    EXPECT_FALSE(FlipRememberToggle(ws, ui, kDrive));
    EXPECT_FALSE(ws.rememberToggles[kDrive]);
    // This column has no toggle to flip: the result is false and the front end hears nothing, so
    // the list below holds just the two changes for the other column.
    EXPECT_FALSE(FlipRememberToggle(ws, ui, kPath));
    EXPECT_EQ(ui.rememberToggleChanges,
              (std::vector<std::pair<int, bool>>{{kDrive, true}, {kDrive, false}}));
}

}  // namespace
}  // namespace trackfold
