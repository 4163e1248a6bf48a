// The grid while the search box filters it: the cursor, keys and presses act on the rows shown.

#include "database/rowfilter.h"
#include "database/sorting.h"
#include "grid/griddelegate.h"
#include "grid/gridlook.h"
#include "gridfixture.h"

namespace trackfold::testing {
namespace {

class FilteredGridTest : public GridTest {
  protected:
    void Filter(const std::string& text) {
        FilterRows(ws, ui, text);
        grid->TableReset();
    }
    std::string CursorArtist() const { return std::string(ws.table.Cell(ws.cursor.row, kArtist)); }
    QString ShownArtist() const {
        return grid->model()->index(grid->currentIndex().row(), kArtist).data().toString();
    }
};

TEST_F(FilteredGridTest, ANewFilterTextThatHidesTheCursorRowMovesTheCursorToTheRowMarked) {
    Build({{"b1"}, {"c2"}, {"bc3"}, {"x4"}});
    Filter("b");
    SetCursor(1, 0);
    ASSERT_EQ(ShownArtist(), "b1");
    // As many rows match the new text, so the grid keeps its rows and its marked place.
    Filter("c");
    ASSERT_EQ(grid->model()->rowCount(), 2);
    EXPECT_EQ(ShownArtist(), "c2");
    EXPECT_EQ(CursorArtist(), "c2");
    // The key acts on the row the grid marks, never on the hidden one.
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_EQ(Column(kArtist), (std::vector<std::string>{"b1", "bc3", "x4"}));
}

TEST_F(FilteredGridTest, TypedTextGoesToTheMarkedRowInADescendingSort) {
    Build({{"ab"}, {"x"}, {"abc"}, {"abd"}, {""}});
    ws.SortColumn = kArtist;
    ws.settings.sortDescending = true;
    SortBy(ws, ui, kArtist, true, false);
    Filter("ab");
    ASSERT_EQ(grid->model()->rowCount(), 4);
    // The input row stays last, after the matches.
    EXPECT_EQ(grid->model()->index(0, kArtist).data().toString(), "abd");
    EXPECT_EQ(grid->model()->index(3, kArtist).data().toString(), "");
    SetCursor(ws.rowFilter.rows[1], kSongname);
    ASSERT_EQ(ShownArtist(), "abc");
    QTest::keyClick(grid, Qt::Key_Q);
    auto* editor = grid->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Return);
    for (int r = 1; r <= ws.table.LastRow(); ++r)
        EXPECT_EQ(ws.table.Cell(r, kSongname) == "q", ws.table.Cell(r, kArtist) == "abc") << r;
}

// Whether a cell's text is drawn in the playing row's amber.
bool DrawnInAmber(SongGrid& grid, int place) {
    const QImage image = grid.viewport()->grab().toImage();
    const QRect cell = grid.visualRect(grid.model()->index(place, kArtist));
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x < cell.right(); ++x)
            if (image.pixelColor(x, y) == kPlayingText) return true;
    return false;
}

TEST_F(FilteredGridTest, ThePlayingRowIsMarkedWhereTheFilteredGridShowsIt) {
    Build({{"xx"}, {"MMMM"}, {"xx"}, {"MMMM"}});
    SetCursor(2, kSongname);
    Filter("MMMM");
    grid->gridDelegate()->SetPlayingRow(4);
    EXPECT_FALSE(DrawnInAmber(*grid, 0));
    EXPECT_TRUE(DrawnInAmber(*grid, 1));
}

}  // namespace
}  // namespace trackfold::testing
