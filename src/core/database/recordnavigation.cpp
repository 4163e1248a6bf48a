#include "database/recordnavigation.h"

#include "database/rowfilter.h"

namespace trackfold {

void MoveToRecord(Workspace& ws, UserInterface& ui, RecordMove move) {
    const int last = ws.table.LastRow();
    int& row = ws.cursor.row;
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
    // A cursor left outside the table by an earlier change is brought back inside.
    if (row < 1) row = 1;
    if (row > last) row = last;
    ui.CursorMoved();
}

}  // namespace trackfold
