/*
 * Turns mouse presses in the grid into changes of the rows' selected flags, with the anchor row
 * carried from one press to the next. The key handlers only set two flags in ws.selection, which
 * GridSelectionPress reads to decide whether a Ctrl-click takes in the anchor row too. The grid
 * must have moved its cursor before the press arrives, because the cursor row is taken as the
 * pressed one.
 */
#include "database/mouseselection.h"

#include <algorithm>

#include "database/changerecording.h"
#include "database/rowfilter.h"
#include "database/rowprimitives.h"

namespace trackfold {

void NoteGridKeyPress(Workspace& ws, GridKey key, bool ctrlHeld) {
    if (!ctrlHeld || !ws.selection.firstCtrlClickPending) return;
    switch (key) {
        case GridKey::kInsert:
        case GridKey::kDelete:
        case GridKey::kA:
        case GridKey::kN:
        case GridKey::kI:
            return;
        case GridKey::kOther:
            ws.selection.ctrlPressed = true;
            return;
    }
}

void NoteGridKeyRelease(Workspace& ws) {
    ws.selection.firstCtrlClickPending = true;
    ws.selection.ctrlPressed = false;
}

void GridSelectionPress(Workspace& ws, UserInterface& ui, const GridPress& press) {
    SelectionState& state = ws.selection;
    SongTable& table = ws.table;
    const int current = ws.cursor.row;
    // Made before the first flag changes and recorded after the last, so that a press is one
    // change however many rows it touches.
    FlagsRecording recording(ws);
    if (press.ctrl) {
        ui.CloseCellEditor();
        if (table.IsDataRow(press.row)) SelectedFlag(table, press.row, true, false, false);
        // After a plain click on row 3, Ctrl-click on row 7 toggles both. With Ctrl still held, a
        // click on row 9 toggles only row 9: the cleared pending flag keeps further key presses
        // from arming the rule until a key is released.
        if (state.ctrlPressed && current != state.anchorRow) {
            state.firstCtrlClickPending = false;
            SelectedFlag(table, state.anchorRow, true, false, false);
        }
        state.ctrlPressed = false;
    } else if (press.shift) {
        // The range runs from the anchor to the pressed row, above it or below it; of a filtered
        // grid only the rows it shows, never the hidden ones between them.
        const int last = std::min(std::max(current, state.anchorRow), table.LastRow());
        for (int row : ShownRowsBetween(ws, std::max(std::min(current, state.anchorRow), 1), last))
            SelectedFlag(table, row, false, true, true);
    } else if (!press.rightButton && !press.titleRow) {
        // Runs over the table's rows, not just the shown ones, so rows hidden by a filter are
        // deselected too.
        for (int row = 1; row < table.RowCount(); ++row)
            SelectedFlag(table, row, false, true, false);
    }
    recording.Record(ws, "selection with the mouse");
    ui.RepaintGrid();
    // The anchor moves after a Shift press as well: Shift-clicks on 8 and then 10 select from 8 to
    // 10 the second time.
    state.anchorRow = current;
}

}  // namespace trackfold
