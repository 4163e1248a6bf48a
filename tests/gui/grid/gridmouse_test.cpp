/*
 * Clicks on the grid's title row and on its cells, and checks the cursor, the selection, the sort
 * order and the signals the grid sends out. Title clicks go to the header's viewport and cell
 * clicks to the grid's own, each in the coordinates of that viewport. A left press on a title asks
 * for a menu, while other buttons sort. On cells, the modifier keys and the cursor's earlier
 * position decide what a press does.
 */
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>

#include "database/songrow.h"
#include "gridfixture.h"
#include "mainwindow/titleheader.h"

namespace trackfold::testing {
namespace {

// The result is in the coordinates of the header's viewport and follows horizontal scrolling, so
// it can be passed straight to a simulated click there.
QPoint TitleCentre(SongGrid* grid, int column) {
    QHeaderView* header = grid->horizontalHeader();
    return {header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
            header->height() / 2};
}

TEST_F(GridTest, LeftPressOnATitleAsksForTheFieldMenuAndMakesItsColumnCurrent) {
    Build({{"A", "", "", kSelected}, {"B"}, {"C"}});
    SetCursor(2, 0);
    // Cleared so that the flag found set below must come from the press.
    ws.Modified = false;
    QSignalSpy menu(grid, &SongGrid::fieldMenuRequested);
    QTest::mouseClick(grid->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      TitleCentre(grid, kDrive));

    ASSERT_EQ(menu.count(), 1);
    EXPECT_EQ(menu[0][0].toInt(), kDrive);
    const QPoint at = menu[0][1].toPoint();
    QHeaderView* header = grid->horizontalHeader();
    // The menu is placed in screen coordinates, one pixel right of the title's left edge and 120
    // pixels below the top of the window's content.
    EXPECT_EQ(
        at.x(),
        header->viewport()->mapToGlobal(QPoint(header->sectionViewportPosition(kDrive), 0)).x() +
            1);
    EXPECT_EQ(at.y(), window->mapToGlobal(QPoint(0, 120)).y());
    EXPECT_EQ(ws.cursor.row, 2);
    EXPECT_EQ(ws.cursor.column, kDrive);
    EXPECT_EQ(grid->currentIndex(), grid->model()->index(1, kDrive));
    EXPECT_TRUE(ws.Modified);
    // A press on the title row is no plain click: the selection stays.
    EXPECT_TRUE(ws.table.HasFlag(1, kSelected));
    EXPECT_EQ(ws.SortColumn, 0);
}

// The three columns are in different orders, so the albums show which key was used. Sorting by
// album gives a, b, c; sorting by song name x, y, z gives b, c, a. Path is not a sort key, so the
// rows stay c, a, b and the sort column stays unset.
TEST_F(GridTest, OtherPressesOnTheKeyTitlesSort) {
    struct Case {
        const char* name;
        int column;
        Qt::MouseButton button;
        int sortColumn;
        std::vector<std::string> albums;
    };
    const Case cases[] = {
        {"right on Album", kAlbum, Qt::RightButton, kAlbum, {"a", "b", "c"}},
        {"middle on Songname", kSongname, Qt::MiddleButton, kSongname, {"b", "c", "a"}},
        {"right on Path", kPath, Qt::RightButton, kSortNone, {"c", "a", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ws = Workspace{};
        ws.SortColumn = kSortNone;
        Build({{"Z", "y", "c", kSelected}, {"X", "z", "a"}, {"Y", "x", "b"}});
        QSignalSpy menu(grid, &SongGrid::fieldMenuRequested);
        QTest::mouseClick(grid->horizontalHeader()->viewport(), c.button, {},
                          TitleCentre(grid, c.column));
        EXPECT_EQ(menu.count(), 0);
        EXPECT_EQ(ws.SortColumn, c.sortColumn);
        EXPECT_EQ(Column(kAlbum), c.albums);
        // The model is read as well as the table, to show that the grid presents the new order.
        for (int r = 0; r < 3; ++r)
            EXPECT_EQ(grid->model()->index(r, kAlbum).data().toString().toStdString(),
                      c.albums[static_cast<std::size_t>(r)]);
    }
}

TEST_F(GridTest, PressesOnRowsMoveTheCursorAndApplyTheSelectionRules) {
    Build({{"A", "", "", kSelected}, {"B"}, {"C"}});
    SetCursor(1, 0);
    // Takes a row counted from 1, like the cursor, and converts it to the model's count from 0.
    auto centre = [&](int row, int column) {
        return grid->visualRect(grid->model()->index(row - 1, column)).center();
    };
    // A right press leaves both the cursor and the selection alone.
    QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, centre(3, 2));
    EXPECT_EQ(ws.cursor.row, 1);
    EXPECT_TRUE(ws.table.HasFlag(1, kSelected));

    // The range runs from the cursor's row 1 to the pressed row 3, and the cursor moves to its far
    // end.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier, centre(3, 2));
    EXPECT_EQ(ws.cursor.row, 3);
    EXPECT_EQ(ws.cursor.column, 2);
    EXPECT_TRUE(ws.table.HasFlag(2, kSelected) && ws.table.HasFlag(3, kSelected));

    // A plain press clears every flag, even that of the row pressed, and makes row 2 the anchor
    // for the next Shift press.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centre(2, 0));
    EXPECT_EQ(ws.cursor.row, 2);
    for (int r = 1; r <= 3; ++r) EXPECT_FALSE(ws.table.HasFlag(r, kSelected));

    // Above the anchor the range runs upwards.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier, centre(1, 0));
    EXPECT_EQ(ws.cursor.row, 1);
    EXPECT_TRUE(ws.table.HasFlag(1, kSelected) && ws.table.HasFlag(2, kSelected));
    EXPECT_FALSE(ws.table.HasFlag(3, kSelected));
}

TEST_F(GridTest, PressOnTheCursorCellEditsItAndADoubleClickPlaysInstead) {
    Build({{"A"}, {"B"}});
    SetCursor(2, 0);
    const QPoint cell = grid->visualRect(grid->model()->index(1, 0)).center();
    QSignalSpy play(grid, &SongGrid::playRequested);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell);
    // Editing by a single press starts with a delay. Waiting longer than the double-click interval
    // gives an edit begun by the first half of the double click time to appear, so the check below
    // would catch it.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    EXPECT_EQ(play.count(), 1);
    EXPECT_FALSE(grid->IsEditing());

    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
    // The editor opens some time after the press, so its state is polled for up to two seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return grid->IsEditing(); }, 2000));
    EXPECT_EQ(play.count(), 1);
}

TEST_F(GridTest, GenreButtonHidesWhenMusicStyleIsTheLeftmostColumn) {
    // These widths add up to 1265 pixels, more than the 700 of the window, so the grid can scroll
    // sideways.
    Build({{"A"}}, {120, 120, 120, 65, 40, 120, 130, 500, 50});
    QSignalSpy placement(grid, &SongGrid::genreButtonPlacement);
    grid->horizontalScrollBar()->setValue(kMusicStyle);
    // One scroll may send the signal more than once, so the test asks for a minimum count and
    // judges the last one.
    ASSERT_GE(placement.count(), 1);
    EXPECT_FALSE(placement.last()[0].toBool());
    grid->horizontalScrollBar()->setValue(0);
    ASSERT_GE(placement.count(), 2);
    EXPECT_TRUE(placement.last()[0].toBool());
    EXPECT_EQ(placement.last()[2].toInt(), 120);
}

}  // namespace
}  // namespace trackfold::testing
