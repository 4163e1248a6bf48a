/*
 * Opens a list of named files in order: databases are loaded, anything else is added as a song.
 * Consecutive songs share one AddSession, which ends, followed by a resort, before the next
 * database and after the last name.
 */
#include "app/openfiles.h"

#include <optional>

#include "base/commanderror.h"
#include "base/paths.h"
#include "collect/addfile.h"
#include "collect/addsession.h"
#include "database/commandguard.h"
#include "database/filecommands.h"
#include "database/savebeforereplace.h"
#include "database/sorting.h"

namespace trackfold {

bool IsDatabaseFileName(const std::string& name) {
    // Shorter names would make the subtraction below wrap around.
    if (name.size() < 4) return false;
    std::string ext = name.substr(name.size() - 4);
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return ext == ".qtb";
}

bool OpenNamedFiles(Workspace& ws, UserInterface& ui, Decoder& decoder,
                    const std::vector<std::string>& names) {
    CommandGuard guard(ws);
    if (!guard.Acquired()) return false;
    // The songs between two databases are one adding command: a song named twice is added once.
    std::optional<AddSession> adding;
    auto endAdding = [&] {
        if (!adding) return;
        adding.reset();
        Resort(ws, ui, false);
    };
    try {
        for (const std::string& name : names) {
            const std::string path = AbsolutePath(ws.currentDirectory, name);
            if (IsDatabaseFileName(path)) {
                endAdding();
                // If the offer does not succeed, only this database is skipped and the loop goes
                // on with the next name.
                if (OfferToSaveChanges(ws, ui)) LoadNamedFile(ws, ui, path);
                continue;
            }
            if (!decoder.Loaded()) decoder.Load();
            if (!adding) adding.emplace(ws);
            AddFile(ws, ui, decoder, path);
        }
        endAdding();
    } catch (const CommandError& error) {
        // The session ends without the resort, and the names after the failing one are not opened.
        adding.reset();
        ui.ShowMessage(error.what(), MessageKind::Error);
    }
    // True even after an error was shown; false means only that the guard was not acquired.
    return true;
}

}  // namespace trackfold
