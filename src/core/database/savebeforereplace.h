#pragma once

#include "base/userinterface.h"
#include "database/workspace.h"

namespace trackfold {

// Before a command of the desktop program replaces a changed table (Load, a PLS import, a
// database opened from the desktop): "Do you want to save changes to NAME?" beside the main
// window, as the quit asks. Yes saves, asking for a name when the table has no file yet; No lets
// the changes go. An unchanged table asks nothing. False when the command must not go on: the
// save failed or its dialog was cancelled, so the changes are still only in the table.
bool OfferToSaveChanges(Workspace& ws, UserInterface& ui);

}  // namespace trackfold
