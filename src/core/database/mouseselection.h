#pragma once

#include "base/userinterface.h"
#include "database/workspace.h"

namespace trackfold {

// The keys the grid's Ctrl-click rule tells apart; the front end maps its own key codes.
enum class GridKey { kInsert, kDelete, kA, kN, kI, kOther };

// A mouse press in the grid, after the grid moved its cursor to the pressed cell.
struct GridPress {
    int row = -1;  // the pressed row; -1 below the last row
    bool ctrl = false;
    bool shift = false;
    bool rightButton = false;
    bool titleRow = false;
};

// Key down in the grid. A Ctrl key that is not one of the grid's own Ctrl commands (Insert,
// Delete, A, N, I) arms the rule that makes the first Ctrl-click also select the anchor row.
void NoteGridKeyPress(Workspace& ws, GridKey key, bool ctrlHeld);
// Key up in the grid: the next Ctrl press arms the rule again.
void NoteGridKeyRelease(Workspace& ws);
// The selection rules of a press: Ctrl toggles the pressed row (the first Ctrl-click of a press of
// Ctrl also the anchor row), Shift selects the rows from the anchor to the current row, a plain
// left press on a data row deselects everything. The current row becomes the anchor.
void GridSelectionPress(Workspace& ws, UserInterface& ui, const GridPress& press);

}  // namespace trackfold
