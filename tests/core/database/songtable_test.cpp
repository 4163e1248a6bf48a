/*
 * Checks the song table by itself and through the workspace commands that edit, select, sort,
 * deduplicate and undo. The short tests pin down the rules the rest relies on: row 0 holds the
 * titles, data rows start at 1, and a table without songs still has one empty data row. Two long
 * tests then apply random changes from a fixed seed. One compares the table after each step with a
 * plain vector of rows, the other compares each undo and redo with a recorded history of states.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "database/bulkedits.h"
#include "database/celledit.h"
#include "database/mouseselection.h"
#include "database/qtbformat.h"
#include "database/rowprimitives.h"
#include "database/selection.h"
#include "database/sorting.h"
#include "database/workspace.h"
#include "recordingui.h"

namespace trackfold {
namespace {

using testing::RecordingUi;

// Leaves the other cells empty, so a test that puts this row has only the artist to look for.
RowCells Cells(const std::string& artist) {
    RowCells cells;
    cells[kArtist] = artist;
    return cells;
}

// The count of 2 is the title row and the one empty data row. Comparing with a default SongRow
// covers the flag as well as the texts.
TEST(SongTable, EmptyTableHasOneEmptyDataRow) {
    SongTable table;
    EXPECT_EQ(table.RowCount(), 2);
    EXPECT_EQ(table.Cell(0, kArtist), "Artist");
    EXPECT_EQ(table.Cell(0, kTime), "Time");
    EXPECT_EQ(table.Row(1), SongRow{});
}

TEST(SongTable, PutRowBeforeTheEmptyRowKeepsItLast) {
    Workspace ws;
    RecordingUi ui;
    // Row 1 is the empty row here. The new row goes in before it, so the count rises from 2 to 3
    // and the empty row moves to row 2.
    PutRow(ws, ui, 1, Cells("A"), true, true, false, true);
    EXPECT_TRUE(ws.Modified);
    ASSERT_EQ(ws.table.RowCount(), 3);
    EXPECT_EQ(ws.table.Cell(1, kArtist), "A");
    EXPECT_EQ(ws.table.Flag(1), kPresent | kSelected | kHasTag);
    EXPECT_EQ(ws.table.Row(2), SongRow{});
}

TEST(SongTable, PutRowAtTitleRowIsReportedAndIgnored) {
    Workspace ws;
    RecordingUi ui;
    // Row 0 is no data row: the call gives a message through the ui and leaves the count at 2,
    // with no row added.
    PutRow(ws, ui, 0, Cells("A"), true, true, true, true);
    EXPECT_EQ(ws.table.RowCount(), 2);
    EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{"Ooooops! E-mail this!!! Error: 1902!"});
}

TEST(SongTable, DeletingRows) {
    Workspace ws;
    RecordingUi ui;
    PutRow(ws, ui, 1, Cells("A"), true, true, false, false);
    // PutRow has set Modified, so it is cleared for the check to show that DeleteRow sets it
    // again.
    ws.Modified = false;
    DeleteRow(ws, 1);  // two data rows: the row goes
    EXPECT_TRUE(ws.Modified);
    EXPECT_EQ(ws.table.RowCount(), 2);
    EXPECT_EQ(ws.table.Row(1), SongRow{});

    ws.table.SetCell(1, kArtist, "B");
    // Text and flag are both set, so the comparison below fails if the deletion clears only one of
    // them.
    ws.table.SetFlag(1, kSelected);
    DeleteRow(ws, 1);  // the only data row becomes the empty row
    EXPECT_EQ(ws.table.RowCount(), 2);
    EXPECT_EQ(ws.table.Row(1), SongRow{});
}

TEST(SongTable, FlagAccessors) {
    SongTable table;
    table.SetFlag(1, kPresent | kSelected);
    // The selected flag is already on, and setting it again keeps 192 (128 + 64), so this call
    // sets and does not toggle. Clearing it then leaves 128, and the tag flag adds 16 to make 144.
    SelectedFlag(table, 1, false, true, true);
    EXPECT_EQ(table.Flag(1), 192);
    SelectedFlag(table, 1, false, true, false);
    EXPECT_EQ(table.Flag(1), 128);
    TagFlag(table, 1, true, false, false);
    EXPECT_EQ(table.Flag(1), 144);
    EXPECT_TRUE(TagFlag(table, 1, false, false, false));
    // With the two arguments before it false, the last one has no effect: the call only reads, and
    // the memo flag is still off.
    EXPECT_FALSE(MemoFlag(table, 1, false, false, true));
    EXPECT_FALSE(SelectedFlag(table, 0, false, false, false));
}

TEST(SongTable, LoadCurrentRowRemembersToggledColumnsAndBeepsAtTheLimit) {
    Workspace ws;
    RecordingUi ui;
    ws.table.SetCell(1, kYear, "1999");
    ws.table.SetCell(1, kArtist, "Abba");
    // Only Artist is toggled, so loading the row remembers "Abba" and leaves the remembered Year
    // empty.
    ws.rememberToggles[kArtist] = true;
    ws.settings.editBoxesFitId3v1 = true;
    // With the edit boxes held to ID3v1 sizes a year has room for 4 characters, so the cursor on
    // "1999" is at the limit and beeps.
    ws.cursor = {1, kYear};
    LoadCurrentRow(ws, ui);
    EXPECT_EQ(ui.beeps, 1);
    EXPECT_EQ(ws.RememberedValues[kArtist], "Abba");
    EXPECT_EQ(ws.RememberedValues[kYear], "");
    ASSERT_EQ(ui.fieldTexts.size(), 1u);
    EXPECT_EQ(ui.fieldTexts[0][kYear], "1999");

    ws.cursor.column = kPath;
    // ID3v1 has no field for a path, so even 400 characters do not beep and the count stays at 1.
    ws.table.SetCell(1, kPath, std::string(400, 'p'));
    LoadCurrentRow(ws, ui);
    EXPECT_EQ(ui.beeps, 1);

    // The row is built from the remembered values and not from the current row, so it has the
    // artist but no year, and its flag is 0.
    InsertRememberedRow(ws, ui);
    EXPECT_EQ(ws.table.Cell(1, kArtist), "Abba");
    EXPECT_EQ(ws.table.Cell(1, kYear), "");
    EXPECT_EQ(ws.table.Flag(1), 0);
}

// The texts share one arena, so edits that grow, shrink, copy a table's own text or remove rows
// must leave every cell as a plain vector of rows would, also after the arena is compacted.
TEST(SongTable, EditsAgreeWithAPlainVectorOfRows) {
    SongTable table;
    // Row r of the table is model[r - 1]. It starts with one empty row, as the table does.
    std::vector<SongRow> model(1);
    auto expectSame = [&](int step) {
        ASSERT_EQ(table.DataRowCount(), static_cast<int>(model.size())) << step;
        for (int r = 1; r <= table.LastRow(); ++r)
            ASSERT_EQ(table.Row(r), model[static_cast<std::size_t>(r - 1)]) << step << " " << r;
        EXPECT_EQ(table.Cell(0, kArtist), "Artist") << step;
    };
    // The fixed seed makes each run the same, so a failing step number can be reached again.
    std::mt19937 random(7);
    // Gives 0 to n - 1. n must not be 0, as the remainder would then be undefined.
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    for (int step = 0; step < 3000; ++step) {
        const int row = 1 + pick(table.DataRowCount());
        const auto column = static_cast<Column>(pick(kColumnCount));
        // A reference into the model, good only until rows are inserted or erased; the cases that
        // do so do not use it afterwards.
        auto& cell =
            model[static_cast<std::size_t>(row - 1)].cells[static_cast<std::size_t>(column)];
        switch (pick(8)) {
            case 0:
            case 1: {  // grows or shrinks, now and then past 64 KiB; a Time cell mostly of 4 bytes
                // The rare long text has 65530 to 65539 bytes, so lengths on both sides of 65536
                // occur. The usual one has 0 to 39, and half of the Time cells get 0 or 4.
                const int length = column == kTime && pick(2) == 0 ? 4 * pick(2)
                                   : pick(60) == 0                 ? 65530 + pick(10)
                                                                   : pick(40);
                const std::string text(static_cast<std::size_t>(length),
                                       static_cast<char>('a' + pick(26)));
                table.SetCell(row, column, text);
                cell = text;
                break;
            }
            case 2: {  // a part of the cell itself
                // A view into the table's own text: SetCell has to cope with a source that its own
                // writing may move or overwrite.
                const std::string_view own = table.Cell(row, column);
                const std::size_t from =
                    own.empty() ? 0 : static_cast<std::size_t>(pick(static_cast<int>(own.size())));
                table.SetCell(row, column, own.substr(from));
                cell = cell.substr(from);
                break;
            }
            case 3: {  // another row's cell, longer than this one
                const int other = 1 + pick(table.DataRowCount());
                // Here too the source lies in the table, and other may be the same row. Inserted
                // rows have paths of 30 to 59 bytes, often longer than the cell they replace.
                table.SetCell(row, column, table.Cell(other, kPath));
                cell = model[static_cast<std::size_t>(other - 1)].cells[kPath];
                break;
            }
            case 4: {
                SongRow added;
                added.cells[kPath] = std::string(static_cast<std::size_t>(30 + pick(30)), 'p');
                added.flag = static_cast<std::uint8_t>(pick(256));
                table.Insert(row, added);
                // Insert puts the new row before the given one, so the model inserts at row - 1.
                model.insert(model.begin() + (row - 1), added);
                break;
            }
            case 5:
                table.Remove(row);
                // Removing the only data row empties it, so the model must never become an empty
                // vector either.
                if (model.size() == 1)
                    model[0] = SongRow{};
                else
                    model.erase(model.begin() + (row - 1));
                break;
            case 6: {
                const int other = 1 + pick(table.DataRowCount());
                table.SwapRows(row, other);
                std::swap(model[static_cast<std::size_t>(row - 1)],
                          model[static_cast<std::size_t>(other - 1)]);
                // Set after the swap, so that the new flag belongs to the row now standing here;
                // the model takes over the value read back.
                table.SetFlag(row, static_cast<std::uint8_t>(pick(256)));
                model[static_cast<std::size_t>(row - 1)].flag = table.Flag(row);
                break;
            }
            default: {  // every tenth row goes, the rest turn round
                std::vector<SongRow> kept;
                // i counts from 0 and the table's rows from 1, so i % 10 == 3 and (r - 1) % 10 ==
                // 3 both drop rows 4, 14, 24 and so on.
                for (std::size_t i = 0; i < model.size(); ++i)
                    if (i % 10 != 3) kept.push_back(model[i]);
                if (kept.empty()) kept.emplace_back();
                table.RemoveRowsIf([](int r) { return (r - 1) % 10 == 3; });
                std::vector<int> order;
                // Lists the old row numbers from last to first: three rows give 3, 2, 1, which
                // matches copying kept backwards.
                for (int r = table.DataRowCount(); r >= 1; --r) order.push_back(r);
                table.Permute(order);
                model.assign(kept.rbegin(), kept.rend());
                break;
            }
        }
        expectSame(step);
        // A failed ASSERT only leaves the lambda, so the test has to stop itself here, or the
        // later steps would repeat the same difference.
        if (HasFailure()) return;
    }
    table.Clear();
    EXPECT_EQ(table.RowCount(), 2);
    EXPECT_EQ(table.Row(1), SongRow{});
    EXPECT_EQ(table.Cell(0, kTime), "Time");
}

std::vector<SongRow> RowsOf(const SongTable& table) {
    std::vector<SongRow> rows;
    for (int r = 1; r <= table.LastRow(); ++r) rows.push_back(table.Row(r));
    return rows;
}

// Random commands, undos and redos: undoing step k gives back the table of step k - 1 byte for
// byte as the database writer renders it, with its cursor and Modified, and redoing gives step k
// again; every change of the table is a step. The texts come from few letters, so duplicates and
// equal sort keys are common, and some are long, so the arena compacts while rows are out.
TEST(SongTable, UndoAndRedoGiveBackEveryEarlierTable) {
    // One entry for the starting table and one for each step after it. Rows and bytes are the
    // table after the step; the Before and After pairs are what undo and redo of that step must
    // restore around it.
    struct State {
        std::vector<SongRow> rows;
        std::string bytes;
        Cursor cursorBefore, cursorAfter;
        bool modifiedBefore = false, modifiedAfter = false;
        // The sort key and its indicators.
        std::pair<int, SortIndicators> sortBefore, sortAfter;
    };
    auto sortOf = [](const Workspace& w) { return std::pair(w.SortColumn, w.sortIndicators); };
    Workspace ws;
    RecordingUi ui;
    std::mt19937 random(11);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    auto text = [&] {
        // One text in four has 200 to 599 letters. The others have 0 to 3 of a single letter out
        // of three, which makes only 10 different texts.
        const int length = pick(4) == 0 ? 200 + pick(400) : pick(4);
        return std::string(static_cast<std::size_t>(length), static_cast<char>('a' + pick(3)));
    };
    for (int r = 0; r < 40; ++r) {
        RowCells cells;
        for (int c = 0; c < kFieldCount; ++c) cells[static_cast<std::size_t>(c)] = text();
        cells[kPath] = "/m/" + text();
        PutRow(ws, ui, ws.table.LastRow(), cells, pick(2), pick(2), pick(2), pick(2));
    }
    // Filling the table counts as changes too. Dropping them makes the filled table states[0],
    // with nothing to undo below it.
    ws.undo.Clear();
    ws.Modified = false;
    std::vector<State> states{{RowsOf(ws.table), RenderQtb(ws.table), ws.cursor, ws.cursor, false,
                               false, sortOf(ws), sortOf(ws)}};
    // Index of the state the table is in now: at steps can be undone, and the entries after it can
    // be redone.
    std::size_t at = 0;
    auto expectState = [&](const State& state, const Cursor& cursor, bool modified,
                           const std::pair<int, SortIndicators>& sort, int step) {
        ASSERT_EQ(RowsOf(ws.table), state.rows) << step;
        ASSERT_EQ(RenderQtb(ws.table), state.bytes) << step;
        EXPECT_EQ(ws.cursor.row, cursor.row) << step;
        EXPECT_EQ(ws.cursor.column, cursor.column) << step;
        EXPECT_EQ(ws.Modified, modified) << step;
        EXPECT_EQ(ws.SortColumn, sort.first) << step;
        EXPECT_EQ(ws.sortIndicators.on, sort.second.on) << step;
    };

    for (int step = 0; step < 20000 && !HasFailure(); ++step) {
        // Now and then a long way back or forth, past compactions of the arena.
        const int run = pick(100) == 0 ? 1 + pick(300) : 1;
        const int choice = pick(20);
        // Stops at state 1 at the lowest, so that one undo is left for the full check below. A run
        // of 300 makes up to 299 undos here, comparing only the bytes, and then the last one.
        for (int undo = 1; undo < run && choice < 4 && at > 1; ++undo) {
            ASSERT_TRUE(ws.undo.Undo(ws)) << step;
            --at;
            ASSERT_EQ(RenderQtb(ws.table), states[at].bytes) << step;
        }
        // The condition at + 2 likewise leaves one redo for the full check.
        for (int redo = 1; redo < run && choice >= 4 && choice < 7 && at + 2 < states.size();
             ++redo) {
            ASSERT_TRUE(ws.undo.Redo(ws)) << step;
            ++at;
            ASSERT_EQ(RenderQtb(ws.table), states[at].bytes) << step;
        }
        // Of 20 choices, 0 to 3 undo, 4 to 6 redo and the rest run a command. At the start of the
        // history an undo falls through to a redo, and with nothing to redo either, to a command.
        if (choice < 4 && at > 0) {
            ASSERT_TRUE(ws.undo.CanUndo()) << step;
            ASSERT_TRUE(ws.undo.Undo(ws)) << step;
            // The table is that of the step before, but cursor, Modified and sort key come from
            // the undone step's own Before values: the cursor moves between commands, so the
            // earlier step's After values may differ.
            expectState(states[at - 1], states[at].cursorBefore, states[at].modifiedBefore,
                        states[at].sortBefore, step);
            --at;
            continue;
        }
        if (choice < 7 && at + 1 < states.size()) {
            ASSERT_TRUE(ws.undo.Redo(ws)) << step;
            ++at;
            expectState(states[at], states[at].cursorAfter, states[at].modifiedAfter,
                        states[at].sortAfter, step);
            continue;
        }
        // Moves the cursor without making a step, so each command starts from a place the history
        // has not yet seen.
        ws.cursor = {1 + pick(ws.table.DataRowCount()), pick(kColumnCount)};
        const Cursor cursorBefore = ws.cursor;
        const bool modifiedBefore = ws.Modified;
        const auto sortBefore = sortOf(ws);
        // Taken before the command, as the change in this count is what tells a new step from
        // none.
        const std::size_t stepsBefore = ws.undo.UndoCount();
        const int row = 1 + pick(ws.table.DataRowCount());
        const int column = pick(kColumnCount);
        bool typing = false;
        switch (pick(14)) {
            case 0:
                EditCell(ws, row, static_cast<Column>(column), text(), CellEditKind::Whole);
                break;
            case 1:  // typing on in the cell of the last change, or in another
                typing = true;
                EditCell(ws, pick(2) ? row : ws.cursor.row, static_cast<Column>(column), text(),
                         CellEditKind::Typing);
                break;
            case 2:
                PutRow(ws, ui, row, {text(), text()}, pick(2), pick(2), false, false);
                break;
            case 3:
                DeleteRow(ws, row);
                break;
            case 4:
                AppendEmptyRow(ws);
                break;
            case 5:
                GridSelectionPress(ws, ui, {row, pick(2) == 0, pick(2) == 0, false, false});
                break;
            case 6:
                InvertSelection(ws, ui);
                break;
            case 7:
                DeleteSelected(ws, ui);
                break;
            case 8:
                ClearFields(ws, column);
                break;
            case 9:
                // Half of the calls use the sort column, so the change also hits the column the
                // rows are ordered by.
                EqualizeWith(ws, ui, pick(2) ? ws.SortColumn : column, text());
                break;
            case 10:
                RemoveDuplicates(ws, ui, pick(3));
                break;
            case 11:
                SortBy(ws, ui, pick(7), true, pick(2));
                break;
            case 12:
                SelectWithSame(ws, ui, pick(kFieldCount));
                break;
            default:
                pick(2) ? SelectAll(ws, ui) : SelectNone(ws, ui);
                break;
        }
        State now{RowsOf(ws.table), RenderQtb(ws.table), cursorBefore, ws.cursor,
                  modifiedBefore,   ws.Modified,         sortBefore,   sortOf(ws)};
        if (ws.undo.UndoCount() == stepsBefore + 1) {
            // A new step ends what could be redone. With at = 5 and 9 states, 6 are kept, the new
            // one makes 7 and at becomes 6.
            states.resize(at + 1);
            states.push_back(std::move(now));
            ++at;
        } else {
            ASSERT_EQ(ws.undo.UndoCount(), stepsBefore) << step;
            if (typing && now.bytes != states[at].bytes) {
                // Typed into the cell of the newest step, which grew by it.
                now.cursorBefore = states[at].cursorBefore;
                now.modifiedBefore = states[at].modifiedBefore;
                now.sortBefore = states[at].sortBefore;
                states[at] = std::move(now);
            } else {
                // A command that added no step must have left the table as it was, or undo could
                // not bring back the change.
                ASSERT_EQ(now.bytes, states[at].bytes) << "a change without a step, " << step;
            }
        }
    }
    // Guards against a run that passes because hardly any command made a step.
    EXPECT_GT(states.size(), 50u);
}

}  // namespace
}  // namespace trackfold
