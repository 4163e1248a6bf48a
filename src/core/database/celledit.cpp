#include "database/celledit.h"

#include "database/changerecording.h"
#include "database/textsasread.h"

namespace trackfold {

void EditCell(Workspace& ws, int row, Column column, std::string text, CellEditKind kind) {
    if (!ws.table.IsDataRow(row)) return;
    KeepTextsBeforeEdit(ws, row, column);
    if (kind == CellEditKind::Typing) {
        // The step of the keys typed before already holds the text the cell had before them.
        if (auto* typed = dynamic_cast<CellTextsStep*>(ws.undo.Newest());
            typed && typed->IsCell(row, column)) {
            ws.table.SetCell(row, column, text);
            ws.Modified = true;
            typed->SetViewAfter(ws);
            return;
        }
    }
    CellTextsRecording recording(ws);
    recording.Keep(ws.table, row, column);
    ws.table.SetCell(row, column, text);
    ws.Modified = true;
    recording.Record(ws, "edit of " + ColumnTitle(column) + " in row " + std::to_string(row));
}

}  // namespace trackfold
