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

void SaveDatabaseOnQuit(Workspace& ws, UserInterface& ui) {
    const Settings& s = ws.settings;
    if (s.AutoSaveLoad) {
        if (!s.DBFile.empty()) SaveDatabase(ws, ui, s.DBFile);
        return;
    }
    if (!ws.Modified) return;
    std::optional<Placement> where = ui.MainWindowPosition();
    if (where) {
        where->left += kQuestionOffsetX;
        where->top += kQuestionOffsetY;
    }
    if (!ui.AskYesNo("Do you want to save changes to " + FileNamePart(s.DBFile) + "?", where))
        return;
    if (s.DBFile.empty())
        SaveAsCommand(ws, ui);
    else
        SaveDatabase(ws, ui, s.DBFile);
}

void SaveDatabaseAtExit(Workspace& ws, UserInterface& ui) {
    if (ws.settings.AutoSaveLoad && ws.Modified && !ws.settings.DBFile.empty())
        SaveDatabase(ws, ui, ws.settings.DBFile);
}

}  // namespace trackfold
