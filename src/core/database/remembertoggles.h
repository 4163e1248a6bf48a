#pragma once

#include "base/userinterface.h"
#include "database/workspace.h"

namespace trackfold {

// Switches the "Remember when inserting" toggle of `column` (0-6) and tells the front end, which
// redraws its image and menu check. Returns the new state; false for another column.
bool FlipRememberToggle(Workspace& ws, UserInterface& ui, int column);

}  // namespace trackfold
