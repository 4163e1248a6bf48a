#pragma once

#include "base/userinterface.h"
#include "database/workspace.h"

namespace trackfold {

// The database part of the quit command: with loadAndSaveDatabase a changed table is saved to
// databasePath; otherwise, and with loadAndSaveDatabase but no databasePath, unsaved changes are
// offered for saving, next to the main window. A table without changes is never saved. A Yes for a
// table that has no file yet asks for a name, so the changes are not lost without a word. False
// when the program must go on running: the save failed or its dialog was cancelled.
bool SaveDatabaseOnQuit(Workspace& ws, UserInterface& ui);

// The database part of the program's end: with loadAndSaveDatabase, changes made since the quit
// command (or all of them when the window was closed some other way) are saved to databasePath.
void SaveDatabaseAtExit(Workspace& ws, UserInterface& ui);

}  // namespace trackfold
