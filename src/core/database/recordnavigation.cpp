#include "database/recordnavigation.h"

#include <algorithm>

#include "database/rowfilter.h"

namespace trackfold {

namespace {

// Of a filtered grid the moves go over the rows it shows: the cursor (and the field boxes with
// it) never rests on a row the user cannot see.
int ShownRecord(const Workspace& ws, RecordMove move) {
    const int count = ShownRowCount(ws);
    const int row = ws.cursor.row;
    if (count == 0) return row;
    // The place of the row, or of the first shown row after it when it is hidden.
    const int place = std::min(ShownPlaceOfDataRow(ws, row), count);
    const bool shown = place < count && DataRowAtShownPlace(ws, place) == row;
    switch (move) {
        case RecordMove::kFirst:
            return DataRowAtShownPlace(ws, 0);
        case RecordMove::kPrior:
            return DataRowAtShownPlace(ws, std::max(place - 1, 0));
        case RecordMove::kNext:
            return DataRowAtShownPlace(ws, std::min(shown ? place + 1 : place, count - 1));
        case RecordMove::kLast:
            return DataRowAtShownPlace(ws, count - 1);
    }
    return row;
}

}  // namespace

void MoveToRecord(Workspace& ws, UserInterface& ui, RecordMove move) {
    const int last = ws.table.LastRow();
    int& row = ws.cursor.row;
    const int shownRow = ws.rowFilter.active ? ShownRecord(ws, move) : row;
    switch (move) {
        case RecordMove::kFirst:
            ui.ShowStatus("Moved to first record");
            row = 1;
            break;
        case RecordMove::kPrior:
            ui.ShowStatus("Moved to prior record");
            if (ws.rowFilter.active) {
                // The row before may be hidden, and a hidden row stands for the next one shown.
                if (const int place = ShownPlaceOfDataRow(ws, row); place > 0)
                    row = DataRowAtShownPlace(ws, place - 1);
            } else if (row - 1 >= 1) {
                --row;
            }
            break;
        case RecordMove::kNext:
            ui.ShowStatus("Moved to next record");
            if (row + 1 <= last) ++row;
            break;
        case RecordMove::kLast:
            ui.ShowStatus("Moved to last record");
            row = last;
            break;
    }
    if (ws.rowFilter.active) row = shownRow;
    // A cursor left outside the table by an earlier change is brought back inside.
    if (row < 1) row = 1;
    if (row > last) row = last;
    ui.CursorMoved();
}

}  // namespace trackfold
