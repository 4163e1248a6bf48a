#include "database/undocommands.h"

#include <string>

#include "database/rowprimitives.h"

namespace trackfold {

namespace {

void ShowRestoredTable(Workspace& ws, UserInterface& ui) {
    if (ws.cursor.row > ws.table.LastRow()) ws.cursor.row = ws.table.LastRow();
    ui.RepaintGrid();
    ui.CursorMoved();
    ui.SortIndicatorsChanged();
    ui.SetSearchBoxVisible(ws.searchBoxVisible);
    LoadCurrentRow(ws, ui);
}

enum class Direction { Back, Again };

bool TakeStep(Workspace& ws, UserInterface& ui, Direction direction) {
    const bool back = direction == Direction::Back;
    // A running command owns the table until it ends; its change is not whole yet.
    if (ws.commandRunning || ws.undo.GroupOpen()) {
        ui.ShowStatus(back ? "Not undone: a command is running"
                           : "Not redone: a command is running");
        return false;
    }
    const std::string description = back ? ws.undo.UndoDescription() : ws.undo.RedoDescription();
    if (!(back ? ws.undo.CanUndo() : ws.undo.CanRedo())) {
        ui.ShowStatus(back ? "Nothing to undo" : "Nothing to redo");
        return false;
    }
    // An open editor's text would go into a table that is about to change under it.
    ui.CloseCellEditor();
    const Result<void> taken = back ? ws.undo.Undo(ws) : ws.undo.Redo(ws);
    ShowRestoredTable(ws, ui);
    if (!taken) {
        ui.ShowStatus(taken.failure().text);
        return false;
    }
    ui.ShowStatus((back ? "Undid " : "Redid ") + description);
    return true;
}

}  // namespace

bool UndoLastChange(Workspace& ws, UserInterface& ui) {
    return TakeStep(ws, ui, Direction::Back);
}

bool RedoLastChange(Workspace& ws, UserInterface& ui) {
    return TakeStep(ws, ui, Direction::Again);
}

}  // namespace trackfold
