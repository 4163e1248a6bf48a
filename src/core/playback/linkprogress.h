#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "playback/playerlink.h"

namespace trackfold {

// The position bar of the external player: 222 pixels wide, an 18-pixel knob whose left edge runs
// from 0 to kLinkKnobTravel.
inline constexpr int kLinkKnobTravel = 204;

// Where the knob's left edge stands for a position in a song of the given length:
// trunc(positionMs / (lengthSeconds * 1000) * 204), kept within 0..204 (a player that reports its
// length in whole seconds can be a little past it). No knob (nullopt) while nothing plays
// (negative position). A song of unknown length (0 seconds or less) shows the knob at 0: something
// plays, but where in it is not known.
std::optional<int> LinkKnobX(std::int64_t positionMs, std::int64_t lengthSeconds);

// The seek value of a press at x inside the bar, in five-hundredths of the song:
// trunc((x - 11) * 0.005 * 500). Not bounded: left of x = 11 it is negative, near the right end a
// little above 500.
int LinkSeekValue(int x);

// The jump target in milliseconds for a seek value: trunc(seekValue * 0.002 * lengthSeconds *
// 1000), negative for a negative seek value.
std::int64_t LinkJumpTarget(int seekValue, std::int64_t lengthSeconds);

// What the play/pause button asks of the player in a play state.
enum class LinkPlayPauseAction { kNone, kPlay, kPause };
// kPlay when stopped (0), kPause when playing or paused (1 or 3; pausing again resumes), kNone
// for any other state.
LinkPlayPauseAction LinkPlayPauseFor(int playState);

// The part of a path the player is handed: its first kLinkPathLimit bytes.
std::string LinkPathToSend(const std::string& path);

// The file: URI for an absolute path, every byte outside the unreserved set and "/" written as
// %XX, so names that are not UTF-8 reach the player unchanged. A path that does not begin with "/"
// (a Windows-made row, or a URI already) is returned as it is.
std::string LinkFileUri(const std::string& path);

}  // namespace trackfold
