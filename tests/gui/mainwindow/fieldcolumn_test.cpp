// The field column, the genre pickers and the window's show/hide buttons.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <array>
#include <functional>
#include <memory>

#include "database/databasefile.h"
#include "database/qtbformat.h"
#include "database/selection.h"
#include "database/workspace.h"
#include "dialogs/optionsform.h"
#include "grid/songgrid.h"
#include "mainwindow/fieldboxes.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/windowmover.h"
#include "panel/filemanagerpanel.h"
#include "panel/panelitems.h"
#include "qtapp.h"
#include "skin/skinnedimage.h"
#include "skin/statusdisplay.h"
#include "tempdir.h"

namespace trackfold::testing {
namespace {

using skin::SkinPart;

// Runs a whole MainWindow on a two-row table whose first row is filled. The dialog callback
// answers 0 at once, so no dialog can block a test.
class FieldColumnTest : public ::testing::Test {
  protected:
    void SetUp() override {
        EnsureApplication();
        ws.table.ResizeDataRows(2);
        ws.table.SetCell(1, kArtist, "Abba");
        ws.table.SetCell(1, kYear, "1975");
        window =
            std::make_unique<MainWindow>(ws, decoder, WindowLayout{}, [](QDialog&) { return 0; });
        window->show();
        ws.cursor = {1, 0};
    }

    // The name must belong to an existing child, because the lookup's result is dereferenced
    // unchecked.
    QLineEdit& Edit(const char* name) { return *window->findChild<QLineEdit*>(name); }
    SkinnedImage& Part(SkinPart part) { return *window->PartImage(part); }
    // Sends press and release straight to the image, two pixels in from its corner, so both land
    // inside the part.
    void Press(SkinPart part, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mousePress(&Part(part), button, {}, {2, 2});
        QTest::mouseRelease(&Part(part), button, {}, {2, 2});
    }

