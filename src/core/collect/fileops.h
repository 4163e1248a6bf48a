#pragma once

#include <string>

#include "base/filelistselection.h"
#include "base/userinterface.h"
#include "collect/filetrash.h"
#include "database/workspace.h"

namespace trackfold {

// The file-manager panel's "&Delete": one selected file goes at once, several after a question.
// Files go to `trash`; directory entries are never deleted. Refusals are reported. The database
// is not touched: a row keeps its present bit until the next refresh. Returns the number of files
// moved to the trash.
int DeleteSelectedListFiles(Workspace& ws, UserInterface& ui, const FileListSelection& list,
                            FileTrash& trash);

// "Copy DB files here": copies the file of every selected row whose file exists into
// `targetDirectory` under its own name, replacing a file there without asking; a row whose
// target would be its own file is passed over, and so is a source that is no regular file (a
// device, a FIFO), with a status line. A link in `targetDirectory` is replaced, never written
// through (CopyWholeFile). Lets events run after each file and keeps other
// commands out meanwhile. A source that cannot be opened ends the command with CommandError.
struct CopyOutcome {
    int copied = 0;
    int failed = 0;  // copies refused or cut short, each told the user
};
CopyOutcome CopyFilesOfSelectedRows(Workspace& ws, UserInterface& ui,
                                    const std::string& targetDirectory);

}  // namespace trackfold
