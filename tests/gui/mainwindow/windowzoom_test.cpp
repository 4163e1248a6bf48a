// The main window at a zoom: everything twice as large and just as sharp, and the grid sizes
// that fit the screen.

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QToolButton>
#include <memory>

#include "app/windowplacement.h"
#include "grid/songgrid.h"
#include "mainwindow/mainmenus.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/windowmover.h"
#include "positionskin.h"
#include "qtapp.h"
#include "skin/skingeometry.h"

namespace trackfold::testing {
namespace {

// Sets up a whole MainWindow at a given zoom, dressed in the test skin. Zoom and grid size go into
// the settings before the window is built, as it is built from the workspace. The window is
// declared after ws and decoder, so it is destroyed before the two objects it was given.
struct ZoomedWindow {
    explicit ZoomedWindow(int zoom, int gridSize = 0) {
        EnsureApplication();
        ws.settings.windowZoom = zoom;
        ws.settings.gridSizePreset = gridSize;
        WindowLayout layout;
        // A width as stored, without zoom: at zoom 2 the grid shows it as 154, and CurrentLayout()
        // must give 77 back.
        layout.columnWidths[kAlbum] = 77;
        window = std::make_unique<MainWindow>(ws, decoder, layout, [](QDialog&) { return 0; });
        Skin& skin = window->CurrentSkin();
        skin.Assign(PositionSkin());
        const SkinSurfaces surfaces = window->Surfaces();
        // The window was built before this skin was assigned, so the background, the parts and the
        // title are drawn again from it, after Assign.
        surfaces.background->setPicture(skin.Background());
        DrawStartStates(skin, surfaces.parts);
        window->ShowTitle();
    }

