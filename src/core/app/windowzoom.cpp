/*
 * Picks the whole-number zoom of the window from the setting or, failing that, from the screen's
 * density and free area.
 */
#include "app/windowzoom.h"

#include <algorithm>
#include <cmath>

#include "app/windowplacement.h"

namespace trackfold {

namespace {

// The density a 1× skin was drawn for.
constexpr double kSkinDpi = 96.0;

}  // namespace

int ChooseZoom(int zoomSetting, const ScreenMetrics& screen) {
    // An explicit zoom is returned before any size check, so it holds even where the skin does not
    // fit.
    if (zoomSetting >= kMinZoom && zoomSetting <= kMaxZoom) return zoomSetting;
    if (screen.devicePixelRatio > 1.0) return kMinZoom;
    const double density = screen.logicalDpi > 0 ? screen.logicalDpi / kSkinDpi : 1.0;
    // 144 dpi gives 1.5, rounded to 2; the skin is then 1290 wide, so an available width of 1280
    // brings it back to 1.
    int zoom = std::clamp(static_cast<int>(std::lround(density)), kMinZoom, kMaxZoom);
    if (screen.availableWidth > 0 && screen.availableHeight > 0)
        while (zoom > kMinZoom && (kSkinWidth * zoom > screen.availableWidth ||
                                   kSkinHeight * zoom > screen.availableHeight))
            --zoom;
    return zoom;
}

}  // namespace trackfold
