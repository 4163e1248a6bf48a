#include "playback/linkprogress.h"

#include <algorithm>

#include "base/paths.h"

namespace trackfold {

// The formulas are products of exact decimal factors; integer arithmetic gives the truncated real
// result without the floating-point error of 0.005 and 0.002, which could drop a value by one.

std::optional<int> LinkKnobX(std::int64_t positionMs, std::int64_t lengthSeconds) {
    if (positionMs < 0) return std::nullopt;
    if (lengthSeconds <= 0) return 0;
    const std::int64_t x = positionMs * kLinkKnobTravel / (lengthSeconds * 1000);
    return static_cast<int>(std::min<std::int64_t>(x, kLinkKnobTravel));
}

int LinkSeekValue(int x) {
    // (x - 11) * 2.5; integer division truncates toward zero as the formula does.
    return (x - 11) * 5 / 2;
}

std::int64_t LinkJumpTarget(int seekValue, std::int64_t lengthSeconds) {
    return static_cast<std::int64_t>(seekValue) * lengthSeconds * 2;
}

LinkPlayPauseAction LinkPlayPauseFor(int playState) {
    switch (playState) {
        case kLinkStopped:
            return LinkPlayPauseAction::kPlay;
        case kLinkPlaying:
        case kLinkPaused:
            return LinkPlayPauseAction::kPause;
        default:
            return LinkPlayPauseAction::kNone;
    }
}

std::string LinkPathToSend(const std::string& path) {
    return path.substr(0, kLinkPathLimit);
}

std::string LinkFileUri(const std::string& path) {
    if (path.empty() || path.front() != '/') return path;
    return "file://" + PercentEncodePath(path);
}

}  // namespace trackfold
