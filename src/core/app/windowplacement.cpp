/*
 * Works out where the frameless window goes while it is dragged, thrown or idle, and how large and
 * what shape each grid preset makes it. A press records its point and clears released_, which
 * holds off the idle checks until EndDrag. Ticks during a drag measure the speed that later ticks
 * use up as a glide, and gliding_ keeps the idle checks away meanwhile. The preset functions hold
 * no state and work from the kGridPresets table.
 */
#include "app/windowplacement.h"

#include <algorithm>
#include <cstdlib>

#include "app/windowzoom.h"

namespace trackfold {

namespace {

// One velocity component after a tick's friction: nearer to zero, never past it.
int ApplyFriction(int velocity, int friction) {
    // Without the clamp a speed of 1 with friction 2 would become -1 and the window would creep
    // back instead of stopping.
    if (velocity > 0) return std::max(velocity - friction, 0);
    if (velocity < 0) return std::min(velocity + friction, 0);
    return 0;
}

}  // namespace

WindowPlacement::PressOutcome WindowPlacement::StartDrag(bool rightButton, WindowPoint at,
                                                         WindowPoint window,
                                                         const Settings& settings) {
    PressOutcome outcome;
    if (settings.windowGlidesAfterThrow) {
        outcome.startTimer = true;
        dragging_ = true;
        // Speed is measured from here on; a place left over from an earlier drag would throw
        // the window as soon as it is let go.
        previous_ = window;
        velocity_ = {};
    }
    if (rightButton)
        outcome.openMenu = true;
    else
        dragStart_.x = at.x;
    dragStart_.y = at.y;
    released_ = false;
    return outcome;
}

void WindowPlacement::StartDragWithoutGlide(WindowPoint at) {
    // dragging_ stays as it is, so this press does not make the ticks sample a speed.
    dragStart_ = at;
    released_ = false;
}

std::optional<WindowPoint> WindowPlacement::DragTo(bool onlyLeftHeld, WindowPoint at,
                                                   WindowPoint window, int windowWidth,
                                                   const Settings& settings) const {
    if (!onlyLeftHeld || at == dragStart_) return std::nullopt;
    if (!settings.dragWindowAnywhere &&
        !(dragStart_.x < windowWidth && dragStart_.y < Zoomed(kDragStripHeight, zoom_)))
        return std::nullopt;
    // The mouse is given relative to the window, so dragStart_ stays fixed during the drag.
    // Pressed at x 50 with the window at 100, a mouse at 60 moves the window to 110, and the mouse
    // then reads 50 again.
    return WindowPoint{window.x + at.x - dragStart_.x, window.y + at.y - dragStart_.y};
}

void WindowPlacement::EndDrag() {
    dragging_ = false;
    released_ = true;
}

WindowPlacement::TickOutcome WindowPlacement::GlideTick(WindowBox window, ScreenSize screen,
                                                        bool snapToViewPort) {
    TickOutcome outcome{{window.left, window.top}, false};
    if (dragging_) {
        // The speed is the distance since the last tick, so it must be taken before previous_ is
        // overwritten: from 100 to 112 gives 12, and the first tick after release goes on with 10
        // at zoom 1.
        velocity_ = {window.left - previous_.x, window.top - previous_.y};
        previous_ = {window.left, window.top};
        return outcome;
    }
    gliding_ = true;
    const int friction = Zoomed(kGlideFriction, zoom_);
    velocity_ = {ApplyFriction(velocity_.x, friction), ApplyFriction(velocity_.y, friction)};

    WindowPoint& at = outcome.position;
    // At an edge the window is put back onto the screen; with snapping the component dies there
    // and the tick ends, otherwise it turns round.
    auto hitEdge = [&](int& component) {
        component = snapToViewPort ? 0 : -component;
        return snapToViewPort;
    };
    auto keepOnScreen = [&](int& place, int size, int limit, int& component) {
        if (place + size > limit) {
            place = limit - size;
            if (hitEdge(component)) return true;
        }
        if (place < 0) {
            place = 0;
            if (hitEdge(component)) return true;
        }
        return false;
    };
    // The edges are tested before this tick's move, so a fast window can stick out until the next
    // tick puts it back. With snapping the return skips the move and the stop test, and a later
    // tick ends the glide.
    if (keepOnScreen(at.x, window.width, screen.width, velocity_.x) ||
        keepOnScreen(at.y, window.height, screen.height, velocity_.y))
        return outcome;
    // Both components must be used up; one alone may reach zero while the window still slides
    // along the other axis.
    if (velocity_.x == 0 && velocity_.y == 0) {
        gliding_ = false;
        outcome.stopTimer = true;
    }
    at.x += velocity_.x;
    at.y += velocity_.y;
    return outcome;
}

std::optional<WindowPoint> WindowPlacement::PlacementIdle(WindowPoint window, ScreenSize screen,
                                                          const Settings& settings) const {
    if (gliding_ || !released_) return std::nullopt;
    const int skinWidth = Zoomed(kSkinWidth, zoom_);
    const int skinHeight = Zoomed(kSkinHeight, zoom_);
    const int snapDistance = Zoomed(kSnapDistance, zoom_);
    WindowPoint at = window;
    bool leftSnapped = false;
    if (settings.keepWindowOnScreen) {
        if (settings.snapWindowToScreenEdges && at.y < 0) at.y = 0;
        if (settings.snapWindowToScreenEdges && at.x < 0) {
            at.x = 0;
            leftSnapped = true;
        }
        // leftSnapped lets the left edge win on a screen narrower than the skin: at width 600 a
        // window just put at 0 would otherwise go to -45.
        if (at.x > screen.width - skinWidth && !leftSnapped) at.x = screen.width - skinWidth;
        if (at.y > screen.height - skinHeight) at.y = screen.height - skinHeight;
    }
    if (settings.snapWindowToScreenEdges) {
        if (std::abs(at.y) < snapDistance) at.y = 0;
        if (std::abs(at.x) < snapDistance) {
            at.x = 0;
            leftSnapped = true;
        }
        // At zoom 1 on a screen 1920 wide, the right edge pulls in any x from 1246 to 1304, to
        // 1275.
        if (at.x > screen.width - skinWidth - snapDistance &&
            at.x + skinWidth < screen.width + snapDistance && !leftSnapped)
            at.x = screen.width - skinWidth;
        if (at.y > screen.height - skinHeight - snapDistance &&
            at.y + skinHeight < screen.height + snapDistance)
            at.y = screen.height - skinHeight;
    }
    // No position is returned when nothing changed, so an idle program does not keep moving its
    // window.
    if (at == window) return std::nullopt;
    return at;
}

const GridPresetSize& GridPresetSizes(GridPreset preset) {
    for (const GridPresetSize& size : kGridPresets)
        if (size.preset == preset) return size;
    return kGridPresets.front();
}

GridPresetSize ZoomedPresetSize(GridPreset preset, int zoom) {
    GridPresetSize size = GridPresetSizes(preset);
    size.windowHeight = Zoomed(size.windowHeight, zoom);
    size.gridHeight = Zoomed(size.gridHeight, zoom);
    size.windowWidth = Zoomed(size.windowWidth, zoom);
    size.gridWidth = Zoomed(size.gridWidth, zoom);
    return size;
}

bool PresetFitsScreen(GridPreset preset, int zoom, ScreenSize available) {
    const GridPresetSize size = ZoomedPresetSize(preset, zoom);
    return size.windowWidth <= available.width && size.windowHeight <= available.height;
}

GridPreset GridPresetFromNumber(int number) {
    // Comparing with the table, not casting, keeps a stored number without a preset from becoming
    // an enum value that has no sizes.
    for (const GridPresetSize& size : kGridPresets)
        if (static_cast<int>(size.preset) == number) return size.preset;
    return GridPreset::kNormal;
}

std::vector<RegionRect> WindowRegion(GridPreset preset, int zoom) {
    if (preset == GridPreset::kNormal) return {};
    const GridPresetSize size = ZoomedPresetSize(preset, zoom);
    const int skinHeight = Zoomed(kSkinHeight, zoom);
    const int gridLeft = Zoomed(kGridLeft, zoom);
    std::vector<RegionRect> region{{0, 0, size.windowWidth, skinHeight}};
    // The band is cut at the window's right edge. For k800x600 at zoom 1, 149 + 632 is 781, so it
    // ends at 780 and is 631 wide and 228 high.
    const int bandRight = std::min(gridLeft + size.gridWidth, size.windowWidth);
    if (size.windowHeight > skinHeight && bandRight > gridLeft)
        region.push_back(
            {gridLeft, skinHeight, bandRight - gridLeft, size.windowHeight - skinHeight});
    return region;
}

}  // namespace trackfold
