#include "database/textsearch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trackfold {
namespace {

// Plain ASCII cells are searched in place, every other cell through its folded copy: both must
// find what the one rule finds, ignoring case and marks in every script and the cells' encoding.
TEST(RowsContaining, FindsTextInAnyCellWhateverItsCaseAndEncoding) {
    struct Case {
        const char* cell;
        const char* text;
        bool found;
    } cases[] = {
        {"Abbey Road", "ROAD", true},
        {"Abbey Road", "bey r", true},
        {"aaab", "aab", true},     // a false start on the first letter
        {"Road", "Roads", false},  // longer than the cell
        {"Abbey Road", "abbey  road", false},
        {"Cafe", "caf\xc3\xa9", true},  // marks fold away, in the text as in the cells
        {"Caf\xc3\xa9", "CAF\xc3\x89", true},
        {"Caf\xe9", "caf\xc3\xa9", true},         // Windows-1252
        {"\xc4" "BBA", "\xc3\xa4" "bba", true},   // Windows-1252 capital, UTF-8 small
        {"\xe2\x84\xaa" "elvin", "kelvin", true},  // the Kelvin sign folds to k
        {"Dvo\xc5\x99\xc3\xa1k", "\xc5\x99\xc3\xa1K", true},
        {"Dvo\xc5\x99\xc3\xa1k", "rak", true},
        {"1999", "99", true},
    };
    for (const Case& c : cases) {
        SongTable table;
        table.ResizeDataRows(2);
        table.SetCell(1, kArtist, "-");
        table.SetCell(2, kComment, c.cell);
        const std::vector<int> found = c.found ? std::vector<int>{2} : std::vector<int>{};
        EXPECT_EQ(RowsContaining(table, c.text, kComment), found) << c.cell << " / " << c.text;
        EXPECT_EQ(RowsContaining(table, c.text), found) << c.cell << " / " << c.text;
    }
}

}  // namespace
}  // namespace trackfold