    // The window is built on ws and decoder, so it is declared after them and destroyed first.
    Workspace ws;
    Decoder decoder;
    std::unique_ptr<MainWindow> window;
};

TEST_F(FieldColumnTest, EveryKeyStrokeWritesTheBoxIntoItsColumnAndEnterMovesOn) {
    ws.Modified = false;
    QLineEdit& year = Edit("YearEdit");
    ASSERT_EQ(year.text(), "1975");
    year.setFocus();
    // A key that changes no text writes nothing and changes nothing.
    QTest::keyClick(&year, Qt::Key_End);
    EXPECT_FALSE(ws.Modified);
    // The End key above left the caret behind "1975", so four backspaces empty the box and the
    // cell next holds just "19".
    for (int i = 0; i < 4; ++i) QTest::keyClick(&year, Qt::Key_Backspace);
    QTest::keyClicks(&year, "19");
    EXPECT_EQ(ws.table.Cell(1, kYear), "19");
    QTest::keyClick(&year, Qt::Key_8);
    EXPECT_EQ(ws.table.Cell(1, kYear), "198");
    EXPECT_EQ(window->Grid().model()->index(0, kYear).data().toString(), "198");
    // An edit is a change the quit saves or asks about.
    EXPECT_TRUE(ws.Modified);

    QTest::keyClick(&year, Qt::Key_Return);
    EXPECT_EQ(window->focusWidget(), &Edit("StyleEdit"));
    Edit("MiscEdit").setFocus();
    QTest::keyClick(&Edit("MiscEdit"), Qt::Key_Return);
    EXPECT_EQ(window->focusWidget(), &Edit("ArtistEdit"));
}

// Three rows sorted by artist; the years sort them the other way round.
void FillThreeRows(Workspace& ws) {
    // Clearing first drops what the previous case left behind, such as loaded, deleted or
    // reordered rows.
    ws.table.Clear();
    ws.table.ResizeDataRows(3);
    const std::array<std::pair<const char*, const char*>, 3> rows{
        {{"Abba", "1979"}, {"Bach", "1750"}, {"Cello", "1990"}}};
    // Table rows count from 1 and the array from 0, hence r - 1.
    for (int r = 1; r <= 3; ++r) {
        ws.table.SetCell(r, kArtist, rows[r - 1].first);
        ws.table.SetCell(r, kYear, rows[r - 1].second);
    }
    // States the order the rows are already in. By year it would be Bach 1750, Abba 1979, Cello
    // 1990, which puts Bach in row 1.
    ws.SortColumn = kArtist;
    ws.cursor = {1, 0};
}

TEST_F(FieldColumnTest, TheBoxesFollowEveryChangeOfTheCurrentRowAndWriteOnlyIntoIt) {
    TempDir dir;
    const std::string other = dir.File("other.qtb");
    {
        // Builds the file for the load case in a table of its own, so ws is untouched until
        // LoadDatabase runs. Dylan stands in row 1, where the boxes are expected to land.
        SongTable table;
        table.ResizeDataRows(2);
        table.SetCell(1, kArtist, "Dylan");
        table.SetCell(2, kArtist, "Eno");
        WriteFileBytes(other, RenderQtb(table));
    }
    struct Case {
        const char* route;
        std::function<void()> change;
        const char* shownArtist;
    };
    // Each route changes the current row by another path: moving the cursor, reordering, replacing
    // or shrinking the table. In the delete case row 1, Abba, is the selected one, so Bach moves
    // up into its place.
    const Case cases[] = {
        {"next record button", [&] { Press(SkinPart::NextRecordButton); }, "Bach"},
        {"last record button", [&] { Press(SkinPart::LastRecordButton); }, "Cello"},
        {"search box", [&] { QTest::keyClicks(window->findChild<QLineEdit*>("Edit2"), "C"); },
         "Cello"},
        {"sort indicator", [&] { Press(SkinPart::SortByYearButton); }, "Bach"},
        {"load", [&] { LoadDatabase(ws, window->Ui(), other, true); }, "Dylan"},
        {"delete",
         [&] {
             ws.table.SetFlag(1, kSelected);
             DeleteSelected(ws, window->Ui());
         },
         "Bach"},
    };
    for (const Case& c : cases) {
        // The table is filled before the window is built, so the boxes start out on Abba. The
        // assignment below constructs the new window before it destroys the old one, so for a
        // moment two windows stand on the same ws.
        FillThreeRows(ws);
        window =
            std::make_unique<MainWindow>(ws, decoder, WindowLayout{}, [](QDialog&) { return 0; });
        window->show();
        QLineEdit& artist = Edit("ArtistEdit");
        ASSERT_EQ(artist.text(), "Abba") << c.route;
        c.change();
        EXPECT_EQ(artist.text(), c.shownArtist) << c.route;
        // Taken after the change, since this is the row that typing has to reach. Next record, for
        // example, leads from row 1 to row 2.
        const int row = ws.cursor.row;
        const std::string before = RenderQtb(ws.table);

        // Clicking into a box and moving in it leaves the table as it is.
        QTest::mouseClick(&artist, Qt::LeftButton);
        // End also puts the caret behind the text, so the exclamation mark typed later is
        // appended: "Bach" becomes "Bach!".
        QTest::keyClick(&artist, Qt::Key_End);
        EXPECT_EQ(RenderQtb(ws.table), before) << c.route;

        // Typing changes the current row's cell and no other.
        QTest::keyClick(&artist, Qt::Key_Exclam);
        SongTable expected;
        // Reading the rendered bytes back gives an independent copy of the table. With the one
        // cell changed in it, comparing whole renderings also reveals a write into another row or
        // column.
        ReadQtb(before, expected, true);
        expected.SetCell(row, kArtist, std::string(c.shownArtist) + "!");
        EXPECT_EQ(RenderQtb(ws.table), RenderQtb(expected)) << c.route;
    }
}

TEST_F(FieldColumnTest, ABoxShowsTheStartOfATextTooLongForIt) {
    ws.table.SetCell(2, kAlbum, "The Complete Studio Recordings of the Winter Compilation 2021");
    ws.cursor = {2, 0};
    // Assigning ws.cursor tells nobody, so the window has to be notified before its boxes take up
    // row 2.
    window->Ui().CursorMoved();
    QLineEdit& album = Edit("AlbumEdit");
    // Without a text wider than its box the caret check below would say nothing about which end is
    // shown.
    ASSERT_GT(album.fontMetrics().horizontalAdvance(album.text()), album.width());
    EXPECT_EQ(album.cursorPosition(), 0);
}

TEST_F(FieldColumnTest, LimitedBoxesKeepLongerCellsUntilEditedAndEnterPassesTheStyleBox) {
    // Forty characters exceed the limit on purpose: the box must show them all, although it would
    // not accept that many by typing.
    const std::string longName(40, 'x');
    ws.table.SetCell(1, kArtist, longName);
    ApplyFieldEditLimits(window->Fields().Edits(), true);
    // The cell was set behind the window's back, so its text is put into the box here. The list
    // runs in box order, with 1975 for the year.
    window->Ui().ShowFieldTexts({longName, "", "", "", "1975", "", ""});
    QLineEdit& artist = Edit("ArtistEdit");
    ASSERT_EQ(artist.text().size(), 40);
    artist.setFocus();
    // Moving on and a refused character change nothing; the longer cell stays whole.
    QTest::keyClick(&artist, Qt::Key_End);
    QTest::keyClick(&artist, Qt::Key_Y);
    QTest::keyClick(&artist, Qt::Key_Return);
    EXPECT_EQ(ws.table.Cell(1, kArtist), longName);
    EXPECT_EQ(window->focusWidget(), &Edit("SongnEdit"));
    // The key goes straight to the artist box although the focus has moved on. Removing one of 40
    // characters leaves 39, and the Y after it is still refused, so the limit is no higher than
    // 39.
    QTest::keyClick(&artist, Qt::Key_Backspace);
    EXPECT_EQ(ws.table.Cell(1, kArtist), std::string(39, 'x'));
    QTest::keyClick(&artist, Qt::Key_Y);
    EXPECT_EQ(ws.table.Cell(1, kArtist), std::string(39, 'x'));

    // With the limits on, the style box is disabled, and Enter in the year box has to pass over it
    // to the next one that can take input.
    ASSERT_FALSE(Edit("StyleEdit").isEnabled());
    Edit("YearEdit").setFocus();
    QTest::keyClick(&Edit("YearEdit"), Qt::Key_Return);
    EXPECT_EQ(window->focusWidget(), &Edit("MiscEdit"));
}

TEST_F(FieldColumnTest, GenreButtonStaysHiddenWhileHeldBackAndComesBackWhereTheGridPutsIt) {
    auto* button = window->findChild<QPushButton*>("Button3");
    SongGrid& grid = window->Grid();
    // Narrow columns keep the sixth title, which the genre button sits on, inside the grid, so the
    // button starts out visible.
    grid.SetColumnWidths({40, 40, 40, 40, 40, 60, 40, 40, 40});
    ASSERT_TRUE(button->isVisible());
    window->Fields().SetGenreButtonShown(false);
    EXPECT_FALSE(button->isVisible());
    // The grid moves the title meanwhile; the button follows only once it may show again.
    grid.setColumnWidth(kArtist, 80);
    EXPECT_FALSE(button->isVisible());
    window->Fields().SetGenreButtonShown(true);
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(button->x(), grid.x() + grid.viewport()->x() + 80 + 4 * 40 + 1);
    // The five columns before the genre title now take 300 + 300 + 3 * 40 = 720 pixels, more than
    // the grid is wide. The title is out of view, so allowing the button again must not show it.
    grid.SetColumnWidths({300, 300, 40, 40, 40, 60, 40, 40, 40});
    window->Fields().SetGenreButtonShown(false);
    window->Fields().SetGenreButtonShown(true);
    EXPECT_FALSE(button->isVisible());
}

TEST_F(FieldColumnTest, GenreListAndDropDownWriteTheMusicStyle) {
    auto* list = window->findChild<QListWidget*>("ListBox1");
    ASSERT_EQ(list->count(), 127);
    EXPECT_EQ(list->item(126)->text(), "");
    auto* button = window->findChild<QPushButton*>("Button3");
    // At 600 a list 100 pixels wide would reach 700 in a window of 645, which forces the shift to
    // 645 - 100 - 30 = 515.
    button->move(600, button->y());
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(list->isVisible());
    // Too far right for the list: it keeps 30 pixels from the window's edge.
    EXPECT_EQ(list->x(), 645 - 100 - 30);
    QListWidgetItem* blues = list->findItems("Blues", Qt::MatchExactly).value(0);
    ASSERT_NE(blues, nullptr);
    // An item outside the visible part has a rectangle outside the viewport, and the click would
    // miss it.
    list->scrollToItem(blues);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(blues).center());
    EXPECT_EQ(ws.table.Cell(1, kMusicStyle), "Blues");
    EXPECT_FALSE(list->isVisible());

