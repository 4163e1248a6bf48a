#pragma once

#include <chrono>
#include <optional>

namespace trackfold::cli {

using PlayClock = std::chrono::steady_clock;

// When `play --seconds` stops a run that starts at `now`. A wait longer than the clock can count
// (1e10 seconds, infinity) has no deadline, so the songs play to their end, instead of a time that
// overflowed into the past and stops it at once.
std::optional<PlayClock::time_point> PlayDeadline(PlayClock::time_point now, double seconds);

}  // namespace trackfold::cli
