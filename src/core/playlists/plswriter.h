#pragma once

#include <string>

#include "base/userinterface.h"
#include "database/workspace.h"

namespace trackfold {

// The "File<k>=<path>" line of entry k (from 1), CR LF ended, spelt as the settings file writer
// spells a value: cut at its first line break or NUL, and quoted when a reader would otherwise
// drop its outer blanks or quotation marks.
std::string PlsEntryLine(int k, const std::string& path);

// Writes the rows that ExportWhichItems takes to `fileName` (a full path) as "[playlist]",
// "File1=…" … "Filen=…" with the Path cells as stored, and "NumberOfEntries=n", CR LF ended. The
// new file takes the old one's place whole. A file that cannot be written is reported as "Unable
// to write to <path>". False when the file was not written.
bool WritePls(Workspace& ws, UserInterface& ui, const std::string& fileName);

}  // namespace trackfold
