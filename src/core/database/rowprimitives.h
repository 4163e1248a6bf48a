#pragma once

#include <array>
#include <string>

#include "base/userinterface.h"
#include "database/workspace.h"

namespace trackfold {

// The nine cell texts of a row in column order.
using RowCells = std::array<std::string, kColumnCount>;

// Inserts a data row at `row` (1 … row count) with the given cells and a flag built from the four
// booleans, and sets Modified. Row 0 is a programming error, reported and ignored.
void PutRow(Workspace& ws, UserInterface& ui, int row, RowCells cells, bool present, bool selected,
            bool hasMemo, bool hasTag);
// Removes data row `row` and sets Modified; the only data row becomes the empty row instead.
void DeleteRow(Workspace& ws, int row);
void AppendEmptyRow(Workspace& ws);
// Inserts, at the current row, a row of the remembered values with empty Path and Time, flag 0.
void InsertRememberedRow(Workspace& ws, UserInterface& ui);
// Shows the current row in the field edit boxes and refreshes RememberedValues.
void LoadCurrentRow(Workspace& ws, UserInterface& ui);

// The flag accessors. toggle inverts the bit; otherwise write sets it to value; otherwise the
// result tells whether it is set. They never touch Modified and never repaint.
bool FlagAccess(SongTable& table, int row, RowFlag bit, bool toggle, bool write, bool value);
inline bool PresentFlag(SongTable& t, int row, bool toggle, bool write, bool value) {
    return FlagAccess(t, row, kPresent, toggle, write, value);
}
inline bool SelectedFlag(SongTable& t, int row, bool toggle, bool write, bool value) {
    return FlagAccess(t, row, kSelected, toggle, write, value);
}
inline bool MemoFlag(SongTable& t, int row, bool toggle, bool write, bool value) {
    return FlagAccess(t, row, kHasMemo, toggle, write, value);
}
inline bool TagFlag(SongTable& t, int row, bool toggle, bool write, bool value) {
    return FlagAccess(t, row, kHasTag, toggle, write, value);
}

}  // namespace trackfold
