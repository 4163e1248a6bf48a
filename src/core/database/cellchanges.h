#pragma once

#include <string>
#include <utility>
#include <vector>

#include "database/songrow.h"
#include "database/workspace.h"

namespace trackfold {

// One cell about to change, or changed: what it held and what it holds after.
struct CellChange {
    int row;
    Column column;
    std::string before;
    std::string after;
};

// A cell value to write: the column and its stored bytes (a Time cell in its four-byte form).
using CellValue = std::pair<Column, std::string>;

// The changes writing `values` into each of `rows` makes, row by row in the order given; a cell
// that holds its value already is no change.
std::vector<CellChange> ChangesOfWriting(const SongTable& table, const std::vector<int>& rows,
                                         const std::vector<CellValue>& values);

// Makes every change in one step as an edit by hand (the texts the rows were read with are kept,
// textsasread.h), sets Modified, and keeps the step in the undo history under
// `description` ("modify of 12 cells in 10 rows"), so that one Undo takes all of it back.
void MakeCellChanges(Workspace& ws, std::vector<CellChange> changes, std::string description);

}  // namespace trackfold
