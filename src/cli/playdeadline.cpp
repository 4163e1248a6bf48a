#include "playdeadline.h"

namespace trackfold::cli {

std::optional<PlayClock::time_point> PlayDeadline(PlayClock::time_point now, double seconds) {
    const std::chrono::duration<double> wanted(seconds);
    const std::chrono::duration<double> room = PlayClock::time_point::max() - now;
    // The conversion near the limit could round past it; half the room is still centuries.
    if (!(wanted < room / 2)) return std::nullopt;
    return now + std::chrono::duration_cast<PlayClock::duration>(wanted);
}

}  // namespace trackfold::cli
