// The main window: what it is made of, and what its skinned buttons do.

#include "mainwindow/mainwindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "database/sorting.h"
#include "database/workspace.h"
#include "grid/songgrid.h"
#include "mainwindow/windowmover.h"
#include "positionskin.h"
#include "qtapp.h"
#include "skin/skingeometry.h"
#include "skin/skinnedimage.h"
#include "skin/statusdisplay.h"

namespace trackfold::testing {
namespace {

namespace sk = trackfold::skin;
using sk::SkinPart;

// The strip row a look's top-left pixel came from.
int ShownStripTop(const SkinnedImage& image) {
    // The subtraction wraps modulo 256: a green of 4 with a kStripTop % 256 of 10 gives -6 + 256 =
    // 250. Adding 256 before the last % keeps the result from going negative, so it lies in 0 to
    // 255.
    return (qGreen(image.picture().pixel(0, 0)) - sk::kStripTop % 256 + 256) % 256;
}

// Each test gets a fresh workspace, decoder and window. The three artists start out of order
// (Cello, Abba, Bach), so a sort by artist shows up as a change of rows.
class MainWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Qt needs its application object before the first widget is made, so this comes before
        // the window.
        EnsureApplication();
        ws.table.ResizeDataRows(3);
        const char* artists[] = {"Cello", "Abba", "Bach"};
        for (int r = 1; r <= 3; ++r) ws.table.SetCell(r, kArtist, artists[r - 1]);
        // The dialog runner returns 0, which is QDialog::Rejected. A dialog run through it counts
        // as cancelled, and no test waits for a user.
        window =
            std::make_unique<MainWindow>(ws, decoder, WindowLayout{}, [](QDialog&) { return 0; });
        // The skin has to be in place before DrawStartStates, which draws the parts from it. Its
        // pixels tell where they came from, and ShownStripTop relies on that.
        window->CurrentSkin().Assign(PositionSkin());
        DrawStartStates(window->CurrentSkin(), window->Surfaces().parts);
    }

    // For parts that have an image in the window: the pointer is followed without a check.
    SkinnedImage& Part(SkinPart part) { return *window->PartImage(part); }

    // Sends the press alone, with no release. Commands tested through it therefore have to act on
    // the press; the close button, which waits for the release, is driven with QTest directly.
    void Press(SkinPart part) { QTest::mousePress(&Part(part), Qt::LeftButton, {}, {2, 2}); }

    // Members are destroyed in reverse order, so the window goes before the decoder and the
    // workspace it was made with.
    Workspace ws;
    Decoder decoder;
    std::unique_ptr<MainWindow> window;
};

