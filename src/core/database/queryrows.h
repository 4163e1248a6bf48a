#pragma once

#include "base/userinterface.h"
#include "database/query.h"
#include "database/workspace.h"

namespace trackfold {

// Makes the selection exactly the rows that match `query` ("<n> rows selected!"); returns the
// count.
int SelectRowsMatching(Workspace& ws, UserInterface& ui, const Query& query);

// Removes the rows that match `query` in one pass, never the input row, and reports
// "<n> deleted!" as deleting the selected rows does; the other rows keep their selection.
// Returns the count.
int DeleteRowsMatching(Workspace& ws, UserInterface& ui, const Query& query);

}  // namespace trackfold
