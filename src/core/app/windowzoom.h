#pragma once

namespace trackfold {

// The skinned window is drawn at a whole-number zoom: the skin's pixels become zoom × zoom
// blocks and stay sharp, which no fractional scale of a bitmap does.
inline constexpr int kMinZoom = 1;
inline constexpr int kMaxZoom = 3;
// The zoom setting's value that lets the screen decide.
inline constexpr int kAutomaticZoom = 0;

// What the window's screen tells of its pixels.
struct ScreenMetrics {
    // How many device pixels the window system already gives one logical pixel.
    double devicePixelRatio = 1.0;
    double logicalDpi = 96.0;
    // The screen's area for windows, in logical pixels; 0 when unknown.
    int availableWidth = 0;
    int availableHeight = 0;
};

// The zoom the window is drawn at: a zoom setting of 1-3 as it is; automatic (or anything
// else) from the screen's density, never so large that the window's skin leaves the screen.
// Where the window system already scales (a device pixel ratio above 1) the window is not
// enlarged again.
int ChooseZoom(int zoomSetting, const ScreenMetrics& screen);

// A length of the skin (1× pixels) on the window, and back. Back rounds to the nearest so that
// a length that was zoomed comes back unchanged.
constexpr int Zoomed(int length, int zoom) {
    return length * zoom;
}
constexpr int Unzoomed(int length, int zoom) {
    return zoom > 1 ? (length + zoom / 2) / zoom : length;
}

}  // namespace trackfold
