#include "app/shutdown.h"

#include "base/paths.h"
#include "database/databasefile.h"
#include "database/filecommands.h"

namespace trackfold {

namespace {

// Where the save question stands, relative to the main window's corner.
constexpr int kQuestionOffsetX = 125;
constexpr int kQuestionOffsetY = 25;

}  // namespace

bool SaveDatabaseOnQuit(Workspace& ws, UserInterface& ui) {
    const Settings& s = ws.settings;
    // A table without changes is never saved: the file may hold what another program added.
    if (!ws.Modified) return true;
    if (s.AutoSaveLoad && !s.DBFile.empty()) return SaveDatabase(ws, ui, s.DBFile);
    std::optional<Placement> where = ui.MainWindowPosition();
    if (where) {
        where->left += kQuestionOffsetX;
        where->top += kQuestionOffsetY;
    }
    if (!ui.AskYesNo("Do you want to save changes to " + FileNamePart(s.DBFile) + "?", where))
        return true;
    if (s.DBFile.empty()) return SaveAsCommand(ws, ui);
    return SaveDatabase(ws, ui, s.DBFile);
}

void SaveDatabaseAtExit(Workspace& ws, UserInterface& ui) {
    if (ws.settings.AutoSaveLoad && ws.Modified && !ws.settings.DBFile.empty())
        SaveDatabase(ws, ui, ws.settings.DBFile);
}

}  // namespace trackfold