TEST_F(MainWindowTest, HoldsEveryPartAtItsPlaceAndTheWelcomeLines) {
    EXPECT_EQ(window->objectName(), "TForm1");
    EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(window->size(), QSize(645, 352));
    EXPECT_EQ(window->windowTitle(), "Brumlo Trackfold");
    EXPECT_EQ(window->palette().color(QPalette::Window), QColor(0x20, 0x20, 0x50));
    EXPECT_EQ(window->font().family(), "MS Sans Serif");
    EXPECT_EQ(window->palette().color(QPalette::WindowText), QColor(Qt::white));
    for (const sk::SkinnedImage& entry : sk::kSkinnedImages) {
        // Built from pointer and length, so the name in the table needs no terminating zero.
        const QString name = QString::fromLatin1(entry.objectName.data(), entry.objectName.size());
        auto* image = window->findChild<SkinnedImage*>(name);
        // The lookup by object name and the lookup by enum must lead to the same widget.
        ASSERT_EQ(image, window->PartImage(entry.image)) << entry.objectName;
        EXPECT_EQ(image->pos(), QPoint(entry.place.x, entry.place.y)) << entry.objectName;
        EXPECT_EQ(image->size(), image->picture().size()) << entry.objectName;
        // The width is compared with the geometry table as well: agreement between widget and
        // picture alone would also hold for a picture cut at the wrong width.
        EXPECT_EQ(image->picture().width(), sk::FindPart(entry.part)->states[0].width());
    }
    for (const char* name : {"Image1", "Image2", "StringGrid1", "Edit2", "ArtistEdit", "MiscEdit",
                             "Totalrows", "SelectedCount", "Totaltime", "SelectedTime"})
        EXPECT_NE(window->findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_EQ(window->findChild<QWidget*>("StringGrid1")->geometry(), QRect(149, 97, 484, 244));
    EXPECT_EQ(window->findChild<QWidget*>("MiscEdit")->geometry(), QRect(12, 252, 111, 14));
    EXPECT_EQ(window->findChild<QWidget*>("Totaltime")->pos(), QPoint(73, 301));

    window->ShowWelcome();
    EXPECT_EQ(window->Status().Line(4), "Welcome to");
    EXPECT_EQ(window->Status().Line(5), "Trackfold 2.0!");
}

TEST_F(MainWindowTest, PortReachesTheWindowsOwnPieces) {
    UserInterface& ui = window->Ui();
    for (const char* line : {"a", "b", "c", "d", "e", "f"}) ui.ShowStatus(line);
    EXPECT_EQ(window->Status().Line(1), "b");
    EXPECT_EQ(window->Status().Line(5), "f");
    // The texts come as single bytes per character: \xe9 is é in Latin-1. The box must show that
    // same character, which the check below spells as the UTF-8 pair C3 A9.
    ui.ShowFieldTexts({"Abba", "SOS", "", "", "1975", "Pop", "Caf\xe9"});
    EXPECT_EQ(window->findChild<QLineEdit*>("ArtistEdit")->text(), "Abba");
    EXPECT_EQ(window->findChild<QLineEdit*>("MiscEdit")->text(), QString::fromUtf8("Caf\xc3\xa9"));
    ui.ShowStatistic(StatisticLabel::TotalTime, "0:03:00");
    EXPECT_EQ(window->findChild<QLabel*>("Totaltime")->text(), "0:03:00");
}

TEST_F(MainWindowTest, SortIndicatorOfTheCurrentKeyReversesTheOrder) {
    // The artist is already the sort key here, so the press on its button reverses the order
    // instead of choosing a key.
    ws.SortColumn = 0;
    Press(SkinPart::SortByArtistButton);
    EXPECT_TRUE(ws.settings.sortDescending);
    EXPECT_TRUE(Part(SkinPart::SortByArtistButton).reversedMark());
    // Copied into a string of its own because the next press moves the rows. Descending order puts
    // "Cello" in row 1, and ascending order then puts "Abba" there.
    const std::string last(ws.table.Cell(1, kArtist));
    Press(SkinPart::SortByArtistLetter);
    EXPECT_FALSE(ws.settings.sortDescending);
    EXPECT_FALSE(Part(SkinPart::SortByArtistButton).reversedMark());
    EXPECT_NE(ws.table.Cell(1, kArtist), last);

    // Leaves the artist order reversed again, so the change to another key starts from a
    // descending sort.
    Press(SkinPart::SortByArtistButton);
    QTest::mousePress(&Part(SkinPart::SortBySongnameLetter), Qt::LeftButton, {}, {2, 2});
    EXPECT_EQ(ws.SortColumn, 1);
    // The chosen key's button and letter show their chosen looks, the others not.
    EXPECT_EQ(ShownStripTop(Part(SkinPart::SortBySongnameButton)), sk::FindPart(12)->states[0].top);
    EXPECT_EQ(ShownStripTop(Part(SkinPart::SortByArtistButton)), sk::FindPart(12)->states[1].top);
    // The two kinds of part number their looks the opposite way round: the chosen look is
    // states[0] for the button (part 12) but states[1] for the letter (part 15).
    EXPECT_EQ(ShownStripTop(Part(SkinPart::SortBySongnameLetter)), sk::FindPart(15)->states[1].top);
}

TEST_F(MainWindowTest, FilterModeShowsTheMatchingRowsAndEscShowsAllAgain) {
    window->show();
    window->activateWindow();
    // Qt matches a window's shortcuts while that window is active, so Ctrl+F has to wait for the
    // activation.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    auto* search = window->findChild<QLineEdit*>("Edit2");
    auto* grid = window->findChild<SongGrid*>("StringGrid1");
    QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(window->findChild<QAction*>("FilterRows")->isChecked());
    // The text is found inside a name, not just at its start: "ach" matches "Bach" and neither of
    // the other two.
    QTest::keyClicks(search, "ach");
    EXPECT_EQ(grid->model()->rowCount(), 1);
    EXPECT_EQ(grid->model()->index(0, kArtist).data().toString(), "Bach");
    EXPECT_EQ(window->Status().Line(5), "1 of 3 rows");
    // A new line edit supplies the ordinary background, so the comparison below does not depend on
    // the colours of the platform's style.
    const QColor normal = QLineEdit().palette().color(QPalette::Base);

    // An edit of the one row shown goes to its record, whatever its place in the table.
    grid->model()->setData(grid->model()->index(0, kAlbum), "Mass");
    // Bach was entered as record 3, so model row 0 stands for table row 3 while the filter is on.
    EXPECT_EQ(ws.table.Cell(3, kAlbum), "Mass");

    // The box now reads "achqqq", which matches no record. The grid becomes empty and the box
    // changes its background to show it.
    QTest::keyClicks(search, "qqq");
    EXPECT_EQ(grid->model()->rowCount(), 0);
    EXPECT_NE(search->palette().color(QPalette::Base), normal);

    // Each '\b' is typed as a Backspace. Three of them take "qqq" away, "ach" is left, and the one
    // matching row comes back.
    QTest::keyClicks(search, QString(3, QChar('\b')));
    ASSERT_EQ(grid->model()->rowCount(), 1);
    // One Escape does three things: it empties the box, unchecks the filter action and brings back
    // all three rows.
    QTest::keyClick(search, Qt::Key_Escape);
    EXPECT_TRUE(search->text().isEmpty());
    // The row the filter showed stays the cursor row among all the rows.
    EXPECT_EQ(ws.cursor.row, 3);
    EXPECT_FALSE(window->findChild<QAction*>("FilterRows")->isChecked());
    EXPECT_EQ(grid->model()->rowCount(), 3);
}

TEST_F(MainWindowTest, AFilteredGridsCursorNeverRestsOnAHiddenRow) {
    window->show();
    auto* grid = window->findChild<SongGrid*>("StringGrid1");
    auto* search = window->findChild<QLineEdit*>("Edit2");
    // Switched through the action itself, so this test needs no active window for the shortcut.
    window->findChild<QAction*>("FilterRows")->setChecked(true);
    search->setText("ach");
    ASSERT_EQ(grid->model()->rowCount(), 1);
    // The cursor counts table rows, not shown rows: 3 is Bach's record although the grid shows it
    // as its first row. CursorMoved then brings the grid into line with it.
    ws.cursor = {3, kArtist};
    grid->CursorMoved();
    // Insert puts an empty row at the cursor, which the filter hides; the cursor and the field
    // boxes go to the row shown in its place, and typing there changes what the user sees.
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Insert);
    ASSERT_EQ(ws.table.CatalogueRowCount(), 4);
    // Compared by artist and not by row number, since the inserted row shifts the records from the
    // cursor on.
    EXPECT_EQ(ws.table.Cell(ws.cursor.row, kArtist), "Bach");
    EXPECT_EQ(window->findChild<QLineEdit*>("ArtistEdit")->text(), "Bach");
}