    Workspace ws;
    Decoder decoder;
    std::unique_ptr<MainWindow> window;
};

TEST(WindowZoom, TwiceDrawsEveryPixelAsATwoByTwoBlockOfTheSameColour) {
    ZoomedWindow one(1), two(2);
    ASSERT_EQ(one.window->CurrentSkin().Zoom(), 1);
    ASSERT_EQ(two.window->CurrentSkin().Zoom(), 2);
    EXPECT_EQ(two.window->size(), one.window->size() * 2);
    const QImage small = one.window->grab().toImage();
    const QImage large = two.window->grab().toImage();
    ASSERT_EQ(large.size(), small.size() * 2);

    // Parts of the skin alone (no text on them): the title bar with its buttons, the transport
    // buttons, the record buttons and the sort letters.
    const QRect regions[] = {
        {0, 0, 644, 29}, {375, 32, 252, 48}, {149, 73, 110, 18}, {12, 273, 134, 13}};
    // Every third row and column is sampled to save time, but all four pixels of its block are
    // compared: (375, 32) must match (750, 64), (751, 64), (750, 65) and (751, 65).
    for (const QRect& region : regions)
        for (int y = region.top(); y <= region.bottom(); y += 3)
            for (int x = region.left(); x <= region.right(); x += 3) {
                const QRgb pixel = small.pixel(x, y);
                for (const QPoint& d : {QPoint(0, 0), QPoint(1, 0), QPoint(0, 1), QPoint(1, 1)})
                    ASSERT_EQ(large.pixel(2 * x + d.x(), 2 * y + d.y()), pixel)
                        << "at " << x << "," << y;
            }
}

TEST(WindowZoom, GridRowsFontsAndHitAreasGrowButStoredWidthsStay) {
    ZoomedWindow two(2);
    SongGrid& grid = two.window->Grid();
    // Twice the unzoomed grid at (149, 97) with 484 by 244 pixels.
    EXPECT_EQ(grid.geometry(), QRect(298, 194, 968, 488));
    EXPECT_EQ(grid.verticalHeader()->defaultSectionSize(), 32);
    EXPECT_EQ(grid.font().pixelSize(), 22);
    EXPECT_EQ(grid.columnWidth(kAlbum), 154);
    EXPECT_EQ(two.window->CurrentLayout().columnWidths[kAlbum], 77);
    SkinnedImage* play = two.window->PartImage(skin::SkinPart::PlayPauseButton);
    EXPECT_EQ(play->geometry(), QRect(1098, 64, 96, 96));
    // The file manager's button flips between the zoomed widths.
    two.window->FlipFileManager();
    // Twice 110, the narrow grid beside the file manager; the second flip returns to 968, twice
    // 484.
    EXPECT_EQ(grid.width(), 220);
    two.window->FlipFileManager();
    EXPECT_EQ(grid.width(), 968);
}

TEST(WindowZoom, TheFilterToggleGrowsWithTheSearchBoxAndShowsWhenItIsOn) {
    for (int zoom : {1, 3}) {
        ZoomedWindow shown(zoom);
        auto* box = shown.window->findChild<QLineEdit*>("Edit2");
        const QList<QToolButton*> buttons = box->findChildren<QToolButton*>();
        ASSERT_EQ(buttons.size(), 1);
        EXPECT_GE(buttons[0]->height(), 16 * zoom) << zoom;
        // An icon made for the zoom, 36 pixels at zoom 3, rather than one of 12 stretched when
        // drawn.
        EXPECT_EQ(buttons[0]->defaultAction()->icon().availableSizes().value(0),
                  QSize(12, 12) * zoom);
        // Taken before the filter is switched on, as the picture that the box must then differ
        // from.
        const QImage off = box->grab().toImage();
        shown.window->findChild<QAction*>("FilterRows")->setChecked(true);
        EXPECT_NE(box->grab().toImage(), off) << zoom;
    }
}

TEST(GridSizing, PresetsBeyondTheScreenAreGreyedAndTheChoiceIsKept) {
    EnsureApplication();
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // The last check in the loop expects the largest size to be greyed, which holds only on a
    // screen narrower than this.
    ASSERT_LT(available.width(), 1580) << "the test needs a screen smaller than the largest size";
    for (int zoom : {1, 2}) {
        ZoomedWindow shown(zoom);
        QMenu* sizing = shown.window->Menus().MainMenu()->findChild<QMenu*>("GridSizing1");
        ASSERT_NE(sizing, nullptr);
        // Stands in for opening the menu, so the items are checked in the state they have when it
        // is shown.
        emit sizing->aboutToShow();
        const QList<QAction*> items = sizing->actions();
        ASSERT_EQ(items.size(), 5);
        EXPECT_TRUE(items[0]->isEnabled()) << "Normal is always there";
        // Items and kGridPresets share their order. Index 0 is Normal, which stays enabled
        // whatever the screen, so the comparison starts at 1.
        for (int i = 1; i < 5; ++i) {
            const GridPresetSize size = ZoomedPresetSize(kGridPresets[i].preset, zoom);
            const bool fits =
                size.windowWidth <= available.width() && size.windowHeight <= available.height();
            EXPECT_EQ(items[i]->isEnabled(), fits) << zoom << " " << kGridPresets[i].name;
        }
        EXPECT_FALSE(items[4]->isEnabled());
    }

    ZoomedWindow chosen(1);
    chosen.window->Menus().MainMenu()->findChild<QAction*>("N640x4801")->trigger();
    EXPECT_EQ(chosen.window->size(), QSize(645, 470));
    // The setting holds the index in kGridPresets, which is what the next two windows are started
    // with.
    EXPECT_EQ(chosen.ws.settings.gridSizePreset, 1);
    // The next start takes it again, unless it no longer fits the screen.
    ZoomedWindow next(1, 1);
    next.window->Mover().RestoreGridPreset();
    EXPECT_EQ(next.window->size(), QSize(645, 470));
    ZoomedWindow tooLarge(1, 4);
    tooLarge.window->Mover().RestoreGridPreset();
    EXPECT_EQ(tooLarge.window->size(), QSize(645, 352));
    // The size was refused for this screen but the choice is not overwritten, so a start on a
    // larger screen can still take it.
    EXPECT_EQ(tooLarge.ws.settings.gridSizePreset, 4);
}

}  // namespace
}  // namespace trackfold::testing
