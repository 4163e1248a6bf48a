/*
 * Sends key presses to the grid and to its cell editor, and checks the table, the cursor and the
 * recorded statuses afterwards. The same key can mean different things in the two places: Delete
 * removes a row in the grid but a character in the editor, and Ctrl+A selects rows in one and text
 * in the other. Tests that loop over cases reset the workspace and build a new grid for each, so
 * no case sees the rows or flags of the one before.
 */
#include <QAction>
#include <QSignalSpy>

#include "database/songrow.h"
#include "gridfixture.h"

namespace trackfold::testing {
namespace {

// Entry 0 stands for table row 1, so the result lines up with the rows given to Build.
std::vector<bool> Selection(const Workspace& ws) {
    std::vector<bool> selected;
    for (int r = 1; r <= ws.table.LastRow(); ++r)
        selected.push_back(ws.table.HasFlag(r, kSelected));
    return selected;
}

TEST_F(GridTest, OwnCtrlKeysWinOverTheWindowsShortcutsAndReportNothing) {
    struct Case {
        Qt::Key key;
        std::vector<bool> after;
    };
    const Case cases[] = {
        {Qt::Key_A, {true, true, true}},
        {Qt::Key_N, {false, false, false}},
        {Qt::Key_I, {false, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QKeySequence(c.key).toString().toStdString());
        ws = Workspace{};
        ui = RecordingUi{};
        Build({{"A", "", "", kSelected}, {"B"}, {"C"}});
        int windowShortcut = 0, sortShortcut = 0;
        auto* own = new QAction(window.get());
        // The window action has the same key as the grid's own command, so a count of zero shows
        // that the grid took the key before Qt's shortcut handling did.
        own->setShortcut(QKeySequence(Qt::CTRL | c.key));
        QObject::connect(own, &QAction::triggered, [&] { ++windowShortcut; });
        window->addAction(own);
        auto* sort = new QAction(window.get());
        sort->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
        QObject::connect(sort, &QAction::triggered, [&] { ++sortShortcut; });
        window->addAction(sort);

        QTest::keyClick(grid, c.key, Qt::ControlModifier);
        EXPECT_EQ(Selection(ws), c.after);
        EXPECT_EQ(windowShortcut, 0);
        EXPECT_TRUE(ui.statuses.empty());
        EXPECT_TRUE(ws.Modified);
        // The window's other shortcuts still act while the grid has the focus.
        QTest::keyClick(grid, Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(sortShortcut, 1);
    }
}

// In a cell's editor Ctrl+A is the text box's: it selects the cell's text, not every row.
TEST_F(GridTest, CtrlAInACellsEditorSelectsItsText) {
    Build({{"Abba", "", "", kSelected}, {"B"}, {"C"}});
    int windowShortcut = 0;
    auto* own = new QAction(window.get());
    own->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    QObject::connect(own, &QAction::triggered, [&] { ++windowShortcut; });
    window->addAction(own);
    SetCursor(1, kArtist);
    QLineEdit* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    editor->setText("Abba");
    // With nothing selected beforehand, the selection checked below can come only from Ctrl+A.
    editor->deselect();
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(editor->selectedText(), "Abba");
    // If the grid had handled the key, all three rows would be selected here.
    EXPECT_EQ(Selection(ws), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(windowShortcut, 0);
    EXPECT_TRUE(grid->IsEditing());
}

// The appended row is not selected, so it survives the deletion: A, B, C and the empty row become
// B and the empty row when A and C go.
TEST_F(GridTest, CtrlInsertAppendsAndCtrlDeleteDeletesTheSelectedRows) {
    Build({{"A", "", "", kSelected}, {"B"}, {"C", "", "", kSelected}});
    QTest::keyClick(grid, Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(Column(kArtist), (std::vector<std::string>{"A", "B", "C", ""}));
    EXPECT_EQ(grid->model()->rowCount(), 4);

    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(Column(kArtist), (std::vector<std::string>{"B", ""}));
    EXPECT_EQ(grid->model()->rowCount(), 2);
    EXPECT_EQ(ui.LastStatus(), "Deleted 2 rows \xe2\x80\x94 Ctrl+Z undoes it");
}

// The new row takes the cells whose toggle is on from the cursor row, here artist "B" and album
// "y", and leaves the song name empty. It goes in at row 2 and pushes the old row 2 down; the
// cursor keeps its number and so ends up on the new row.
TEST_F(GridTest, InsertInsertsTheRememberedRowAtTheCursor) {
    Build({{"A", "a1", "x"}, {"B", "b1", "y"}, {"C", "c1", "z"}});
    ws.rememberToggles[kArtist] = true;
    ws.rememberToggles[kAlbum] = true;
    SetCursor(2, 1);
    QTest::keyClick(grid, Qt::Key_Insert);

    EXPECT_EQ(Column(kArtist), (std::vector<std::string>{"A", "B", "B", "C"}));
    EXPECT_EQ(Column(kSongname), (std::vector<std::string>{"a1", "", "b1", "c1"}));
    EXPECT_EQ(Column(kAlbum), (std::vector<std::string>{"x", "y", "y", "z"}));
    EXPECT_EQ(ws.table.Flag(2), 0);
    EXPECT_EQ(grid->model()->rowCount(), 4);
    EXPECT_EQ(grid->currentIndex(), grid->model()->index(1, 1));
}

TEST_F(GridTest, DeleteRemovesTheCurrentRowButEditsTheTextWhileEditing) {
    Build({{"A"}, {"B"}, {"C"}});
    SetCursor(2, 0);
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_EQ(Column(kArtist), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(grid->model()->rowCount(), 2);

    // The cell holds text before the key is typed, so an editor showing just "a" proves that
    // typing replaces the old text instead of adding to it.
    ws.table.SetCell(1, kArtist, "bba");
    SetCursor(1, 0);
    // Typing opens the editor; the cell follows what is typed.
    QTest::keyClick(grid, Qt::Key_A, Qt::NoModifier);
    ASSERT_TRUE(grid->IsEditing());
    auto* editor = grid->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "a");
    // The text is now "abba"; Delete at position 0 takes the first letter and leaves "bba", and
    // the row count stays as it was.
    QTest::keyClicks(editor, "bba");
    editor->setCursorPosition(0);
    QTest::keyClick(editor, Qt::Key_Delete);
    EXPECT_EQ(editor->text(), "bba");
    EXPECT_EQ(Column(kArtist), (std::vector<std::string>{"bba", "C"}));
}

// Changing artist "B" to "Z" leaves Z, C, D until the sort makes it C, D, Z. Down goes from row 1
// to row 2, Return stays on row 1, and Tab follows Z to row 3 before stepping one column right.
// Escape keeps the typed text but does not sort. An edit of the song name leaves the artist order
// as it was.
TEST_F(GridTest, LeavingAnEditedKeyCellResortsWithTheKeysThatLeaveIt) {
    struct Case {
        const char* name;
        int column;
        Qt::Key key;
        std::vector<std::string> artists;
        Cursor cursor;  // where the cursor ends up
    };
    const Case cases[] = {
        // The cursor keeps its row number through the sort, then moves down from there.
        {"Down", kArtist, Qt::Key_Down, {"C", "D", "Z"}, {2, kArtist}},
        {"Return", kArtist, Qt::Key_Return, {"C", "D", "Z"}, {1, kArtist}},
        // Tab follows the edited record and then moves to the next cell.
        {"Tab", kArtist, Qt::Key_Tab, {"C", "D", "Z"}, {3, kSongname}},
        {"Escape keeps the order", kArtist, Qt::Key_Escape, {"Z", "C", "D"}, {1, kArtist}},
        {"other column", kSongname, Qt::Key_Down, {"B", "C", "D"}, {2, kSongname}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ws = Workspace{};
        Build({{"B", "b"}, {"C", "c"}, {"D", "d"}});
        SetCursor(1, c.column);
        QLineEdit* editor = OpenEditor();
        ASSERT_NE(editor, nullptr);
        editor->clear();
        QTest::keyClicks(editor, "Z");
        QTest::keyClick(editor, c.key);
        EXPECT_EQ(Column(kArtist), c.artists);
        EXPECT_EQ(ws.cursor.row, c.cursor.row);
        EXPECT_EQ(ws.cursor.column, c.cursor.column);
        EXPECT_EQ(grid->currentIndex(), grid->model()->index(c.cursor.row - 1, c.cursor.column));
        EXPECT_FALSE(grid->IsEditing());
    }
}

// While the first-click flag is off, pressing Ctrl does not set `ctrlPressed`. Releasing the key
// turns the flag on again, so the next press does set it.
TEST_F(GridTest, KeyReleaseRearmsTheFirstCtrlClickRule) {
    Build({{"A"}, {"B"}});
    ws.selection.firstCtrlClickPending = false;
    QTest::keyPress(grid, Qt::Key_Control, Qt::ControlModifier);
    EXPECT_FALSE(ws.selection.ctrlPressed);
    QTest::keyRelease(grid, Qt::Key_Control);
    EXPECT_TRUE(ws.selection.firstCtrlClickPending);
    QTest::keyPress(grid, Qt::Key_Control, Qt::ControlModifier);
    EXPECT_TRUE(ws.selection.ctrlPressed);
}

}  // namespace
}  // namespace trackfold::testing