TEST_F(MainWindowTest, NoneSortKeyHidesTheSearchBox) {
    window->show();
    auto* search = window->findChild<QLineEdit*>("Edit2");
    // A child of a hidden window counts as not visible, so the checks of this box mean something
    // because the window was shown first.
    ASSERT_TRUE(search->isVisible());
    Press(SkinPart::NoSortLetter);
    EXPECT_EQ(ws.SortColumn, kSortNone);
    EXPECT_FALSE(search->isVisible());
    Press(SkinPart::SortByArtistButton);
    EXPECT_TRUE(search->isVisible());
    // Choosing a key after none sorts the table as well as bringing the box back: Abba, entered
    // second, is now first.
    EXPECT_EQ(ws.table.Cell(1, kArtist), "Abba");
}

TEST_F(MainWindowTest, CloseButtonActsOnlyOnAReleaseInsideIt) {
    QSignalSpy quits(window.get(), &MainWindow::quitRequested);
    SkinnedImage& close = Part(SkinPart::CloseButton);
    QTest::mousePress(&close, Qt::LeftButton, {}, {4, 4});
    EXPECT_EQ(ShownStripTop(close), sk::FindPart(24)->states[1].top);
    // The point (40, 4) lies outside the button. Its release must put the button's look back
    // without asking to quit.
    QTest::mouseRelease(&close, Qt::LeftButton, {}, {40, 4});
    EXPECT_EQ(quits.count(), 0);
    EXPECT_EQ(ShownStripTop(close), sk::FindPart(24)->states[0].top);
    QTest::mousePress(&close, Qt::LeftButton, {}, {4, 4});
    // The release may land on another point than the press, as long as it is inside the button.
    QTest::mouseRelease(&close, Qt::LeftButton, {}, {5, 5});
    EXPECT_EQ(quits.count(), 1);
}

