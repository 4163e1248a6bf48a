#pragma once

#include "base/userinterface.h"
#include "database/workspace.h"

namespace trackfold {

// Takes back the newest change; the status line says what was undone ("Undid clear of Album in
// 129 rows"), or why not (the step's failure, "Nothing to undo"). The grid, the cursor, the field
// boxes and the sort indicators then show the table as the step left it. False when nothing
// was undone.
bool UndoLastChange(Workspace& ws, UserInterface& ui);
// Makes the newest change taken back again ("Redid …").
bool RedoLastChange(Workspace& ws, UserInterface& ui);

}  // namespace trackfold
