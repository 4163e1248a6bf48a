#pragma once

#include <string>

#include "base/userinterface.h"
#include "database/workspace.h"

namespace trackfold {

// The "File<k>=<path>" line of entry k (from 1), CR LF ended, spelt as the settings file writer
// spells a value: quoted when a reader would otherwise drop its outer blanks or quotation marks.
// The path must be one a playlist can hold (PlaylistCanHold).
std::string PlsEntryLine(int k, const std::string& path);

// Writes the rows that ExportWhichItems takes to `fileName` (a full path) as "[playlist]",
// "File1=…" … "Filen=…" with the Path cells as stored, and "NumberOfEntries=n", CR LF ended. Rows
// without a path make no entry; a path no entry can hold is passed over and named in a message. The
// new file takes the old one's place whole. A file that cannot be written is reported as "Unable
// to write to <path>". False when the file was not written.
// With `mountedOnly` the rows of volumes not mounted now are left out.
bool WritePls(Workspace& ws, UserInterface& ui, const std::string& fileName,
              bool mountedOnly = false);

}  // namespace trackfold
