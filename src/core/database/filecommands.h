#pragma once

#include <array>
#include <string>

#include "base/userinterface.h"
#include "database/databasepreload.h"
#include "database/workspace.h"

namespace trackfold {

// The main window's file commands. The names they store (databasePath, the recent files) are full
// paths, and a name chosen in a dialog makes its directory the current one, as the system's
// dialogs do.

// "Clear / new": the empty table and no DBFile; Modified is left as it was. The changes made
// before can no longer be taken back.
void ClearNew(Workspace& ws, UserInterface& ui);
// ClearNew for a command that replaces the table and records that as one change of its own.
void EmptyTable(Workspace& ws, UserInterface& ui);
// Asks for a file and loads it, replacing the table, after offering to save a changed table
// (OfferToSaveChanges). The chosen name goes first in the recent files whether or not the load
// succeeds. False when nothing was chosen, the save before failed or the load failed.
bool LoadCommand(Workspace& ws, UserInterface& ui);
// The load with the file already chosen (the desktop program's command-line argument), taking
// in `preload` when it read that file.
bool LoadNamedFile(Workspace& ws, UserInterface& ui, const std::string& name,
                   DatabasePreload* preload = nullptr);
// Loads the n-th (1-5) recent file, replacing the table after offering to save a changed one;
// an empty entry does nothing.
bool LoadRecent(Workspace& ws, UserInterface& ui, int n);
// Saves to databasePath, asking for a name first when there is none.
bool SaveCommand(Workspace& ws, UserInterface& ui);
// Always asks for a name; the chosen name becomes databasePath.
bool SaveAsCommand(Workspace& ws, UserInterface& ui);

// The captions of the recent-files menu items: the file-name parts of the recent files; an item
// whose caption is empty is hidden.
std::array<std::string, 5> RecentMenuCaptions(const Workspace& ws);

}  // namespace trackfold
