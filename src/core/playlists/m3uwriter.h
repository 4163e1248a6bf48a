#pragma once

#include <string>

#include "base/userinterface.h"
#include "database/workspace.h"

namespace trackfold {

// The path of the song at the full path `song` as seen from the playlist at the full path
// `playlist`: "../" once for each directory to climb, then the song's own directories, with every
// name's letter case kept and "/" between them. A song with another drive part than the playlist
// keeps its full path.
std::string RelativeSongPath(const std::string& playlist, const std::string& song);

// Writes the rows that exportRows takes to the playlist `fileName` (a full path): one line
// per row with a path, CR LF ended, nothing else. With exportRelativePaths the paths are relative
// to the playlist, else full paths. A path no line can hold (PlaylistCanHold) is passed over and
// named in a message. A file that cannot be created or written is reported. False when the file was
// not written.
// With `mountedOnly` the rows of volumes not mounted now are left out.
bool WriteM3u(Workspace& ws, UserInterface& ui, const std::string& fileName,
              bool mountedOnly = false);

}  // namespace trackfold
