#pragma once

#include <string_view>
#include <vector>

#include "base/userinterface.h"
#include "database/workspace.h"

namespace trackfold {

// The one text order of the program: Windows-1252 lower case compared byte by byte, then, for
// texts that differ only in letter case, upper case first. 0 only for identical texts.
int CompareKeys(std::string_view a, std::string_view b);

// What rows are sorted by: the key columns in turn, each tie going to the next, and the direction.
// Rows equal on every key keep their order: the sort is stable.
struct SortOrder {
    std::vector<Column> keys;  // none: the rows stay as they are
    bool descending = false;

    bool operator==(const SortOrder&) const = default;
};
// The order the table keeps for sort key 0-8 (no keys for kSortNone): the key, then the keys that keep an artist's albums
// together and an album's files in their numbered order.
SortOrder SortOrderOf(int key, bool descending);
// The order of the workspace's key and direction.
SortOrder CurrentSortOrder(const Workspace& ws);

// Sorts the data rows on key 0-8 (kSortNone leaves them) in the direction the settings keep, sets
// SortColumn and Modified, shows or hides the search box and, when asked, redraws the indicators. Rows whose cells are all empty (the
// input row) go after every other row, whatever the key. With followCurrentRow the cursor stays on
// its record. `rowsInOrder` says the rows are known to be in the key's order (SortRows brought
// them there), so nothing of them is looked at.
void SortBy(Workspace& ws, UserInterface& ui, int key, bool redrawIndicators, bool followCurrentRow,
            bool rowsInOrder = false);
// Sorts again on SortColumn after a change, when the key column holds any text or an empty row
// stands above another row.
void Resort(Workspace& ws, UserInterface& ui, bool followCurrentRow, bool rowsInOrder = false);
// Whether data rows first … last are in `order` (a sort would leave them), empty rows last.
bool RowsInOrder(const SongTable& table, const SortOrder& order, int first, int last);
// Brings the data rows into `order` as SortBy does, touching nothing but the table: for a table
// read apart from the workspace.
void SortRows(SongTable& table, const SortOrder& order);
void ResetSortIndicators(Workspace& ws, UserInterface& ui);
// The row the search box jumps to for `text`: the first whose key starts with it.
int FindRow(const Workspace& ws, std::string_view text);

// A sort menu item or indicator for key 0-5 or none: choosing the key that is already current
// turns its order round (none stays as it is).
void ChooseSortKey(Workspace& ws, UserInterface& ui, int key);
// The title-row menu's sort on any column 0-8, in the direction chosen.
void SortOnColumn(Workspace& ws, UserInterface& ui, int column, bool descending);
// The "None" indicator always redraws, even when nothing is sorted already.
void NoneIndicatorPressed(Workspace& ws, UserInterface& ui);
// A right or middle press on the title of column 0-5 sorts on it even when it is the key already;
// other columns do nothing.
void TitleRowSortPress(Workspace& ws, UserInterface& ui, int column);
// Any key but Enter in the search box: the current row jumps to FindRow of the box's text.
void SearchTextChanged(Workspace& ws, UserInterface& ui, std::string_view text);

}  // namespace trackfold
