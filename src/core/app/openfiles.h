#pragma once

#include <string>
#include <vector>

#include "base/userinterface.h"
#include "database/workspace.h"
#include "playback/decoder.h"

namespace trackfold {

// A database file (".qtb", any letter case) by its name.
bool IsDatabaseFileName(const std::string& name);

// Files named to the desktop program, on its command line or handed over by a second start (the
// desktop's "Open with"), in their order: a database is loaded as Load loads it, after offering to
// save a changed table (a refused or failed save leaves that database unloaded); a song or
// playlist is added as adding it would add it, and the table re-sorted. Relative names are taken
// from the current directory. False, with nothing done, while another command runs.
bool OpenNamedFiles(Workspace& ws, UserInterface& ui, Decoder& decoder,
                    const std::vector<std::string>& names);

}  // namespace trackfold
