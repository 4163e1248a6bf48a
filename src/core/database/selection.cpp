/*
 * Sets, clears or flips the kSelected bit of the table's rows and deletes the rows that carry it.
 * Each command opens its recording before the first change, makes its pass, records it under a
 * title and then repaints the grid. SelectAll and InvertSelection go through ForEachShownSong and
 * so follow the row filter, while the other commands walk the whole table.
 */
#include "database/selection.h"

#include <string>
#include <vector>

#include "database/changerecording.h"
#include "database/rowfilter.h"
#include "database/rowprimitives.h"

namespace trackfold {

namespace {

void Report(UserInterface& ui, SelectionReport report, const std::string& text) {
    if (report == SelectionReport::kShowStatus) ui.ShowStatus(text);
}

// Calls `mark` for every song row the grid shows and returns their count. Of a filtered grid
// that is the rows it shows: a following delete must not take rows the user cannot see.
template <typename Mark>
int ForEachShownSong(const Workspace& ws, Mark mark) {
    const int rows = ws.table.CatalogueRowCount();
    if (!ws.rowFilter.active) {
        for (int row = 1; row <= rows; ++row) mark(row);
        return rows;
    }
    // The list is complete before the first mark, so marking cannot alter which rows are visited.
    const std::vector<int> shown = ShownRowsBetween(ws, 1, rows);
    for (int row : shown) mark(row);
    return static_cast<int>(shown.size());
}

}  // namespace

void SelectAll(Workspace& ws, UserInterface& ui, SelectionReport report) {
    FlagsRecording recording(ws);
    const int rows =
        ForEachShownSong(ws, [&ws](int row) { SelectedFlag(ws.table, row, false, true, true); });
    recording.Record(ws, "select all");
    ui.RepaintGrid();
    Report(ui, report, std::to_string(rows) + " rows selected!");
}

void SelectNone(Workspace& ws, UserInterface& ui, SelectionReport report) {
    FlagsRecording recording(ws);
    // Runs to the last data row, so a bit set on the input row or on a row hidden by the filter is
    // cleared as well.
    for (int row = 1; row < ws.table.RowCount(); ++row)
        SelectedFlag(ws.table, row, false, true, false);
    recording.Record(ws, "select none");
    ui.RepaintGrid();
    Report(ui, report, "None selected!");
}

void InvertSelection(Workspace& ws, UserInterface& ui, SelectionReport report) {
    FlagsRecording recording(ws);
    const int rows =
        ForEachShownSong(ws, [&ws](int row) { SelectedFlag(ws.table, row, true, false, false); });
    recording.Record(ws, "invert selection");
    ui.RepaintGrid();
    Report(ui, report, std::to_string(rows) + " inverted!");
}

int DeleteSelected(Workspace& ws, UserInterface& ui) {
    // Comes before the rows are counted and taken, because the removal renumbers those below.
    ui.EndCellEdit();
    // The input row stays, whatever the mouse did to it.
    const int rows = ws.table.CatalogueRowCount();
    RowsRecording recording(ws);
    SongTable::TakenRows taken;
    // The predicate sees each row under its old number, so the limit `rows` holds for the whole
    // pass.
    const int deleted = ws.table.TakeRowsIf(
        [&](int row) { return row <= rows && (ws.table.Flag(row) & kSelected) != 0; }, taken);
    if (deleted > 0) ws.Modified = true;
    // When all rows go, the empty row that remains is row 1, so the cursor still has a data row.
    if (ws.cursor.row > ws.table.LastRow()) ws.cursor.row = ws.table.LastRow();
    recording.RecordRemoved(ws, std::move(taken), "delete of " + RowCountText(deleted));
    ui.RepaintGrid();
    ui.ShowStatus(std::to_string(deleted) + " deleted!");
    return deleted;
}

bool SelectWithSame(Workspace& ws, UserInterface& ui, int column) {
    if (column < 0 || column >= kFieldCount || !ws.table.IsDataRow(ws.cursor.row)) return false;
    const auto same = static_cast<Column>(column);
    // A copy, since a view from Cell holds only until the table is next changed and the loop below
    // changes flags.
    const std::string wanted(ws.table.Cell(ws.cursor.row, same));
    const int rows = ws.table.CatalogueRowCount();
    FlagsRecording recording(ws);
    // Writes the bit for matching and differing rows alike, so no earlier selection survives. With
    // five data rows, the last one empty, `rows` is 4 and row 5 is cleared even when the wanted
    // text is empty.
    for (int row = 1; row < ws.table.RowCount(); ++row)
        SelectedFlag(ws.table, row, false, true, row <= rows && ws.table.Cell(row, same) == wanted);
    recording.Record(ws, "select with the same " + ColumnTitle(column));
    ui.RepaintGrid();
    return true;
}

}  // namespace trackfold
