#pragma once

#include "base/userinterface.h"
#include "database/workspace.h"

namespace trackfold {

// The menu commands report what they did on the status display; the grid's Ctrl keys do the same
// work silently.
enum class SelectionReport { kShowStatus, kSilent };

// The selection commands work on the rows before the input row; it is never selected by them.
// Of a filtered grid, selecting all and inverting work on the rows it shows.

// Selects every row ("<n> rows selected!").
void SelectAll(Workspace& ws, UserInterface& ui,
               SelectionReport report = SelectionReport::kShowStatus);
// Deselects every data row ("None selected!").
void SelectNone(Workspace& ws, UserInterface& ui,
                SelectionReport report = SelectionReport::kShowStatus);
// Flips the selection of every row ("<n> inverted!").
void InvertSelection(Workspace& ws, UserInterface& ui,
                     SelectionReport report = SelectionReport::kShowStatus);

// Removes every selected row in one pass, never the input row, and reports "<n> deleted!". When
// every row goes the empty table remains. Returns the count.
int DeleteSelected(Workspace& ws, UserInterface& ui);

// Makes the selection exactly the rows whose text in `column` (0-6) equals the current row's, byte
// for byte; the current row is among them unless it is the input row. False, and nothing changes,
// for another column.
bool SelectWithSame(Workspace& ws, UserInterface& ui, int column);

}  // namespace trackfold