    auto* dropDown = window->findChild<QComboBox*>("ComboBox1");
    EXPECT_EQ(dropDown->count(), 0);
    // The drop-down stays empty until this call, which gives it as many entries as the list, the
    // blank one included.
    window->Fields().FillGenreDropDown();
    EXPECT_EQ(dropDown->count(), 127);
    Press(SkinPart::GenreListToggle);
    EXPECT_TRUE(dropDown->isVisible());
    dropDown->setCurrentText("Jazz");
    // Setting the text in code does not emit activated, which Qt keeps for a choice by the user,
    // so the test emits it by hand.
    emit dropDown->activated(dropDown->currentIndex());
    EXPECT_EQ(ws.table.Cell(1, kMusicStyle), "Jazz");
    EXPECT_EQ(Edit("StyleEdit").text(), "Jazz");
    EXPECT_FALSE(dropDown->isVisible());
}

TEST_F(FieldColumnTest, FileManagerButtonFlipsTheGridWidthAtEveryGridSize) {
    QWidget& grid = window->Grid();
    Press(SkinPart::FileManagerButton);
    EXPECT_EQ(grid.width(), 110);
    EXPECT_EQ(window->Status().Line(5), "File manager revealed");
    Press(SkinPart::FileManagerButton);
    EXPECT_EQ(grid.width(), 484);
    EXPECT_EQ(window->Status().Line(5), "DB Grid maximized");
    // A larger grid covers the file manager too, and the button opens it again; the lists
    // then reach down as far as the taller grid.
    window->Mover().ApplyGridPreset(GridPreset::k1024x768);
    // This width, not the earlier 484, is what the button has to return to after the file manager
    // has been opened.
    EXPECT_EQ(grid.width(), 856);
    Press(SkinPart::FileManagerButton);
    EXPECT_EQ(grid.width(), 110);
    EXPECT_EQ(window->Status().Line(5), "File manager revealed");
    EXPECT_EQ(window->Panel().FileList()->geometry().bottom(), grid.geometry().bottom());
    Press(SkinPart::FileManagerButton);
    EXPECT_EQ(grid.width(), 856);
    EXPECT_EQ(window->Status().Line(5), "DB Grid maximized");
}

TEST_F(FieldColumnTest, MemoAndOptionsButtonsShowAndHideTheirWindows) {
    QWidget memo, options;
    window->SetSecondaryWindows(&memo, &options);
    Press(SkinPart::MemoEditorButton);
    EXPECT_TRUE(memo.isVisible());
    EXPECT_TRUE(window->MemoEditorChecked());
    EXPECT_EQ(window->Status().Line(5), "Memo window shown");
    // The right button must do nothing; had it toggled, the left press that follows would show the
    // memo window instead of hiding it.
    Press(SkinPart::MemoEditorButton, Qt::RightButton);
    EXPECT_TRUE(memo.isVisible());
    Press(SkinPart::MemoEditorButton);
    EXPECT_FALSE(memo.isVisible());
    EXPECT_EQ(window->Status().Line(5), "Memo window hidden");

    Press(SkinPart::OptionsButton);
    EXPECT_TRUE(options.isVisible());
    EXPECT_EQ(window->Status().Line(5), "Options box shown");
    options.hide();
    // The options button goes by whether the window shows, not by what it did last.
    Press(SkinPart::OptionsButton);
    EXPECT_TRUE(options.isVisible());
    window->ToggleOptions(false);
    EXPECT_FALSE(options.isVisible());
    // Hiding the options window writes no message, unlike hiding the memo window, so the line
    // still holds the text from the last showing.
    EXPECT_EQ(window->Status().Line(5), "Options box shown");
}

}  // namespace
}  // namespace trackfold::testing
