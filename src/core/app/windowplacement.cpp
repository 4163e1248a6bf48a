#include "app/windowplacement.h"

#include <algorithm>
#include <cstdlib>

namespace trackfold {

namespace {

// One velocity component after a tick's friction: nearer to zero, never past it.
int ApplyFriction(int velocity) {
    if (velocity > 0) return std::max(velocity - kGlideFriction, 0);
    if (velocity < 0) return std::min(velocity + kGlideFriction, 0);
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
    dragStart_ = at;
    released_ = false;
}

std::optional<WindowPoint> WindowPlacement::DragTo(bool onlyLeftHeld, WindowPoint at,
                                                   WindowPoint window, int windowWidth,
                                                   const Settings& settings) const {
    if (!onlyLeftHeld || at == dragStart_) return std::nullopt;
    if (!settings.dragWindowAnywhere &&
        !(dragStart_.x < windowWidth && dragStart_.y < kDragStripHeight))
        return std::nullopt;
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
        velocity_ = {window.left - previous_.x, window.top - previous_.y};
        previous_ = {window.left, window.top};
        return outcome;
    }
    gliding_ = true;
    velocity_ = {ApplyFriction(velocity_.x), ApplyFriction(velocity_.y)};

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
    if (keepOnScreen(at.x, window.width, screen.width, velocity_.x) ||
        keepOnScreen(at.y, window.height, screen.height, velocity_.y))
        return outcome;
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
    WindowPoint at = window;
    bool leftSnapped = false;
    if (settings.keepWindowOnScreen) {
        if (settings.snapWindowToScreenEdges && at.y < 0) at.y = 0;
        if (settings.snapWindowToScreenEdges && at.x < 0) {
            at.x = 0;
            leftSnapped = true;
        }
        if (at.x > screen.width - kSkinWidth && !leftSnapped) at.x = screen.width - kSkinWidth;
        if (at.y > screen.height - kSkinHeight) at.y = screen.height - kSkinHeight;
    }
    if (settings.snapWindowToScreenEdges) {
        if (std::abs(at.y) < kSnapDistance) at.y = 0;
        if (std::abs(at.x) < kSnapDistance) {
            at.x = 0;
            leftSnapped = true;
        }
        if (at.x > screen.width - kSkinWidth - kSnapDistance &&
            at.x + kSkinWidth < screen.width + kSnapDistance && !leftSnapped)
            at.x = screen.width - kSkinWidth;
        if (at.y > screen.height - kSkinHeight - kSnapDistance &&
            at.y + kSkinHeight < screen.height + kSnapDistance)
            at.y = screen.height - kSkinHeight;
    }
    if (at == window) return std::nullopt;
    return at;
}

const GridPresetSize& GridPresetSizes(GridPreset preset) {
    for (const GridPresetSize& size : kGridPresets)
        if (size.preset == preset) return size;
    return kGridPresets.front();
}

std::vector<RegionRect> WindowRegion(GridPreset preset) {
    if (preset == GridPreset::kNormal) return {};
    const GridPresetSize& size = GridPresetSizes(preset);
    std::vector<RegionRect> region{{0, 0, size.windowWidth, kSkinHeight}};
    const int bandRight = std::min(kGridLeft + size.gridWidth, size.windowWidth);
    if (size.windowHeight > kSkinHeight && bandRight > kGridLeft)
        region.push_back(
            {kGridLeft, kSkinHeight, bandRight - kGridLeft, size.windowHeight - kSkinHeight});
    return region;
}

}  // namespace trackfold
