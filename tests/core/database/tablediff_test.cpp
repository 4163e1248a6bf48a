/*
 * Compares one fixed table of four rows with edited copies of it and checks that CompareTables
 * puts each edit in the right place: removed rows, added rows, changed cells or a mere change of
 * order. Both sides come from TableOf and end in an empty row, which must never turn up in a
 * result.
 */
#include "database/tablediff.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trackfold {
namespace {

// A table of rows given as artist and path, each row with flag 0 unless a third text says "s".
SongTable TableOf(const std::vector<std::vector<std::string>>& rows) {
    SongTable table;
    // A new table already has a row 1, so the first entry overwrites it and the later ones are
    // appended; appending them all would leave an empty row on top.
    bool first = true;
    for (const auto& r : rows) {
        SongRow row;
        row.cells[kArtist] = r[0];
        row.cells[kPath] = r[1];
        row.flag = r.size() > 2 ? kSelected : 0;
        if (first)
            table.SetRow(1, row);
        else
            table.Append(row);
        first = false;
    }
    table.Append(SongRow{});  // the input row takes no part
    return table;
}

TEST(CompareTables, FindsRemovedAddedChangedAndReorderedRows) {
    // Rows 3 and 4 are twins, so rows cannot be told apart by their contents alone.
    const SongTable before = TableOf({{"A", "/a"}, {"B", "/b"}, {"C", "/c"}, {"C", "/c"}});
    const struct {
        const char* what;
        SongTable after;
        // Removed rows are numbered as in the table before, added ones as in the table after:
        // losing one twin reports 4, the later of the two, and appending D reports 5.
        std::vector<int> removed, added;
        // Column 0 is the artist, 7 the path, and 9 stands for the row's flag, written as a
        // number. A new path alone counts as a changed cell, not as one row removed and another
        // added.
        std::vector<std::string> cells;  // "ROW COLUMN BEFORE>AFTER"
        bool reordered;
    } cases[] = {
        {"the same",
         TableOf({{"A", "/a"}, {"B", "/b"}, {"C", "/c"}, {"C", "/c"}}),
         {},
         {},
         {},
         false},
        {"one of two twins removed",
         TableOf({{"A", "/a"}, {"B", "/b"}, {"C", "/c"}}),
         {4},
         {},
         {},
         false},
        {"a row added",
         TableOf({{"A", "/a"}, {"B", "/b"}, {"C", "/c"}, {"C", "/c"}, {"D", "/d"}}),
         {},
         {5},
         {},
         false},
        {"a cell and a flag",
         TableOf({{"A", "/a"}, {"X", "/b", "s"}, {"C", "/c"}, {"C", "/c"}}),
         {},
         {},
         {"2 0 B>X", "2 9 0>" + std::to_string(kSelected)},
         false},
        {"a path",
         TableOf({{"A", "/a"}, {"B", "/renamed"}, {"C", "/c"}, {"C", "/c"}}),
         {},
         {},
         {"2 7 /b>/renamed"},
         false},
        {"sorted", TableOf({{"C", "/c"}, {"B", "/b"}, {"A", "/a"}, {"C", "/c"}}), {}, {}, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TableDifference d = CompareTables(before, c.after);
        EXPECT_EQ(d.removed, c.removed);
        EXPECT_EQ(d.added, c.added);
        std::vector<std::string> cells;
        for (const CellDifference& cell : d.cells)
            cells.push_back(std::to_string(cell.row) + " " + std::to_string(cell.column) + " " +
                            cell.before + ">" + cell.after);
        EXPECT_EQ(cells, c.cells);
        EXPECT_EQ(d.reordered, c.reordered);
    }
}

}  // namespace
}  // namespace trackfold
