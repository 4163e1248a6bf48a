#pragma once

#include <cstdint>
#include <optional>

#include "base/userinterface.h"
#include "database/workspace.h"
#include "playback/audiooutput.h"
#include "playback/linkprogress.h"
#include "playback/playerdispatch.h"
#include "playback/playerlink.h"
#include "playback/playqueue.h"
#include "settings/settings.h"

namespace trackfold {

// TransportCommand's values: what a held or released transport button asks for.
inline constexpr int kTransportNone = 0;
inline constexpr int kTransportPrevious = 1;
inline constexpr int kTransportRewind = 2;
inline constexpr int kTransportPlayPause = 3;
inline constexpr int kTransportStop = 5;
inline constexpr int kTransportForward = 6;
inline constexpr int kTransportNext = 7;

// PlayState's values: the play/pause button's look. They are the external player's states, which
// ShowPlayState copies in unchanged.
inline constexpr int kPlayStateStopped = kLinkStopped;  // play look
inline constexpr int kPlayStatePlaying = kLinkPlaying;  // pause look
inline constexpr int kPlayStatePaused = kLinkPaused;    // pause look, pressed

// What the transport remembers between presses and idle passes.
struct TransportState {
    int command = kTransportNone;
    int playState = kPlayStateStopped;
    // Cleared while the play/pause button is held, so the idle pass leaves its look alone.
    bool refreshPlayButton = true;
};

// Carries out state.command on the chosen player: the internal player steps through its queue
// (previous, next), moves 5 s (rewind, forward), and with nothing playing or paused plays from
// the cursor's row on; the external one gets every command; the others none. A decoder error
// ends it in the error box; the play state has been set by then.
void RunTransportCommand(Workspace& ws, UserInterface& ui, Players& players,
                         TransportState& state);

// The idle pass's reading of the internal player. Skipped while the decoder is not loaded, where
// every question would only raise an error.
void UpdatePlayStateFromDecoder(const Decoder& decoder, TransportState& state);

// A skin part and look to draw.
struct PartLook {
    int part;
    int state;
    bool operator==(const PartLook&) const = default;
};

// Brings state.playState up to date from the external player when it is chosen and found, and
// says which look the play/pause button shows (nothing for a state it has no look for).
std::optional<PartLook> ShowPlayState(const Settings& settings, PlayerLink& link,
                                      TransportState& state);

// The volume slider: 48 positions of 1365 volume steps each.
inline constexpr int kVolumeStep = 1365;
inline constexpr int kVolumeButtonStep = 10000;
inline constexpr int kSliderHeight = 48;

struct VolumeChange {
    bool relative = false;
    bool up = false;
    bool absolute = false;
    int value1 = 0;
    int value2 = 0;
};

// The new volumes after `change` (both kept within 0 to 65535).
void ChangeVolume(Settings& settings, const VolumeChange& change);

// Where the slider's pieces go for a left volume; all in slider rows (0 at the top).
struct SliderLayout {
    int pos;          // 0 to 48
    int filledTop;    // the filled look shows from here to the bottom, cut from the same rows
    int emptyHeight;  // the empty look's top rows down to the filled part
    int knobTop;      // may be -3: the knob half leaves the slider at full volume
};
SliderLayout VolumeSlider(int leftVolume);

// The volume a drag at row `y` of the slider sets on both channels; nothing at row 0.
std::optional<int> VolumeAtSliderRow(int y);

// What the position bar shows: the background, and the knob when `knob` is set.
struct ProgressLook {
    bool knob = false;
    int knobX = 0;
    bool highlight = false;
    bool operator==(const ProgressLook&) const = default;
};

// The bar's look for the external player, asking it for length and position; with `seek` it is
// first told to jump to `seekValue` five-hundredths of the song (LinkSeekValue of the press).
// Without a found external player as the chosen one, the background alone.
ProgressLook DrawProgress(const Settings& settings, PlayerLink& link, bool highlight, bool seek,
                          int seekValue);

// The bar's look for the internal player: the knob while a song plays or is paused; with `seek`
// the song first moves to `seekValue` five-hundredths of its length.
ProgressLook DrawQueueProgress(const Settings& settings, UserInterface& ui, PlayQueue& queue,
                               bool highlight, bool seek, int seekValue);

}  // namespace trackfold