TEST_F(MainWindowTest, NewClearsTheTable) {
    // Set beforehand so that its loss can be seen. The name is just a string here: no file is
    // opened.
    ws.settings.databasePath = "/tmp/old.qtb";
    Press(SkinPart::NewDatabaseButton);
    // A cleared table keeps its one empty row.
    EXPECT_EQ(ws.table.DataRowCount(), 1);
    EXPECT_EQ(ws.table.Cell(1, kArtist), "");
    EXPECT_TRUE(ws.settings.databasePath.empty());
    EXPECT_EQ(window->Status().Line(5), "All cleared!");
    // The grid is checked apart from the table, since clearing the records is no use if the model
    // still shows the old ones.
    EXPECT_EQ(window->Grid().model()->index(0, kArtist).data().toString(), "");
}

TEST_F(MainWindowTest, RecordButtonsAndRememberTogglesReachTheCore) {
    // Starts on the first row, so that the jump to the last one, row 3, is a real move.
    ws.cursor = {1, 0};
    Press(SkinPart::LastRecordButton);
    EXPECT_EQ(ws.cursor.row, 3);
    Press(SkinPart::FirstRecordButton);
    EXPECT_EQ(ws.cursor.row, 1);
    Press(SkinPart::RememberAlbumToggle);
    EXPECT_TRUE(ws.rememberToggles[2]);
    // A toggle that is on shows states[0], the same order as the sort buttons and the reverse of
    // the push buttons.
    EXPECT_EQ(ShownStripTop(Part(SkinPart::RememberAlbumToggle)), sk::FindPart(13)->states[0].top);
}

TEST_F(MainWindowTest, SaveButtonsComeBackUpWhenTheirCommandEnds) {
    for (SkinPart button : {SkinPart::SaveDatabaseButton, SkinPart::SaveDatabaseAsButton}) {
        // With no file name known, plain Save must ask for one just as Save As does, so both
        // buttons go through the dialog.
        ws.settings.databasePath.clear();
        // The name dialog is cancelled; the release it took never reaches the button.
        Press(button);
        const int part = Part(button).partIndex();
        EXPECT_EQ(ShownStripTop(Part(button)), sk::FindPart(part)->states[0].top)
            << sk::Layout(button).objectName;
    }
}

TEST_F(MainWindowTest, LoadButtonOpensTheRecentFilesBesideItself) {
    window->show();
    ws.settings.recentDatabases = {"/music/Rock & Roll.qtb", "", "/old/b.qtb", "", ""};
    QPoint shownAt;
    QStringList items;
    // No strip row is -1, so the check of the pressed look fails if the timer's code never gets
    // that far.
    int pressedTop = -1;
    // The press does not return until the menu closes, so the look at the menu is queued
    // beforehand and runs while the menu is open. It closes the menu itself, or the press would
    // wait for ever.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        shownAt = menu->pos();
        for (const QAction* item : menu->actions())
            if (item->isVisible()) items << item->text();
        pressedTop = ShownStripTop(Part(SkinPart::LoadDatabaseButton));
        menu->close();
    });
    Press(SkinPart::LoadDatabaseButton);
    EXPECT_EQ(shownAt, window->mapToGlobal(QPoint(316 + 50, 44)));
    // Empty slots are left out and paths are cut to the file name. The & is doubled because a menu
    // takes a single one as the mark of a shortcut letter.
    EXPECT_EQ(items, QStringList({"...", "Rock && Roll.qtb", "b.qtb"}));
    EXPECT_EQ(pressedTop, sk::FindPart(26)->states[1].top);
    EXPECT_EQ(ShownStripTop(Part(SkinPart::LoadDatabaseButton)), sk::FindPart(26)->states[0].top);
}

