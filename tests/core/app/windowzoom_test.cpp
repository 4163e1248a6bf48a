/*
 * Checks the whole-number enlargement of the window from its choice to its use. A factor is picked
 * from the user's setting or the screen's density; lengths, preset sizes, window shapes and the
 * snapping and drag distances then grow by it. The values expected at zoom 2 are twice the plain
 * ones, which ties the zoomed functions to the unzoomed tables.
 */
#include "app/windowzoom.h"

#include <gtest/gtest.h>

#include "app/windowplacement.h"

namespace trackfold::testing {
namespace {

TEST(ChooseZoom, ASettingWinsAndAutomaticFollowsTheScreensDensity) {
    struct Case {
        int setting;
        ScreenMetrics screen;
        int zoom;
    };
    // Automatic divides the density by 96 and rounds: 120 gives 1, 144 gives 2, and 500 is held at
    // 3. Then the 645 by 352 skin must fit: at 3 it is 1935 wide, too much for 1600, so 2 remains;
    // 1290 is too much for 1280, so 1 does.
    const Case cases[] = {
        {1, {1.0, 192, 3840, 2160}, 1},
        {3, {2.0, 96, 800, 600}, 3},  // the user's choice, even where it does not fit
        {kAutomaticZoom, {1.0, 96, 1920, 1080}, 1},
        {kAutomaticZoom, {1.0, 120, 1920, 1080}, 1},
        {kAutomaticZoom, {1.0, 144, 2560, 1440}, 2},
        {kAutomaticZoom, {1.0, 192, 3840, 2160}, 2},
        {kAutomaticZoom, {1.0, 288, 3840, 2160}, 3},
        {kAutomaticZoom, {1.0, 500, 3840, 2160}, 3},
        // The window system scales already: no second enlargement.
        {kAutomaticZoom, {2.0, 96, 1920, 1080}, 1},
        // Never so large that the skin leaves the screen.
        {kAutomaticZoom, {1.0, 288, 1600, 900}, 2},
        {kAutomaticZoom, {1.0, 192, 1280, 700}, 1},
        // Unknown values count as automatic; an unknown screen size limits nothing.
        {7, {1.0, 192, 0, 0}, 2},
        {-1, {1.0, 0, 0, 0}, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseZoom(c.setting, c.screen), c.zoom)
            << c.setting << " dpr " << c.screen.devicePixelRatio << " dpi " << c.screen.logicalDpi;
}

TEST(Unzoomed, GivesBackWhatWasZoomed) {
    for (int zoom = kMinZoom; zoom <= kMaxZoom; ++zoom)
        for (int length : {0, 1, 17, 484})
            EXPECT_EQ(Unzoomed(Zoomed(length, zoom), zoom), length) << zoom << " " << length;
    EXPECT_EQ(Unzoomed(241, 2), 121);  // a width dragged to an odd size rounds
}

TEST(ZoomedPresets, SizesShapesAndTheScreenCheckGrowWithTheZoom) {
    const GridPresetSize size = ZoomedPresetSize(GridPreset::k640x480, 2);
    EXPECT_EQ(size.windowWidth, 1290);
    EXPECT_EQ(size.windowHeight, 940);
    EXPECT_EQ(size.gridWidth, 968);
    EXPECT_EQ(size.gridHeight, 748);
    EXPECT_EQ(WindowRegion(GridPreset::k640x480, 2),
              (std::vector<RegionRect>{{0, 0, 1290, 704}, {298, 704, 968, 236}}));

    // Width and height must both fit: 1200x1600 is 1580 by 1180, taller than 1040, and 800x600
    // doubled is 1560 by 1160, while 640x480 doubled ends at 940.
    const ScreenSize fullHd{1920, 1040};
    EXPECT_TRUE(PresetFitsScreen(GridPreset::k1024x768, 1, fullHd));
    EXPECT_FALSE(PresetFitsScreen(GridPreset::k1200x1600, 1, fullHd));
    EXPECT_TRUE(PresetFitsScreen(GridPreset::kNormal, 2, fullHd));
    EXPECT_TRUE(PresetFitsScreen(GridPreset::k640x480, 2, fullHd));
    EXPECT_FALSE(PresetFitsScreen(GridPreset::k800x600, 2, fullHd));
}

TEST(GridPresetFromNumber, ReadsEveryStoredPresetAndNothingElse) {
    for (const GridPresetSize& size : kGridPresets)
        EXPECT_EQ(GridPresetFromNumber(static_cast<int>(size.preset)), size.preset);
    // A number that stands for no preset falls back to the normal size instead of being cast to an
    // unknown one.
    EXPECT_EQ(GridPresetFromNumber(5), GridPreset::kNormal);
    EXPECT_EQ(GridPresetFromNumber(-1), GridPreset::kNormal);
}

TEST(ZoomedPlacement, SnappingAndTheDragStripWorkInZoomedPixels) {
    Settings settings;
    settings.snapWindowToScreenEdges = true;
    settings.keepWindowOnScreen = true;
    settings.dragWindowAnywhere = false;
    WindowPlacement placement;
    // The zoom must be set before the checks: at zoom 1 a window at 55 would be beyond the snap
    // distance of 30 and stay.
    placement.SetZoom(2);
    const ScreenSize screen{3000, 2000};
    // 55 pixels from the edge is within the doubled snap distance; 60 is not.
    EXPECT_EQ(placement.PlacementIdle({55, 500}, screen, settings), (WindowPoint{0, 500}));
    EXPECT_EQ(placement.PlacementIdle({60, 500}, screen, settings), std::nullopt);
    // The right edge counts with the doubled skin width.
    EXPECT_EQ(placement.PlacementIdle({3000 - 1290 - 50, 500}, screen, settings),
              (WindowPoint{3000 - 1290, 500}));

    // Row 40 is row 20 of the plain skin and still in the strip; row 45 is 22.5 and outside it.
    placement.StartDrag(false, {10, 40}, {100, 100}, settings);
    EXPECT_TRUE(placement.DragTo(true, {20, 50}, {100, 100}, 1290, settings).has_value());
    placement.EndDrag();
    placement.StartDrag(false, {10, 45}, {100, 100}, settings);
    EXPECT_FALSE(placement.DragTo(true, {20, 55}, {100, 100}, 1290, settings).has_value());
}

}  // namespace
}  // namespace trackfold::testing
