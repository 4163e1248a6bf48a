#pragma once

#include <string>

#include "database/workspace.h"

namespace trackfold {

// How an edit of one cell reaches the table.
enum class CellEditKind {
    Whole,   // a grid cell's editor closed: one change
    Typing,  // a field box writes at every key: what is typed into one cell is one change
};

// The user's own edit of a data row's cell (grid or field box): the old texts of the row count as
// read from its file (textsAsRead), the cell takes `text`, Modified is set, and the change can be
// taken back ("edit of Album in row 5").
void EditCell(Workspace& ws, int row, Column column, std::string text, CellEditKind kind);

}  // namespace trackfold
