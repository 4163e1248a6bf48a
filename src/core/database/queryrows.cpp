/*
 * Applies a parsed query to the catalogue's rows, either to replace the selection or to delete,
 * then repaints the grid and reports the count.
 */
#include "database/queryrows.h"

#include <string>

#include "database/rowprimitives.h"

namespace trackfold {

int SelectRowsMatching(Workspace& ws, UserInterface& ui, const Query& query) {
    const int rows = ws.table.CatalogueRowCount();
    int selected = 0;
    for (int row = 1; row < ws.table.RowCount(); ++row) {
        // Rows past the catalogue's count never match, even for the empty query, but are still
        // visited so their flag is rewritten too.
        const bool matches = row <= rows && query.Matches(ws.table, row);
        SelectedFlag(ws.table, row, false, true, matches);
        selected += matches ? 1 : 0;
    }
    ui.RepaintGrid();
    ui.ShowStatus(std::to_string(selected) + " rows selected!");
    return selected;
}

int DeleteRowsMatching(Workspace& ws, UserInterface& ui, const Query& query) {
    ui.EndCellEdit();
    const int rows = ws.table.CatalogueRowCount();
    const int deleted =
        ws.table.RemoveRowsIf([&](int row) { return row <= rows && query.Matches(ws.table, row); });
    if (deleted > 0) ws.Modified = true;
    // With the cursor on row 9 and 6 as the new last row, it moves to 6.
    if (ws.cursor.row > ws.table.LastRow()) ws.cursor.row = ws.table.LastRow();
    ui.RepaintGrid();
    ui.ShowStatus(std::to_string(deleted) + " deleted!");
    return deleted;
}

}  // namespace trackfold
