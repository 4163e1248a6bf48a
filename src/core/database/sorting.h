#pragma once

#include <string_view>

#include "base/userinterface.h"
#include "database/workspace.h"

namespace trackfold {

// The one text order of the program: Windows-1252 lower case compared byte by byte, then, for
// texts that differ only in letter case, upper case first. 0 only for identical texts.
int CompareKeys(std::string_view a, std::string_view b);

// Sorts the data rows on key 0-5 (key 6 leaves them), sets SortColumn and Modified, shows or hides
// the search box and, when asked, redraws the indicators. Rows whose cells are all empty (the
// input row) go after every other row, whatever the key. With followCurrentRow the cursor stays on
// its record. `rowsInOrder` says the rows are known to be in the key's order (SortRows brought
// them there), so nothing of them is looked at.
void SortBy(Workspace& ws, UserInterface& ui, int key, bool redrawIndicators, bool followCurrentRow,
            bool rowsInOrder = false);
// Sorts again on SortColumn after a change, when the key column holds any text or an empty row
// stands above another row.
void Resort(Workspace& ws, UserInterface& ui, bool followCurrentRow, bool rowsInOrder = false);
// Whether data rows first … last are in the order of key column `column` (a sort would leave them),
// empty rows last.
bool RowsInKeyOrder(const SongTable& table, int column, int first, int last);
// Brings the data rows into the order of key 0-5 as SortBy does, touching nothing but the table:
// for a table read apart from the workspace.
void SortRows(SongTable& table, int key);
void ResetSortIndicators(Workspace& ws, UserInterface& ui);
// The row the search box jumps to for `text`: the first whose key starts with it.
int FindRow(const Workspace& ws, std::string_view text);

// A sort menu item or indicator for key 0-6: choosing the key that is already current does
// nothing, not even when rows were added since.
void ChooseSortKey(Workspace& ws, UserInterface& ui, int key);
// The "None" indicator always redraws, even when nothing is sorted already.
void NoneIndicatorPressed(Workspace& ws, UserInterface& ui);
// A right or middle press on the title of column 0-5 sorts on it even when it is the key already;
// other columns do nothing.
void TitleRowSortPress(Workspace& ws, UserInterface& ui, int column);
// Any key but Enter in the search box: the current row jumps to FindRow of the box's text.
void SearchTextChanged(Workspace& ws, UserInterface& ui, std::string_view text);

}  // namespace trackfold
