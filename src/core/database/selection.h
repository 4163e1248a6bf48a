#pragma once

#include "base/userinterface.h"
#include "database/workspace.h"

namespace trackfold {

// The menu commands report what they did on the status display; the grid's Ctrl keys do the same
// work silently.
enum class SelectionReport { kShowStatus, kSilent };

// Selects every data row ("<n> rows selected!").
void SelectAll(Workspace& ws, UserInterface& ui,
               SelectionReport report = SelectionReport::kShowStatus);
// Deselects every data row ("None selected!").
void SelectNone(Workspace& ws, UserInterface& ui,
                SelectionReport report = SelectionReport::kShowStatus);
// Flips the selection of every data row ("<n> inverted!").
void InvertSelection(Workspace& ws, UserInterface& ui,
                     SelectionReport report = SelectionReport::kShowStatus);

// Removes every selected row in one pass and reports "<n> deleted!". When every row goes the
// empty row remains, and it is counted like the others. Returns the count.
int DeleteSelected(Workspace& ws, UserInterface& ui);

// Makes the selection exactly the rows whose text in `column` (0-6) equals the current row's, byte
// for byte; the current row is always among them. False, and nothing changes, for another column.
bool SelectWithSame(Workspace& ws, UserInterface& ui, int column);

}  // namespace trackfold
