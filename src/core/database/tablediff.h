#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "database/songtable.h"

namespace trackfold {

// One cell, or the flag byte (column kColumnCount), of a row both tables hold, before and after.
struct CellDifference {
    int row = 0;  // in the table before
    int column = 0;
    std::string before;
    std::string after;
};

// How the catalogue rows (the input row left out) of one table became those of another.
struct TableDifference {
    std::vector<int> removed;  // rows of the table before that the table after lacks
    std::vector<int> added;    // rows of the table after that the table before lacks
    std::vector<CellDifference> cells;
    // The rows both hold stand in another order.
    bool reordered = false;

    bool empty() const { return removed.empty() && added.empty() && cells.empty() && !reordered; }
};

// The difference of `before` and `after`, in time linear in their rows: a row of `after` is the
// same row as an identical one of `before`, else as one with the same Path (its other cells and
// flag changed), taking them in their order, else as the row of `before` with its number that
// is no other's (its Path changed too); the rest were removed or added.
TableDifference CompareTables(const SongTable& before, const SongTable& after);

}  // namespace trackfold
