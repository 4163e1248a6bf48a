#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "settings/settings.h"

namespace trackfold {

// The skinned window's normal size. The screen checks hold this much of the window on screen
// even when a grid-size preset has made the window larger.
inline constexpr int kSkinWidth = 645;
inline constexpr int kSkinHeight = 352;
// A released window this close to a screen edge is pulled onto it.
inline constexpr int kSnapDistance = 30;
// Without dragWindowAnywhere only a press this close to the window's top starts a drag.
inline constexpr int kDragStripHeight = 21;
// Pixels per tick a glide loses each tick, and the tick's interval.
inline constexpr int kGlideFriction = 2;
inline constexpr int kGlideIntervalMs = 10;
// The grid's left edge on the skin.
inline constexpr int kGridLeft = 149;

struct WindowPoint {
    int x = 0;
    int y = 0;

    bool operator==(const WindowPoint&) const = default;
};

// The screen the window is placed on, with its top-left corner at (0, 0).
struct ScreenSize {
    int width = 0;
    int height = 0;
};

// The window's place on that screen and its current size.
struct WindowBox {
    int left = 0;
    int top = 0;
    int width = kSkinWidth;
    int height = kSkinHeight;
};

// The drag, the glide after release and the screen checks of the frameless window. It only
// computes: the caller moves the window to the positions it returns and runs the glide timer
// as told. All positions are relative to the screen's top-left corner; mouse positions are in
// window coordinates. Distances of the skin (its size, the snap distance, the drag strip, the
// glide's friction) grow with the window's zoom.
class WindowPlacement {
  public:
    void SetZoom(int zoom) { zoom_ = zoom; }
    int Zoom() const { return zoom_; }

    struct PressOutcome {
        bool startTimer = false;
        // A right press opens the main menu at the pressed point instead of starting a drag.
        bool openMenu = false;
    };
    struct TickOutcome {
        WindowPoint position;
        bool stopTimer = false;
    };

    // A press on the skin background or a control that drags like it.
    PressOutcome StartDrag(bool rightButton, WindowPoint at, WindowPoint window,
                           const Settings& settings);
    // A press on the bare window: a drag may start from here, a glide may not.
    void StartDragWithoutGlide(WindowPoint at);
    // Where the window goes for the mouse at `at`, or nothing when it stays. `onlyLeftHeld`:
    // the left button is the one button held and no modifier key is down.
    std::optional<WindowPoint> DragTo(bool onlyLeftHeld, WindowPoint at, WindowPoint window,
                                      int windowWidth, const Settings& settings) const;
    void EndDrag();

    // One tick of the glide timer. While the mouse is held it samples the window's speed;
    // after release it moves the window on with friction and bounces it off the screen edges,
    // or stops it there when `snapToViewPort` is set.
    TickOutcome GlideTick(WindowBox window, ScreenSize screen, bool snapToViewPort);

    // The checks run whenever the program is idle: pull a released window back onto the
    // screen and snap it to near edges. Nothing while a glide runs.
    std::optional<WindowPoint> PlacementIdle(WindowPoint window, ScreenSize screen,
                                             const Settings& settings) const;

    bool Released() const { return released_; }
    bool Gliding() const { return gliding_; }
    WindowPoint Velocity() const { return velocity_; }
    WindowPoint DragStart() const { return dragStart_; }

  private:
    int zoom_ = 1;
    WindowPoint dragStart_;
    bool dragging_ = false;
    bool released_ = true;
    bool gliding_ = false;
    WindowPoint velocity_;
    WindowPoint previous_;
};

// The "Grid Sizing" presets, in menu order. The numbers are stored ([Visual] GridSize).
enum class GridPreset { kNormal = 0, k640x480 = 1, k800x600 = 2, k1024x768 = 3, k1200x1600 = 4 };

struct GridPresetSize {
    GridPreset preset;
    std::string_view name;  // the menu text
    int windowHeight;
    int gridHeight;
    int windowWidth;
    int gridWidth;
};

inline constexpr std::array<GridPresetSize, 5> kGridPresets{{
    {GridPreset::kNormal, "Normal", kSkinHeight, 244, kSkinWidth, 484},
    {GridPreset::k640x480, "640x480", 470, 374, 645, 484},
    {GridPreset::k800x600, "800x600", 580, 484, 780, 632},
    {GridPreset::k1024x768, "1024x768", 748, 652, 1004, 856},
    {GridPreset::k1200x1600, "1200x1600", 1180, 1084, 1580, 1432},
}};

const GridPresetSize& GridPresetSizes(GridPreset preset);
// The preset's sizes on a window drawn at `zoom`.
GridPresetSize ZoomedPresetSize(GridPreset preset, int zoom);
// Whether the window under `preset` fits in `available` (the screen's area for windows).
bool PresetFitsScreen(GridPreset preset, int zoom, ScreenSize available);
// The preset a stored number names; Normal for a number no preset has.
GridPreset GridPresetFromNumber(int number);

// Any preset but Normal fixes the grid's size: the button that widens the grid over the file
// manager does nothing then.
inline bool IsFixedGridSize(GridPreset preset) {
    return preset != GridPreset::kNormal;
}

struct RegionRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const RegionRect&) const = default;
};

// The window's shape under `preset` as rectangles whose union it is, in window coordinates:
// the whole skin on top and, below it, a band exactly under the grid. Empty for Normal, which
// keeps whatever shape the window had (every shape holds the whole skin).
std::vector<RegionRect> WindowRegion(GridPreset preset, int zoom = 1);

}  // namespace trackfold
