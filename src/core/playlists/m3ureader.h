#pragma once

#include <string>
#include <string_view>

#include "app/workspace.h"
#include "playlists/containerread.h"

namespace trackfold {

// Hands every line of an M3U text to `entry`, in order and exactly as it stands: no trimming, no
// comment handling. A line ends at CR, and an LF right after the CR belongs to that line end; an
// LF alone is part of the line. Ctrl-Z (byte 26) ends the text. A last line without a CR counts;
// nothing follows a final line end.
void ParseM3u(std::string_view bytes, const PlaylistEntryAction& entry);

// Reads the M3U file `fileName` (resolved against the current directory) and parses it while it
// is marked as being read. A file that cannot be read, or that is already being read or would
// nest too deep, reads as empty.
void ReadM3u(Workspace& ws, const std::string& fileName, const PlaylistEntryAction& entry);

}  // namespace trackfold
