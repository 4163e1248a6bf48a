#pragma once

#include "base/userinterface.h"
#include "database/workspace.h"

namespace trackfold {

enum class RecordMove { kFirst, kPrior, kNext, kLast };

// Moves the cursor to the first, prior, next or last data row, keeping its column, and says so on
// the status display even when the cursor is already there. The edit boxes are left as they are.
void MoveToRecord(Workspace& ws, UserInterface& ui, RecordMove move);

}  // namespace trackfold
