/*
 * Adds, removes and reads single rows of the song table, and reads or changes their flag bits. The
 * functions that add or remove a row open a RowsRecording before they touch the table and hand it
 * the change afterwards. Remembered values are filled from the current row by LoadCurrentRow and
 * come back as a new row through InsertRememberedRow and PutRow.
 */
#include "database/rowprimitives.h"

#include <vector>

#include "base/textencoding.h"
#include "database/changerecording.h"

namespace trackfold {

void PutRow(Workspace& ws, UserInterface& ui, int row, RowCells cells, bool present, bool selected,
            bool hasMemo, bool hasTag) {
    // One past the last row is allowed and appends: with two data rows RowCount() is 3, so 1 to 3
    // pass.
    if (row < 1 || row > ws.table.RowCount()) {
        ui.ShowMessage("Ooooops! E-mail this!!! Error: 1902!", MessageKind::Error);
        return;
    }
    RowsRecording recording(ws);
    ws.Modified = true;
    SongRow newRow;
    newRow.cells = std::move(cells);
    // A present row with a tag gets 128 | 16 = 144.
    newRow.flag = static_cast<std::uint8_t>((present ? kPresent : 0) | (selected ? kSelected : 0) |
                                            (hasMemo ? kHasMemo : 0) | (hasTag ? kHasTag : 0));
    ws.table.Insert(row, std::move(newRow));
    recording.RecordInserted(ws, row, 1, "insert of row " + std::to_string(row));
}

void DeleteRow(Workspace& ws, int row) {
    if (!ws.table.IsDataRow(row)) return;
    RowsRecording recording(ws);
    ws.Modified = true;
    SongTable::TakenRows taken;
    ws.table.TakeRowsIf([&](int r) { return r == row; }, taken);
    // Deleting row 5 of 5 with the cursor on it moves the cursor to 4. The table keeps at least
    // one data row, so the cursor never lands on the title row.
    if (ws.cursor.row > ws.table.LastRow()) ws.cursor.row = ws.table.LastRow();
    recording.RecordRemoved(ws, std::move(taken), "delete of row " + std::to_string(row));
}

void AppendEmptyRow(Workspace& ws) {
    RowsRecording recording(ws);
    // Modified is not set here, unlike in PutRow.
    ws.table.Append(SongRow{});
    recording.RecordInserted(ws, ws.table.LastRow(), 1, "new empty row");
}

void InsertRememberedRow(Workspace& ws, UserInterface& ui) {
    RowCells cells;
    for (int c = 0; c < kFieldCount; ++c) cells[c] = ws.RememberedValues[c];
    PutRow(ws, ui, ws.cursor.row, std::move(cells), false, false, false, false);
}

void LoadCurrentRow(Workspace& ws, UserInterface& ui) {
    const int row = ws.cursor.row;
    const int column = ws.cursor.column;
    if (!ws.table.IsDataRow(row)) return;
    // The column is checked before it indexes FieldLimits, which has no entry for Path and Time. A
    // text that just reaches its limit beeps too, such as a four-character year.
    if (ws.settings.editBoxesFitId3v1 && column >= 0 && column < kFieldCount &&
        CharacterCount(ws.table.Cell(row, static_cast<Column>(column))) >=
            static_cast<std::size_t>(FieldLimits[column])) {
        ui.Beep();
    }
    std::vector<std::string> texts;
    texts.reserve(kFieldCount);
    for (int c = 0; c < kFieldCount; ++c)
        texts.emplace_back(ws.table.Cell(row, static_cast<Column>(c)));
    ui.ShowFieldTexts(texts);
    // A column whose toggle is off loses its remembered value on each load.
    for (int c = 0; c < kFieldCount; ++c)
        ws.RememberedValues[c] =
            ws.rememberToggles[c] ? ws.table.Cell(row, static_cast<Column>(c)) : std::string();
}

bool FlagAccess(SongTable& table, int row, RowFlag bit, bool toggle, bool write, bool value) {
    if (!table.IsDataRow(row)) return false;
    std::uint8_t flag = table.Flag(row);
    if (toggle) {
        table.SetFlag(row, static_cast<std::uint8_t>(flag ^ bit));
    } else if (write) {
        if (value)
            table.SetFlag(row, static_cast<std::uint8_t>(flag | bit));
        else
            table.SetFlag(row, static_cast<std::uint8_t>(flag & ~bit));
    } else {
        return (flag & bit) != 0;
    }
    // A change answers false whatever the bit has become; only a plain read tells its state.
    return false;
}

}  // namespace trackfold
