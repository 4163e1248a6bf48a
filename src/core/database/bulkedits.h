#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "base/userinterface.h"
#include "database/workspace.h"

namespace trackfold {

// The columns duplicates can be removed by: Artist, Songname, Album, Year, Music style and Path.
bool IsDuplicateColumn(int column);
// Of every group of rows with the same text in `column` (byte for byte, empty texts alike) keeps
// only the one that comes last in the table; the input row takes no part. No question, no status
// line. Returns the number of
// rows removed, or empty, changing nothing, when the column is not one of the above.
std::optional<int> RemoveDuplicates(Workspace& ws, UserInterface& ui, int column);

// Asks for a value with the value prompt (beside the main window) and, on OK, writes it into
// `column` of every selected row; see EqualizeWith. Cancel changes nothing.
void Equalize(Workspace& ws, UserInterface& ui, int column);
// Writes `value` into `column` of every selected row: cut to the ID3 field length of columns 0-6
// under editBoxesFitId3v1; for the Time column read as a length (see TimeCellFromText). When the
// column is the sort column the table is sorted again. A Time text that is no length changes
// nothing and beeps; then the result is false.
bool EqualizeWith(Workspace& ws, UserInterface& ui, int column, std::string_view value);

// Empties `column` of every selected row. The grid is not asked to repaint and nothing re-sorts.
// Returns the number of rows.
int ClearFields(Workspace& ws, int column);

}  // namespace trackfold
