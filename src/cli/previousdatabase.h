#pragma once

#include <string>

#include "base/userinterface.h"
#include "database/workspace.h"

namespace trackfold::cli {

// The database as it was before the last command that changed it, kept beside it as
// "NAME.qtb~": a hard link to the old file, so keeping it costs no copy. The renames that command
// made are kept with it in "NAME.qtb~.journal", so that `undo` can give the files their old
// names again. Both lie beside the database file itself, when it is reached through a link.
std::string PreviousDatabasePath(const std::string& databasePath);
std::string PreviousRenamesPath(const std::string& databasePath);

// SaveDatabase, keeping the file it replaces as the previous database. The link is made before
// the new file is renamed over the old one and takes the place of an older "~" in one rename
// once the save went well; a failed save leaves the older one. A file system without hard links
// keeps no previous database.
bool SaveKeepingPrevious(Workspace& ws, UserInterface& ui, const std::string& databasePath);

// What `undo` did: the files renamed back and whether the previous database took the place of
// the current one; on a failure nothing was changed and `problem` says why.
struct PreviousRestored {
    int renamedBack = 0;
    std::string problem;
};
// Puts the previous database in the place of `databasePath` (whose lock the caller holds), after
// renaming back, without replacing and journalled, the files the command made it renamed. A name
// taken meanwhile stops it with "Not undone: NAME exists", the files renamed back so far are
// renamed again and the database stays as it is.
PreviousRestored RestorePreviousDatabase(Workspace& ws, const std::string& databasePath);

}  // namespace trackfold::cli