TEST_F(MainWindowTest, SearchBoxSearchesOnEveryKeyAndEnterGoesToTheGrid) {
    window->show();
    SortBy(ws, window->Ui(), kArtist, true, false);  // Abba, Bach, Cello
    auto* search = window->findChild<QLineEdit*>("Edit2");
    search->setFocus();
    search->setText("Ce");
    // Filling the box by setText sends no key. With the cursor put back to row 1, the move to
    // Cello in row 3 can come from the End key alone.
    ws.cursor.row = 1;
    // A key that leaves the text as it is still searches.
    QTest::keyClick(search, Qt::Key_End);
    EXPECT_EQ(ws.cursor.row, 3);
    search->clear();
    QTest::keyClicks(search, "Ba");
    EXPECT_EQ(ws.cursor.row, 2);
    // Model rows count from 0 and table rows from 1, so table row 2 is index 1.
    EXPECT_EQ(window->Grid().currentIndex().row(), 1);

    search->setText("Abba");
    QTest::keyClick(search, Qt::Key_Return);
    // Enter moves the focus without searching: a search for "Abba" would have taken the cursor to
    // row 1.
    EXPECT_EQ(ws.cursor.row, 2);
    EXPECT_EQ(window->focusWidget(), &window->Grid());
}

TEST_F(MainWindowTest, NothingStartsWhileALongCommandRuns) {
    window->show();
    ws.cursor = {1, 0};
    // Raises the flag by hand, in place of a long command, before each kind of input is tried.
    ws.commandRunning = true;
    for (SkinPart button :
         {SkinPart::NewDatabaseButton, SkinPart::SortBySongnameLetter, SkinPart::NoSortLetter,
          SkinPart::LastRecordButton, SkinPart::RememberArtistToggle})
        Press(button);
    QTest::keyClick(&window->Grid(), Qt::Key_Delete);
    QTest::keyClick(&window->Grid(), Qt::Key_Insert);
    QHeaderView* header = window->Grid().horizontalHeader();
    // A header is a scroll area, so its mouse events go to the viewport. The point is 5 pixels
    // inside the album section.
    QTest::mouseClick(header->viewport(), Qt::RightButton, {},
                      {header->sectionViewportPosition(kAlbum) + 5, 5});
    EXPECT_EQ(ws.table.DataRowCount(), 3);
    // The count alone would not tell: a delete followed by an insert gives three rows again. Cello
    // still being first shows that neither key acted.
    EXPECT_EQ(ws.table.Cell(1, kArtist), "Cello");
    EXPECT_EQ(ws.SortColumn, 0);
    EXPECT_EQ(ws.cursor.row, 1);
    EXPECT_FALSE(ws.rememberToggles[0]);
}

}  // namespace
}  // namespace trackfold::testing

namespace trackfold::testing {
namespace {

TEST_F(MainWindowTest, InfoLineTogglesTheFileInfoOnAClickAndOpensTheMainMenuOnARightPress) {
    window->show();
    auto* info = window->findChild<QLabel*>("Kip4");
    ASSERT_NE(info, nullptr);
    // A known start value, so the first click has to turn the size on and the second one off.
    ws.settings.fileListShowsSize = false;
    QTest::mouseClick(info, Qt::LeftButton, {}, {5, 5});
    EXPECT_TRUE(ws.settings.fileListShowsSize);
    EXPECT_TRUE(info->text().startsWith("SIZE: "));
    QTest::mouseClick(info, Qt::LeftButton, {}, {5, 5});
    EXPECT_FALSE(ws.settings.fileListShowsSize);

    // This press returns with the menu still open, unlike the one on the load button, so the menu
    // can be checked without a timer.
    QTest::mousePress(info, Qt::RightButton, {}, {5, 5});
    auto* menu = window->findChild<QMenu*>("PopupMenu1");
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    menu->hide();
    // The button goes up again, or later tests would see it still held.
    QTest::mouseRelease(info, Qt::RightButton, {}, {5, 5});
}

}  // namespace
}  // namespace trackfold::testing

