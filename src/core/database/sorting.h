#pragma once

#include <string_view>

#include "app/userinterface.h"
#include "app/workspace.h"

namespace trackfold {

// The one text order of the program: Windows-1252 lower case compared byte by byte, then, for
// texts that differ only in letter case, upper case first. 0 only for identical texts.
int CompareKeys(std::string_view a, std::string_view b);

// Sorts the data rows on key 0-5 (key 6 leaves them), sets SortColumn and Modified, shows or hides
// the search box and, when asked, redraws the indicators. With followCurrentRow the cursor stays on
// its record.
void SortBy(Workspace& ws, UserInterface& ui, int key, bool redrawIndicators,
            bool followCurrentRow);
// Sorts again on SortColumn after a change, when the key column holds any text.
void Resort(Workspace& ws, UserInterface& ui, bool followCurrentRow);
void ResetSortIndicators(Workspace& ws, UserInterface& ui);
// The row the search box jumps to for `text`: the first whose key starts with it.
int FindRow(const Workspace& ws, std::string_view text);

}  // namespace trackfold
