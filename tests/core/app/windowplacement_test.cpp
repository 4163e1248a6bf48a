/*
 * Plays the mouse, the timer and the window by hand, so that dragging, gliding and edge snapping
 * can be checked with plain numbers. A press starts a drag, ticks during it measure the speed, and
 * after the release each place a tick returns is fed back as the window's next place. Once the
 * window is released and at rest, the idle check may move it to an edge. One WindowPlacement
 * carries this state from call to call, so their order matters.
 */
#include "app/windowplacement.h"

#include <gtest/gtest.h>

#include <vector>

namespace trackfold::testing {
namespace {

// The 645 by 352 skin leaves 1024 - 645 = 379 and 768 - 352 = 416 as the furthest left and top
// places, the numbers the idle tests expect. The huge screen keeps a glide that starts at 1000
// clear of the edges.
constexpr ScreenSize kScreen{1024, 768};
constexpr ScreenSize kHugeScreen{5000, 5000};

Settings PlacementSettings(bool snap, bool check, bool easyMove = true, bool xEasyMove = true) {
    Settings settings;
    settings.snapWindowToScreenEdges = snap;
    settings.keepWindowOnScreen = check;
    settings.dragWindowAnywhere = easyMove;
    settings.windowGlidesAfterThrow = xEasyMove;
    return settings;
}

// Drags a window from `from` to `to` between two timer ticks and lets it go: the glide then
// starts at the speed of that last step.
void Throw(WindowPlacement& placement, WindowPoint from, WindowPoint to, ScreenSize screen) {
    const Settings settings = PlacementSettings(false, false);
    EXPECT_TRUE(placement.StartDrag(false, {5, 5}, from, settings).startTimer);
    // The first tick measures no step and the second the whole way, so {13, 100} to {3, 100}
    // leaves a speed of -10.
    placement.GlideTick({from.x, from.y}, screen, false);
    placement.GlideTick({to.x, to.y}, screen, false);
    placement.EndDrag();
}

// Ticks until the glide asks for the timer to stop; the x positions it moved the window to.
std::vector<int> GlideLefts(WindowPlacement& placement, WindowPoint at, ScreenSize screen,
                            bool snap) {
    std::vector<int> lefts;
    // The bound turns a glide that never rests into a failure rather than a hang.
    for (int tick = 0; tick < 50; ++tick) {
        const auto outcome = placement.GlideTick({at.x, at.y}, screen, snap);
        at = outcome.position;
        lefts.push_back(at.x);
        if (outcome.stopTimer) return lefts;
    }
    ADD_FAILURE() << "the glide never came to rest";
    return lefts;
}

TEST(WindowPlacementTest, AGlideSlowsByTwoPixelsPerTickUntilItRests) {
    struct Case {
        int speed;
        std::vector<int> steps;  // pixels moved on each tick, the last one the resting tick
    };
    // Each tick takes two off the speed before moving, so 10 moves 8 first. An odd speed goes from
    // 1 to 0 without turning round, and a speed of 1 rests at once.
    for (const Case& c : {Case{10, {8, 6, 4, 2, 0}}, Case{9, {7, 5, 3, 1, 0}},
                          Case{-9, {-7, -5, -3, -1, 0}}, Case{1, {0}}}) {
        WindowPlacement placement;
        Throw(placement, {1000, 1000}, {1000 + c.speed, 1000}, kHugeScreen);
        std::vector<int> steps;
        int previous = 1000 + c.speed;
        for (int left : GlideLefts(placement, {previous, 1000}, kHugeScreen, false)) {
            steps.push_back(left - previous);
            previous = left;
        }
        EXPECT_EQ(steps, c.steps) << "speed " << c.speed;
        EXPECT_FALSE(placement.Gliding());
    }
}

TEST(WindowPlacementTest, AGlideBouncesOffTheLeftEdgeOrStopsThereWhenSnapping) {
    WindowPlacement bouncing;
    Throw(bouncing, {13, 100}, {3, 100}, kScreen);
    // -8 takes it to -5; the edge puts it at 0 and turns -6 into 6, and so on to rest.
    EXPECT_EQ(GlideLefts(bouncing, {3, 100}, kScreen, false),
              (std::vector<int>{-5, 6, 10, 12, 12}));

    // The first tick again reaches -5; then the edge puts the window at 0 and takes its speed, so
    // the third tick has nothing left to move and stops the timer.
    WindowPlacement stopping;
    Throw(stopping, {13, 100}, {3, 100}, kScreen);
    EXPECT_EQ(GlideLefts(stopping, {3, 100}, kScreen, true), (std::vector<int>{-5, 0, 0}));
}

TEST(WindowPlacementTest, TheGlideKeepsTheWholeEnlargedWindowOnScreen) {
    WindowPlacement placement;
    Throw(placement, {200, 0}, {230, 0}, kScreen);
    // The limit comes from the size handed in with the place: 1024 - 1004 = 20. Measured by the
    // 645 pixels of the plain skin it would be 379, and the window could go on to 258.
    const auto outcome = placement.GlideTick({230, 0, 1004, 748}, kScreen, true);
    EXPECT_EQ(outcome.position, (WindowPoint{1024 - 1004, 0}));
    EXPECT_EQ(placement.Velocity().x, 0);
    EXPECT_FALSE(outcome.stopTimer);  // the tick ended at the edge; the next one stops
    EXPECT_TRUE(placement.GlideTick({20, 0, 1004, 748}, kScreen, true).stopTimer);
}

TEST(WindowPlacementTest, AClickWithoutMovingDoesNotThrowTheWindow) {
    // The first sample after a press measures from the pressed place, not from wherever an
    // earlier drag left off.
    WindowPlacement placement;
    placement.StartDrag(false, {5, 5}, {200, 300}, PlacementSettings(false, false));
    EXPECT_FALSE(placement.GlideTick({200, 300}, kScreen, false).stopTimer);
    placement.EndDrag();
    const auto outcome = placement.GlideTick({200, 300}, kScreen, false);
    EXPECT_TRUE(outcome.stopTimer);
    EXPECT_EQ(outcome.position, (WindowPoint{200, 300}));
}

TEST(WindowPlacementTest, IdleChecksPullAndSnapTheReleasedWindowByTheSkinSize) {
    struct Case {
        bool snap;
        bool check;
        WindowPoint at;
        WindowPoint expected;
    };
    // Snapping reaches less than 30 pixels: 25 goes to 0 while 30 stays, and 360 is 19 short of
    // 379 while 340 is 39 short. The screen check alone pulls a window back from the right and the
    // bottom, as 500 to 379, but leaves -100 on the left; with both on, -100 becomes 0.
    const Case cases[] = {
        {true, true, {25, 200}, {0, 200}},
        {true, true, {30, 200}, {30, 200}},
        {true, true, {360, 200}, {379, 200}},
        {true, true, {340, 200}, {340, 200}},
        {true, true, {200, -20}, {200, 0}},
        {true, true, {200, 390}, {200, 416}},  // within 30 of 768 - 352
        {false, true, {200, 500}, {200, 416}},
        {true, true, {-100, -100}, {0, 0}},
        {true, false, {-100, 200}, {-100, 200}},
        {false, true, {-100, 200}, {-100, 200}},
        {false, true, {500, 200}, {379, 200}},
        {false, true, {25, 10}, {25, 10}},
        {false, false, {2000, 2000}, {2000, 2000}},
    };
    for (const Case& c : cases) {
        WindowPlacement placement;
        const auto moved =
            placement.PlacementIdle(c.at, kScreen, PlacementSettings(c.snap, c.check));
        EXPECT_EQ(moved.value_or(c.at), c.expected)
            << "snap " << c.snap << " check " << c.check << " at " << c.at.x << "," << c.at.y;
    }
}

TEST(WindowPlacementTest, IdleChecksWaitForTheReleaseAndForTheGlideToEnd) {
    const Settings settings = PlacementSettings(true, true);
    WindowPlacement placement;
    placement.StartDragWithoutGlide({5, 5});
    // At {10, 10} both edges are within snapping distance, so it is the unfinished drag that
    // prevents the move.
    EXPECT_EQ(placement.PlacementIdle({10, 10}, kScreen, settings), std::nullopt);

    Throw(placement, {500, 300}, {520, 300}, kScreen);
    placement.GlideTick({520, 300}, kScreen, true);
    ASSERT_TRUE(placement.Gliding());
    EXPECT_EQ(placement.PlacementIdle({10, 10}, kScreen, settings), std::nullopt);
}

TEST(WindowPlacementTest, DraggingFollowsTheMouseFromWhereItWasPressed) {
    struct Case {
        bool easyMove;
        int pressY;
        bool moves;
    };
    // Without dragging anywhere, a press takes hold in a strip at the top: row 20 does, row 25
    // does not. The mouse is measured inside the window and moves by 10 and 5, so {100, 100}
    // becomes {110, 105}.
    for (const Case& c : {Case{false, 25, false}, Case{false, 20, true}, Case{true, 25, true}}) {
        const Settings settings = PlacementSettings(false, false, c.easyMove, false);
        WindowPlacement placement;
        EXPECT_FALSE(placement.StartDrag(false, {40, c.pressY}, {100, 100}, settings).startTimer);
        const auto moved = placement.DragTo(true, {50, c.pressY + 5}, {100, 100}, 645, settings);
        EXPECT_EQ(moved, c.moves ? std::optional(WindowPoint{110, 105}) : std::nullopt)
            << "easy " << c.easyMove << " y " << c.pressY;
    }

    const Settings settings = PlacementSettings(false, false);
    WindowPlacement placement;
    placement.StartDrag(false, {40, 40}, {100, 100}, settings);
    // This mouse place would move the window if the first argument were true. The next call has
    // true, but the mouse is still at the pressed place, so it gives no move either.
    EXPECT_EQ(placement.DragTo(false, {50, 50}, {100, 100}, 645, settings), std::nullopt);
    EXPECT_EQ(placement.DragTo(true, {40, 40}, {100, 100}, 645, settings), std::nullopt);
}

TEST(WindowPlacementTest, ARightPressAsksForTheMenuAndKeepsTheDragStartColumn) {
    WindowPlacement placement;
    const Settings settings = PlacementSettings(false, false);
    placement.StartDrag(false, {40, 40}, {100, 100}, settings);
    placement.EndDrag();
    EXPECT_TRUE(placement.StartDrag(true, {70, 60}, {100, 100}, settings).openMenu);
    // The row is the right press's 60, the column still 40 from the left press before it.
    EXPECT_EQ(placement.DragStart(), (WindowPoint{40, 60}));
    EXPECT_FALSE(placement.Released());
}

TEST(GridPresetTest, PresetsGiveTheWindowASkinOnTopAndABandUnderTheGrid) {
    struct Case {
        GridPreset preset;
        std::vector<RegionRect> region;
    };
    // Each band starts at column 149 right under the 352 rows of skin, and the two heights add up
    // to the window's: 352 + 118 = 470 for 640x480. The normal size gives an empty region.
    const Case cases[] = {
        {GridPreset::kNormal, {}},
        {GridPreset::k640x480, {{0, 0, 645, 352}, {149, 352, 484, 118}}},
        {GridPreset::k800x600, {{0, 0, 780, 352}, {149, 352, 631, 228}}},
        {GridPreset::k1024x768, {{0, 0, 1004, 352}, {149, 352, 855, 396}}},
        {GridPreset::k1200x1600, {{0, 0, 1580, 352}, {149, 352, 1431, 828}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WindowRegion(c.preset), c.region) << GridPresetSizes(c.preset).name;

    const GridPresetSize& size = GridPresetSizes(GridPreset::k640x480);
    EXPECT_EQ(size.name, "640x480");
    EXPECT_EQ(size.windowWidth, 645);
    EXPECT_EQ(size.windowHeight, 470);
    EXPECT_EQ(size.gridHeight, 374);
    EXPECT_FALSE(IsFixedGridSize(GridPreset::kNormal));
    EXPECT_TRUE(IsFixedGridSize(GridPreset::k800x600));
}

}  // namespace
}  // namespace trackfold::testing
