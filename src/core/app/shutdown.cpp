#include "app/shutdown.h"

#include "database/databasefile.h"
#include "database/savebeforereplace.h"

namespace trackfold {

bool SaveDatabaseOnQuit(Workspace& ws, UserInterface& ui) {
    const Settings& s = ws.settings;
    // A table without changes is never saved: the file may hold what another program added.
    if (!ws.Modified) return true;
    if (s.loadAndSaveDatabase && !s.databasePath.empty())
        return SaveDatabase(ws, ui, s.databasePath);
    return OfferToSaveChanges(ws, ui);
}

void SaveDatabaseAtExit(Workspace& ws, UserInterface& ui) {
    if (ws.settings.loadAndSaveDatabase && ws.Modified && !ws.settings.databasePath.empty())
        SaveDatabase(ws, ui, ws.settings.databasePath);
}

}  // namespace trackfold
