// While a long command lets the window's events run, the user's clicks and keys in the window
// change nothing: the command finishes on the rows and files it started with.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <memory>

#include "database/workspace.h"
#include "grid/songgrid.h"
#include "mainwindow/mainmenus.h"
#include "mainwindow/mainwindow.h"
#include "positionskin.h"
#include "qtapp.h"
#include "skin/skinnedimage.h"
#include "songfiles.h"
#include "songfiles/memofile.h"
#include "songfiles/tagcommands.h"
#include "tempdir.h"

namespace trackfold::testing {
namespace {

using skin::SkinPart;

TEST(LongCommand, ClicksAndKeysInTheWindowWaitForNothingAndChangeNothing) {
    EnsureApplication();
    TempDir dir;
    Workspace ws;
    constexpr int kRows = 3;
    ws.table.ResizeDataRows(kRows);
    for (int r = 1; r <= kRows; ++r) {
        ws.table.SetCell(r, kArtist, "Artist " + std::to_string(r));
        ws.table.SetCell(r, kPath, WriteSong(dir.File("song" + std::to_string(r) + ".mp3")));
        ws.table.SetFlag(r, static_cast<std::uint8_t>(kPresent | kSelected));
    }
    ws.memoText = {"Recorded live"};
    Decoder decoder;
    MainWindow window(ws, decoder, WindowLayout{}, [](QDialog&) { return 0; });
    window.CurrentSkin().Assign(PositionSkin());
    DrawStartStates(window.CurrentSkin(), window.Surfaces().parts);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    SongGrid& grid = window.Grid();
    auto* artist = window.findChild<QLineEdit*>(QStringLiteral("ArtistEdit"));
    const QString shownArtist = artist->text();
    SkinnedImage* menuButton = window.PartImage(SkinPart::MainMenuButton);

    // The user's input arrives while the first file is being written.
    bool userActed = false;
    QTimer::singleShot(0, &window, [&] {
        userActed = true;
        const QPoint third = grid.visualRect(grid.model()->index(kRows - 1, kArtist)).center();
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ControlModifier, third);
        artist->setFocus();
        QTest::keyClicks(artist, QStringLiteral("typed"));
        QTest::keyClick(&grid, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
        QTest::keyClick(&grid, Qt::Key_N, Qt::ControlModifier);
        // Pressed now and let go after the command, the menu button still does nothing.
        QTest::mousePress(menuButton, Qt::LeftButton, {}, {2, 2});
    });
    const RowFileOutcome outcome = SaveMemoToSelectedRows(ws, window.Ui());
    ASSERT_TRUE(userActed);
    QTest::mouseRelease(menuButton, Qt::LeftButton, {}, {2, 2});
    EXPECT_FALSE(window.Menus().MainMenu()->isVisible());

    EXPECT_EQ(outcome.selected, kRows);
    EXPECT_EQ(outcome.applied, kRows);
    for (int r = 1; r <= kRows; ++r) {
        EXPECT_TRUE(DetectMemo(std::string(ws.table.Cell(r, kPath)))) << r;
        EXPECT_EQ(ws.table.Flag(r), kPresent | kSelected) << r;
        EXPECT_EQ(ws.table.Cell(r, kArtist), "Artist " + std::to_string(r)) << r;
    }
    EXPECT_EQ(artist->text(), shownArtist);

    // Once the command has ended the window takes input again.
    QTest::keyClick(&grid, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(ws.table.Flag(1), kPresent);
}

}  // namespace
}  // namespace trackfold::testing
