// Dragging, throwing, snapping and shaping a frameless window with the mouse and the menu.

#include "mainwindow/windowmover.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "database/workspace.h"
#include "positionskin.h"
#include "qtapp.h"
#include "skin/skin.h"
#include "skin/skingeometry.h"
#include "skin/skinnedimage.h"

namespace trackfold::testing {
namespace {

namespace sk = trackfold::skin;

// Builds a bare 645 by 352 window with a background over all of it, the skin's part images and a
// plain widget in the grid's place, then puts a WindowMover in charge. The window is moved to
// (100, 100) on its screen and must be exposed before a test sends it mouse events. The mover is
// declared last and so destroyed first, while the window and parts handed to it still exist.
class WindowMoverTest : public ::testing::Test {
  protected:
    void SetUp() override {
        EnsureApplication();
        skin.Assign(PositionSkin());
        window = std::make_unique<QWidget>(nullptr, Qt::FramelessWindowHint);
        window->setFixedSize(645, 352);
        background = CreateBackgroundImage(window.get());
        background->setGeometry(0, 0, 645, 352);
        parts = CreatePartImages(window.get(), skin);
        grid = new QWidget(window.get());
        grid->setGeometry(149, 97, 484, 244);
        // Both are off so that a drag ends exactly where the pointer took it; the snapping test
        // turns them on for itself.
        ws.settings.snapWindowToScreenEdges = false;
        ws.settings.keepWindowOnScreen = false;
        WindowContext context{ws, ui, skin, window.get(), &parts};
        mover = std::make_unique<WindowMover>(context, grid);
        mover->AddDragHandle(background);
        window->move(screenOrigin() + QPoint(100, 100));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // A screen need not start at (0, 0) on the desktop, so positions are set and compared relative
    // to its corner.
    QPoint screenOrigin() const { return window->screen()->geometry().topLeft(); }
    QPoint placed() const { return window->pos() - screenOrigin(); }

    // Points are in the background's own coordinates. The single move shifts the window by to
    // minus from: (10, 40) to (30, 55) takes it from (100, 100) to (120, 115).
    void Drag(QPoint from, QPoint to) {
        QTest::mousePress(background, Qt::LeftButton, {}, from);
        QTest::mouseMove(background, to);
        QTest::mouseRelease(background, Qt::LeftButton, {}, to);
    }

    Workspace ws;
    QtUserInterface ui;
    Skin skin;
    std::unique_ptr<QWidget> window;
    SkinnedImage* background = nullptr;
    PartImages parts;
    // A child of window, which deletes it, so the plain pointer is enough.
    QWidget* grid = nullptr;
    std::unique_ptr<WindowMover> mover;
};

TEST_F(WindowMoverTest, TheWindowFollowsADragFromWhereverEasyMoveAllows) {
    QSignalSpy released(background, &SkinnedImage::released);
    Drag({10, 40}, {30, 55});
    EXPECT_EQ(placed(), QPoint(120, 115));
    EXPECT_EQ(released.count(), 1);  // a handle's own click still works

    // With this off, a press at height 25 leaves the window alone while one at height 20 still
    // drags it, by (30, 10) to (150, 125).
    ws.settings.dragWindowAnywhere = false;
    Drag({10, 25}, {40, 45});
    EXPECT_EQ(placed(), QPoint(120, 115));
    Drag({10, 20}, {40, 30});
    EXPECT_EQ(placed(), QPoint(150, 125));
}

TEST_F(WindowMoverTest, AnOpenPickListHoldsTheWindowForOneMoveAndCloses) {
    // A status line drags like the background once it is a handle, whatever its own offset.
    auto* line = new QLabel(QStringLiteral("Done"), window.get());
    line->setGeometry(12, 33, 133, 11);
    line->setAttribute(Qt::WA_TransparentForMouseEvents);
    mover->AddDragHandle(line);
    bool open = true;
    int closed = 0;
    // The second callback clears the flag that the first one reports, so the first move finds an
    // open list and the next one does not.
    mover->SetPickList([&] { return open; },
                       [&] {
                           open = false;
                           ++closed;
                       });
    QTest::mousePress(line, Qt::LeftButton, {}, {5, 5});
    QTest::mouseMove(line, {15, 8});
    EXPECT_EQ(placed(), QPoint(100, 100));
    EXPECT_EQ(closed, 1);
    // The distance counts from the press, so the held move is not lost: (5, 5) to (25, 8) gives
    // (20, 3), not the (10, 0) since the last move.
    QTest::mouseMove(line, {25, 8});
    QTest::mouseRelease(line, Qt::LeftButton, {}, {25, 8});
    EXPECT_EQ(placed(), QPoint(120, 103));
}

TEST_F(WindowMoverTest, ARightPressAsksForTheMenuAtThePointer) {
    QSignalSpy menu(mover.get(), &WindowMover::menuRequested);
    QTest::mousePress(background, Qt::RightButton, {}, {70, 60});
    QTest::mouseMove(background, {90, 80});
    QTest::mouseRelease(background, Qt::RightButton, {}, {90, 80});
    ASSERT_EQ(menu.count(), 1);
    // The menu belongs at the point of the press, not of the release. Mapping it afterwards is
    // right because the window has not moved.
    EXPECT_EQ(menu.at(0).at(0).toPoint(), background->mapToGlobal(QPoint(70, 60)));
    EXPECT_EQ(placed(), QPoint(100, 100));
}

TEST_F(WindowMoverTest, AThrownWindowGlidesOnAndComesToRest) {
    ws.settings.windowGlidesAfterThrow = true;
    QTest::mousePress(background, Qt::LeftButton, {}, {10, 10});
    ASSERT_TRUE(mover->MoveTimer().isActive());
    EXPECT_EQ(mover->MoveTimer().interval(), 10);
    // Ticks called by hand before and after the move fix how far the window went between them, 10
    // pixels, whatever the real timing.
    mover->GlideTick();
    QTest::mouseMove(background, {20, 10});
    mover->GlideTick();
    QTest::mouseRelease(background, Qt::LeftButton, {}, {20, 10});
    mover->GlideTick();
    // The drag brought it to 110 and the first tick after the release adds 8, two less than the 10
    // it was dragged.
    EXPECT_EQ(placed(), QPoint(118, 100));
    // The timer takes it on: 6, 4 and 2 more, then it stops.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !mover->MoveTimer().isActive(); }, 5000));
    EXPECT_EQ(placed(), QPoint(130, 100));
    EXPECT_FALSE(mover->State().Gliding());
}

TEST_F(WindowMoverTest, IdleSnapsTheReleasedWindowToTheScreenEdge) {
    ws.settings.snapWindowToScreenEdges = true;
    ws.settings.keepWindowOnScreen = true;
    window->move(screenOrigin() + QPoint(25, 40));
    // Called directly, with no drag before it. A left edge 25 pixels from the screen's snaps to 0
    // and one 30 away stays; the top, 40 away, is left alone both times.
    mover->PlacementIdle();
    EXPECT_EQ(placed(), QPoint(0, 40));
    window->move(screenOrigin() + QPoint(30, 40));
    mover->PlacementIdle();
    EXPECT_EQ(placed(), QPoint(30, 40));
}

TEST_F(WindowMoverTest, ThePresetsSizeAndCutTheWindowAndNormalKeepsTheShape) {
    QSignalSpy applied(mover.get(), &WindowMover::gridPresetApplied);
    SkinnedImage* fileManager = parts[sk::SkinPart::FileManagerButton];
    mover->ApplyGridPreset(GridPreset::k640x480);

    EXPECT_EQ(window->size(), QSize(645, 470));
    EXPECT_EQ(grid->size(), QSize(484, 374));
    EXPECT_TRUE(mover->FixedGridSize());
    // The button shows its picture 3 while a fixed size is set and picture 1 again in Normal.
    EXPECT_EQ(fileManager->picture(), skin.Part(fileManager->partIndex(), 3));
    const QRegion shape = window->mask();
    struct Probe {
        QPoint at;
        bool inside;
    };
    // The shape is the full 645 by 352 block with the grid's columns, 149 to 632, hanging below it
    // to the last row, 469. Columns 148 and 633 lie just outside at height 400.
    for (const Probe& p :
         {Probe{{5, 5}, true}, Probe{{644, 351}, true}, Probe{{148, 400}, false},
          Probe{{149, 400}, true}, Probe{{632, 469}, true}, Probe{{633, 400}, false}})
        EXPECT_EQ(shape.contains(p.at), p.inside) << p.at.x() << "," << p.at.y();

    mover->ApplyGridPreset(GridPreset::kNormal);
    EXPECT_EQ(window->size(), QSize(645, 352));
    EXPECT_EQ(grid->size(), QSize(484, 244));
    EXPECT_FALSE(mover->FixedGridSize());
    EXPECT_EQ(fileManager->picture(), skin.Part(fileManager->partIndex(), 1));
    // The mask may stay as it was: what reaches below row 351 is outside the smaller window and
    // cuts nothing from it.
    EXPECT_EQ(window->mask(), shape);
    ASSERT_EQ(applied.count(), 2);
    EXPECT_EQ(applied.at(0).at(0).toBool(), true);
    EXPECT_EQ(applied.at(1).at(0).toBool(), false);
}

TEST_F(WindowMoverTest, StayOnTopTogglesAndTheWindowStaysShownInPlace) {
    mover->ToggleStayOnTop();
    EXPECT_TRUE(mover->StaysOnTop());
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    // Qt hides a window when its flags change, so it has to be shown again after each toggle, and
    // at its old place.
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(placed(), QPoint(100, 100));
    mover->ToggleStayOnTop();
    EXPECT_FALSE(mover->StaysOnTop());
    EXPECT_FALSE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(window->isVisible());
}

}  // namespace
}  // namespace trackfold::testing
