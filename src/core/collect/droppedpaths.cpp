/*
 * Adds the dropped paths in turn under one command guard and one add session, sorts the table once
 * after the last, and returns how far the catalogue's row count rose. A CommandError skips the
 * remaining paths and, if it came from adding, the sort too, yet the rows added until then are
 * counted.
 */
#include "collect/droppedpaths.h"

#include "base/commanderror.h"
#include "base/fileattributes.h"
#include "base/paths.h"
#include "collect/adddirectory.h"
#include "collect/addfile.h"
#include "collect/addsession.h"
#include "database/commandguard.h"
#include "database/sorting.h"

namespace trackfold {

int AddDroppedPaths(Workspace& ws, UserInterface& ui, Decoder& decoder,
                    const std::vector<std::string>& paths) {
    CommandGuard guard(ws);
    if (!guard.Acquired() || paths.empty()) return 0;
    const int before = ws.table.CatalogueRowCount();
    try {
        {
            // The inner block ends both objects before "Done" or an error message is shown.
            GridPaintSuspension painting(ui);
            AddSession session(ws);
            for (const std::string& dropped : paths) {
                const std::string path = AbsolutePath(ws.currentDirectory, dropped);
                if (IsDirectory(path)) {
                    ui.ShowStatus("Adding " + path);
                    AddDirectoryTree(ws, ui, decoder, path);
                } else {
                    AddFile(ws, ui, decoder, path);
                }
            }
            Resort(ws, ui, false);
        }
        ui.ShowStatus("Done");
    } catch (const CommandError& error) {
        // What was added before the failure stays.
        ui.ShowMessage(error.what(), MessageKind::Error);
    }
    return ws.table.CatalogueRowCount() - before;
}

}  // namespace trackfold
