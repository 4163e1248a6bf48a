#include "previousdatabase.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "base/filestate.h"
#include "base/replacementfile.h"
#include "database/databasefile.h"
#include "database/renamejournal.h"
#include "songfiles/filenames.h"

namespace trackfold::cli {

namespace {

// The link that becomes the previous database once the save went well. Writers of a database
// take turns under its lock, so one name serves them all.
std::string PendingLinkPath(const std::string& databasePath) {
    return PreviousDatabasePath(databasePath) + ".link";
}

JournalledRename Reversed(const JournalledRename& r) {
    return {r.newCell, r.oldCell, r.newFile, r.oldFile};
}

}  // namespace

std::string PreviousDatabasePath(const std::string& databasePath) {
    // Beside the file itself: a database reached through a link is replaced where it lies.
    std::error_code error;
    const std::filesystem::path real = std::filesystem::weakly_canonical(databasePath, error);
    return (error ? databasePath : real.string()) + "~";
}

std::string PreviousRenamesPath(const std::string& databasePath) {
    return PreviousDatabasePath(databasePath) + ".journal";
}

bool SaveKeepingPrevious(Workspace& ws, UserInterface& ui, const std::string& databasePath) {
    const std::string pending = PendingLinkPath(databasePath);
    // One a killed command left.
    ::unlink(pending.c_str());
    const bool linked =
        ::linkat(AT_FDCWD, databasePath.c_str(), AT_FDCWD, pending.c_str(), AT_SYMLINK_FOLLOW) == 0;
    // The save ends the journal of the command's renames: its rows know them.
    const std::string renames =
        ws.database.renameJournal && ws.database.renameJournal->databasePath() == databasePath
            ? RenderRenameJournal(ws.database.renameJournal->Made())
            : std::string();
    if (!SaveDatabase(ws, ui, databasePath)) {
        if (linked) ::unlink(pending.c_str());
        return false;
    }
    if (!linked) return true;
    const std::string previousRenames = PreviousRenamesPath(databasePath);
    if (renames.empty()) {
        ::unlink(previousRenames.c_str());
    } else if (const Result<void> kept = ReplaceFileContents(previousRenames, renames); !kept) {
        // A previous database whose renames are lost would put rows and files out of step.
        ui.ShowMessage("Cannot write " + previousRenames + ": " + kept.failure().text,
                       MessageKind::Error);
        ::unlink(pending.c_str());
        ::unlink(PreviousDatabasePath(databasePath).c_str());
        return true;
    }
    if (::rename(pending.c_str(), PreviousDatabasePath(databasePath).c_str()) != 0)
        ::unlink(pending.c_str());
    return true;
}

PreviousRestored RestorePreviousDatabase(Workspace& ws, const std::string& databasePath) {
    const std::string previous = PreviousDatabasePath(databasePath);
    if (!FileStateOf(previous).found)
        return {.problem = "Nothing to undo: " + previous + " not found"};
    const std::vector<JournalledRename> renames =
        ReadRenameJournal(PreviousRenamesPath(databasePath));

    PreviousRestored restored;
    // Last first: a later rename may have taken a name an earlier one freed.
    for (std::size_t i = renames.size(); i-- > 0;) {
        const std::string refused = RenameJournalled(ws, Reversed(renames[i]));
        if (refused.empty()) {
            ++restored.renamedBack;
            continue;
        }
        // The database stays as it is, and so do the files it names.
        for (std::size_t j = i + 1; j < renames.size(); ++j) (void)RenameJournalled(ws, renames[j]);
        return {.problem = "Not undone: " + refused};
    }
    const std::string real = previous.substr(0, previous.size() - 1);
    if (::rename(previous.c_str(), real.c_str()) != 0) {
        const std::string reason = std::strerror(errno);
        for (const JournalledRename& r : renames) (void)RenameJournalled(ws, r);
        return {.problem = "Cannot put " + previous + " back: " + reason};
    }
    ::unlink(PreviousRenamesPath(databasePath).c_str());
    // The rows of the database put back name the old files: the journal of the renames back is
    // done with.
    if (ws.database.renameJournal) {
        ws.database.renameJournal->Remove();
        ws.database.renameJournal.reset();
    }
    return restored;
}

}  // namespace trackfold::cli
