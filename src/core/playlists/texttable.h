#pragma once

#include <string>

#include "base/userinterface.h"
#include "database/workspace.h"

namespace trackfold {

// One line of the text table, without its line end: the enabled columns Artist (30), Songname
// (30), Album (30), Drive (8), Year (5), Music style (18), Comment (30), the drive part of the
// full path (4), each padded with blanks or cut to its width, then the Path as it is; no
// separators. `fullPath` is the row's Path as a full path.
std::string TextTableLine(const Settings& settings, const SongRow& row,
                          const std::string& fullPath);

// Writes the rows that exportRows takes to `fileName` (a full path), one CR LF ended line
// each, as the cells' bytes; every row but the input row, a row typed in without a path too. A file
// that cannot be created or written is reported. False when the file was not written.
// With `mountedOnly` the rows of volumes not mounted now are left out.
bool WriteTextTable(Workspace& ws, UserInterface& ui, const std::string& fileName,
                    bool mountedOnly = false);

}  // namespace trackfold
