/*
 * Carries out the commands that empty the table and that load or save its database file. A name
 * picked in a dialog goes through TakeChosenFile, which turns it into a full path and moves the
 * current directory, before LoadDatabase or SaveDatabase gets it. LoadCommand and LoadRecent offer
 * to save changes before the old table is replaced; LoadNamedFile makes no such offer, so its
 * caller has to do it first.
 */
#include "database/filecommands.h"

#include "base/paths.h"
#include "database/databasefile.h"
#include "database/rowprimitives.h"
#include "database/savebeforereplace.h"

namespace trackfold {

namespace {

const FileDialogRequest kOpenRequest{"Load QTB file...", "QTB Files|*.qtb;*.QTB|All files|*.*", "",
                                     ""};
const FileDialogRequest kSaveRequest{"Save as QTB...", "QTB files|*.QTB|All files|*.*", "qtb", ""};

// A chosen file's full path; its directory becomes the current one.
std::string TakeChosenFile(Workspace& ws, const std::string& chosen) {
    std::string path = AbsolutePath(ws.currentDirectory, chosen);
    // The trailing slash goes, so "/music/" is kept as "/music"; a lone "/" stays, as the root
    // would otherwise become an empty name.
    std::string directory = DirectoryPart(path);
    if (directory.size() > 1) directory.pop_back();
    ws.currentDirectory = directory;
    return path;
}

// Takes the request by value, so the shared constants stay as they are while each dialog starts in
// the directory current at that moment.
FileDialogRequest WithCurrentDirectory(FileDialogRequest request, const Workspace& ws) {
    request.initialDirectory = ws.currentDirectory;
    return request;
}

bool AskNameAndSave(Workspace& ws, UserInterface& ui) {
    auto chosen = ui.ChooseFileToSave(WithCurrentDirectory(kSaveRequest, ws));
    if (!chosen || chosen->empty()) return false;
    std::string name = *chosen;
    // The dialog adds its default extension to a name that has none.
    const std::string base = FileNamePart(name);
    // Only the file name is searched for a dot: "/my.music/list" becomes "/my.music/list.qtb",
    // while "list.old" keeps its own ending.
    if (!base.empty() && base.find('.') == std::string::npos)
        name += "." + kSaveRequest.defaultExtension;
    ws.settings.databasePath = TakeChosenFile(ws, name);
    return SaveDatabase(ws, ui, ws.settings.databasePath);
}

}  // namespace

void ClearNew(Workspace& ws, UserInterface& ui) {
    ws.undo.Clear();
    EmptyTable(ws, ui);
}

void EmptyTable(Workspace& ws, UserInterface& ui) {
    // The cell edit has to end while the row it belongs to still exists.
    ui.EndCellEdit();
    ws.table.Clear();
    ws.textsAsRead.clear();
    ws.volumes.clear();
    // A row number from the old table could lie past the end of the empty one, and LoadCurrentRow
    // below needs a valid cursor.
    ws.cursor.row = 1;
    ui.RepaintGrid();
    ui.ShowStatus("All cleared!");
    ws.settings.databasePath.clear();
    // The renames not saved yet stay in the journal of the file they belong to.
    ws.databaseSeenPath.clear();
    ws.database.renameJournal.reset();
    LoadCurrentRow(ws, ui);
}

bool LoadCommand(Workspace& ws, UserInterface& ui) {
    auto chosen = ui.ChooseFileToOpen(WithCurrentDirectory(kOpenRequest, ws));
    // The file is chosen first, so a cancelled dialog returns before any question about saving is
    // asked.
    if (!chosen || chosen->empty() || !OfferToSaveChanges(ws, ui)) return false;
    return LoadNamedFile(ws, ui, *chosen);
}

bool LoadNamedFile(Workspace& ws, UserInterface& ui, const std::string& name,
                   DatabasePreload* preload) {
    const std::string path = TakeChosenFile(ws, name);
    const bool loaded = LoadDatabase(ws, ui, path, true, preload);
    auto& recent = ws.settings.recentDatabases;
    // Moves the entries from the end, so that each is copied on before it is overwritten: A B C D
    // E with F loaded becomes F A B C D, and E drops out.
    for (std::size_t i = recent.size() - 1; i > 0; --i) recent[i] = recent[i - 1];
    recent[0] = path;
    return loaded;
}

bool LoadRecent(Workspace& ws, UserInterface& ui, int n) {
    // The range is checked on the signed number, since 0 less 1 would turn into a huge index once
    // converted.
    if (n < 1 || n > static_cast<int>(ws.settings.recentDatabases.size())) return false;
    const std::string name = ws.settings.recentDatabases[static_cast<std::size_t>(n - 1)];
    if (name.empty() || !OfferToSaveChanges(ws, ui)) return false;
    return LoadDatabase(ws, ui, name, true);
}

bool SaveCommand(Workspace& ws, UserInterface& ui) {
    if (ws.settings.databasePath.empty()) return AskNameAndSave(ws, ui);
    return SaveDatabase(ws, ui, ws.settings.databasePath);
}

bool SaveAsCommand(Workspace& ws, UserInterface& ui) {
    return AskNameAndSave(ws, ui);
}

std::array<std::string, 5> RecentMenuCaptions(const Workspace& ws) {
    std::array<std::string, 5> captions;
    for (std::size_t i = 0; i < captions.size(); ++i)
        captions[i] = FileNamePart(ws.settings.recentDatabases[i]);
    return captions;
}

}  // namespace trackfold
