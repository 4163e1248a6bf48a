#include "database/savebeforereplace.h"

#include "base/paths.h"
#include "database/databasefile.h"
#include "database/filecommands.h"

namespace trackfold {

namespace {

// Where the question stands, relative to the main window's corner: where the quit's stands.
constexpr Placement kQuestionOffset{125, 25};

}  // namespace

bool OfferToSaveChanges(Workspace& ws, UserInterface& ui) {
    if (!ws.Modified) return true;
    std::optional<Placement> where = ui.MainWindowPosition();
    if (where) {
        where->left += kQuestionOffset.left;
        where->top += kQuestionOffset.top;
    }
    const std::string& file = ws.settings.databasePath;
    if (!ui.AskYesNo("Do you want to save changes to " + FileNamePart(file) + "?", where))
        return true;
    return file.empty() ? SaveAsCommand(ws, ui) : SaveDatabase(ws, ui, file);
}

}  // namespace trackfold