namespace trackfold::testing {
namespace {

TEST_F(MainWindowTest, ASortEndsTheCellEditorIntoItsOwnRecordFirst) {
    struct Route {
        const char* name;
        std::function<void()> sort;
    };
    // The shortcut goes to whatever has the focus, which is the open cell editor, while the
    // indicator is pressed with the mouse. Both must end the editor before any row moves.
    const Route routes[] = {
        {"Ctrl+L",
         [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_L, Qt::ControlModifier); }},
        {"indicator", [&] { Press(SkinPart::SortByAlbumButton); }},
    };
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    SongGrid& grid = window->Grid();
    for (const Route& route : routes) {
        // Put back for each route: if the album were already the key, the indicator would reverse
        // the order instead of choosing it.
        ws.SortColumn = kArtist;
        // The albums become b, c and d for Cello, Abba and Bach, which is already album order. A
        // sort that ran before the typed "z" was stored would leave Cello first.
        for (int r = 1; r <= 3; ++r) ws.table.SetCell(r, kAlbum, std::string(1, char('a' + r)));
        window->Ui().RepaintGrid();
        // "Cello" is the first row; its album cell is being edited.
        ws.cursor = {1, kAlbum};
        // Takes the grid's current index to Cello's album cell, the one that edit() below opens.
        window->Ui().CursorMoved();
        grid.setFocus();
        grid.edit(grid.currentIndex());
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr) << route.name;
        // With the old text selected, the typed "z" replaces "b" instead of being added to it.
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("z"));

        route.sort();
        EXPECT_FALSE(grid.IsEditing()) << route.name;
        EXPECT_EQ(ws.SortColumn, kAlbum) << route.name;
        // The typed text went to Cello's record, which the sort moved last.
        std::vector<std::string> rows;
        for (int r = 1; r <= 3; ++r)
            rows.push_back(std::string(ws.table.Cell(r, kArtist)) + "/" +
                           std::string(ws.table.Cell(r, kAlbum)));
        EXPECT_EQ(rows, (std::vector<std::string>{"Abba/c", "Bach/d", "Cello/z"})) << route.name;
        // Reset for the next route.
        ws.table.SetCell(1, kArtist, "Cello");
        // The sort left the order Abba, Bach, Cello, so the names are written back in their
        // starting order. The albums need no reset, as the loop sets them anew.
        ws.table.SetCell(2, kArtist, "Abba");
        ws.table.SetCell(3, kArtist, "Bach");
    }
}

}  // namespace
}  // namespace trackfold::testing

namespace trackfold::testing {
namespace {

TEST_F(MainWindowTest, AClickOnAStatisticUpdatesItAndLeavesTheWindowUnpressed) {
    window->show();
    // The length is given because the value holds zero bytes, at which a plain C string would end.
    // The time is a little-endian count of milliseconds: 0x2710 is 10000, shown as 00:00:10.
    ws.table.SetCell(1, kTime, std::string("\x10\x27\0\0", 4));  // 10 s
    for (const char* name : {"Totalrows", "SelectedCount", "Totaltime", "SelectedTime"}) {
        // Emptied each time, so the text checked below must come from this click and not from the
        // one before.
        window->findChild<QLabel*>("Totaltime")->clear();
        QTest::mouseClick(window->findChild<QLabel*>(name), Qt::LeftButton, {}, {3, 3});
        // The click must not leave the window mover holding a press, or later mouse moves could
        // drag the window.
        EXPECT_TRUE(window->Mover().State().Released()) << name;
        EXPECT_EQ(window->findChild<QLabel*>("Totaltime")->text(), "00:00:10") << name;
    }
}

TEST_F(MainWindowTest, F10AndTheMenuKeyOpenTheMainMenuUnderTheMenuButton) {
    // Away from the screen's corner, so window and screen coordinates differ: the point (6, 24) in
    // the window is (46, 74) on the screen.
    window->move(40, 50);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    auto* menu = window->findChild<QMenu*>("PopupMenu1");
    ASSERT_NE(menu, nullptr);
    for (Qt::Key key : {Qt::Key_F10, Qt::Key_Menu}) {
        window->Grid().setFocus();
        QTest::keyClick(&window->Grid(), key);
        ASSERT_TRUE(menu->isVisible()) << key;
        EXPECT_EQ(menu->pos(), window->mapToGlobal(QPoint(6, 24))) << key;
        // Closed before the next key, or the menu left open would satisfy the next check by
        // itself.
        menu->hide();
    }
}

}  // namespace
}  // namespace trackfold::testing
