/*
 * Inverts one entry of rememberToggles; LoadCurrentRow consults these entries when it next
 * refreshes RememberedValues.
 */
#include "database/remembertoggles.h"

namespace trackfold {

bool FlipRememberToggle(Workspace& ws, UserInterface& ui, int column) {
    if (column < 0 || column >= kFieldCount) return false;
    const bool on = !ws.rememberToggles[column];
    ws.rememberToggles[column] = on;
    ui.RememberToggleChanged(column, on);
    return on;
}

}  // namespace trackfold
