#pragma once

#include <string>
#include <vector>

#include "base/userinterface.h"
#include "database/workspace.h"
#include "playback/decoder.h"

namespace trackfold {

// Folders and files dropped onto the grid, as one add command: a folder is added with the tree
// below it as the directory list's "Add dir" adds it, a file as adding a file adds it (a playlist
// or database file brings its contents). A file met twice, through two dropped folders or a
// folder and one of its files, is added once. The table is sorted again afterwards. Returns the
// number of rows added.
int AddDroppedPaths(Workspace& ws, UserInterface& ui, Decoder& decoder,
                    const std::vector<std::string>& paths);

}  // namespace trackfold
