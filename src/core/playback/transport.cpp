/*
 * Carries transport presses to the chosen player and works out what the play button, volume slider
 * and position bar show. RunTransportCommand passes state.command either to the internal decoder
 * and its queue or to the external player's link. Both sides share state.playState:
 * UpdatePlayStateFromDecoder and ShowPlayState refresh it from the players, and the link's
 * play/pause decides by it, so that press is only as right as the last refresh. The two progress
 * functions do more than draw: with a seek they move the song first and then return the look.
 */
#include "playback/transport.h"

#include <algorithm>

#include "base/commanderror.h"
#include "playback/decoder.h"
#include "playback/playerlink.h"
#include "playback/playingrows.h"

namespace trackfold {

namespace {

// Only stop and play/pause set the play state here; after the queue commands it waits for
// UpdatePlayStateFromDecoder.
void RunOnDecoder(Workspace& ws, UserInterface& ui, Decoder& decoder, TransportState& state) {
    PlayQueue& queue = decoder.Queue();
    switch (state.command) {
        case kTransportStop:
            // Set before the call, so that the button shows stopped even if the decoder raises an
            // error.
            state.playState = kPlayStateStopped;
            decoder.Stop();
            return;
        case kTransportPrevious:
            queue.Previous(ws.settings, ui);
            return;
        case kTransportNext:
            queue.Next(ws.settings, ui);
            return;
        case kTransportRewind:
            queue.SeekBy(ws.settings, ui, -kSkipStepMs);
            return;
        case kTransportForward:
            queue.SeekBy(ws.settings, ui, kSkipStepMs);
            return;
        case kTransportPlayPause:
            break;
        default:
            return;
    }
    const int mode = decoder.GetPlayerMode();
    if (mode == kModeStopped) {
        state.playState = kPlayStatePlaying;
        // The row the user points at, not whatever played last.
        PlayFromRow(ws, ui, queue, ws.cursor.row);
        // Our decoder is playing as soon as Play returns; toggling now would pause the song
        // the user has just started.
        return;
    }
    if (mode == kModePlaying || mode == kModePaused) {
        // The state is read back after the toggle, so the button follows what the decoder did, not
        // what was asked.
        decoder.SetPaused(!decoder.Paused());
        state.playState = decoder.Paused() ? kPlayStatePaused : kPlayStatePlaying;
    }
}

void RunOnLink(PlayerLink& link, const TransportState& state) {
    switch (state.command) {
        case kTransportPrevious:
            link.Previous();
            break;
        case kTransportRewind:
            link.Rewind();
            break;
        case kTransportPlayPause:
            // The link is told to play or to pause, never to toggle, so the last known state picks
            // which. That state is not changed here; ShowPlayState reads the new one from the
            // link.
            switch (LinkPlayPauseFor(state.playState)) {
                case LinkPlayPauseAction::kPlay:
                    link.Play();
                    break;
                case LinkPlayPauseAction::kPause:
                    link.Pause();
                    break;
                case LinkPlayPauseAction::kNone:
                    break;
            }
            break;
        case kTransportStop:
            link.Stop();
            break;
        case kTransportForward:
            link.Forward();
            break;
        case kTransportNext:
            link.Next();
            break;
        default:
            break;
    }
}

// Takes 64 bits so that a sum of volume and step arrives whole and is cut here, before it is
// narrowed to int.
int ClampVolume(std::int64_t volume) {
    return static_cast<int>(std::clamp<std::int64_t>(volume, 0, kMaxVolume));
}

}  // namespace

void RunTransportCommand(Workspace& ws, UserInterface& ui, Players& players,
                         TransportState& state) {
    try {
        if (ws.settings.chosenPlayer == kExternalPlayer)
            RunOnLink(players.link, state);
        else if (ws.settings.chosenPlayer == kInternalPlayer)
            RunOnDecoder(ws, ui, players.decoder, state);
    } catch (const CommandError& error) {
        ui.ShowMessage(error.what(), MessageKind::Error);
    }
}

void UpdatePlayStateFromDecoder(const Decoder& decoder, TransportState& state) {
    // Returning early keeps the play state from before.
    if (!decoder.Loaded()) return;
    const int mode = decoder.GetPlayerMode();
    if (mode == kModeStopped)
        state.playState = kPlayStateStopped;
    else if (mode == kModePlaying || mode == kModePaused)
        state.playState = decoder.Paused() ? kPlayStatePaused : kPlayStatePlaying;
}

std::optional<PartLook> ShowPlayState(const Settings& settings, PlayerLink& link,
                                      TransportState& state) {
    // When the link is not found, the last known state stays and still gets its look.
    if (link.Found() && settings.chosenPlayer == kExternalPlayer) {
        state.playState = link.PlayState() & 0xFF;
    }
    switch (state.playState) {
        case kPlayStateStopped:
            return PartLook{36, 1};
        case kPlayStatePlaying:
            return PartLook{37, 1};
        case kPlayStatePaused:
            return PartLook{37, 2};
        default:
            return std::nullopt;
    }
}

void ChangeVolume(Settings& settings, const VolumeChange& change) {
    std::int64_t left = settings.leftVolume;
    std::int64_t right = settings.rightVolume;
    // Relative wins when both flags are set, and moves both channels by value1. Each channel is
    // cut on its own, so the balance can shrink: 60000 and 50000 raised by 10000 become 65535 and
    // 60000.
    if (change.relative) {
        const std::int64_t step = change.up ? change.value1 : -std::int64_t{change.value1};
        left += step;
        right += step;
    } else if (change.absolute) {
        left = change.value1;
        right = change.value2;
    }
    // Values the settings file held out of range come back within it.
    settings.leftVolume = ClampVolume(left);
    settings.rightVolume = ClampVolume(right);
}

SliderLayout VolumeSlider(int leftVolume) {
    // Whole steps only: 32768 / 1365 gives 24, so the filled part starts at row 24 and the knob at
    // 21. A volume below 1365 shows as 0.
    const int pos = ClampVolume(leftVolume) / kVolumeStep;
    return {pos, kSliderHeight - pos, kSliderHeight - pos, kSliderHeight - pos - 3};
}

std::optional<int> VolumeAtSliderRow(int y) {
    if (y == 0) return std::nullopt;
    if (y < 0) return kMaxVolume;
    if (y > kSliderHeight) return 0;
    // Row 1 gives 47 * 1365 = 64155 and row 48 gives 0; full volume takes a drag above the slider.
    return (kSliderHeight - y) * kVolumeStep;
}

ProgressLook DrawProgress(const Settings& settings, PlayerLink& link, bool highlight, bool seek,
                          int seekValue) {
    if (settings.chosenPlayer != kExternalPlayer || !link.Found()) return {};
    const std::int64_t length = link.SongLengthSeconds();
    // Read before any jump, so after a seek this is still the old place.
    const std::int64_t position = link.PositionMs();
    std::optional<int> knobX = LinkKnobX(position, length);
    if (seek) {
        link.JumpTo(LinkJumpTarget(seekValue, length));
        // Until the next pass reads the position back, the knob stands where the user pointed.
        if (knobX) knobX = std::clamp(seekValue * kLinkKnobTravel / 500, 0, kLinkKnobTravel);
    }
    // Without a knob place only the background shows, though a jump asked for has already been
    // sent.
    if (!knobX) return {};
    return {true, *knobX, highlight};
}

ProgressLook DrawQueueProgress(const Settings& settings, UserInterface& ui, PlayQueue& queue,
                               bool highlight, bool seek, int seekValue) {
    const std::int64_t length = queue.LengthMs();
    if (queue.NowPlaying().empty()) return {};
    // The length must be above 0 here: it bounds the clamp and divides below. For a 200000 ms
    // song, seekValue 500 gives 200000, cut to 199999, since SeekTo goes on to the next song at
    // the end.
    if (seek && length > 0) {
        // A press at the very end of the bar lands just before the end, not on the next song.
        const std::int64_t target = std::clamp<std::int64_t>(
            std::int64_t{seekValue} * length / 500, 0, length - 1);
        queue.SeekTo(settings, ui, target);
        // Placed from the target, not from a position read back.
        return {true, static_cast<int>(target * kLinkKnobTravel / length), highlight};
    }
    // With no length known a seek is ignored and the knob rests at the left end.
    if (length <= 0) return {true, 0, highlight};
    const std::int64_t x = queue.PositionMs() * kLinkKnobTravel / length;
    // A position past the stated length leaves the knob at the end of its travel.
    return {true, static_cast<int>(std::clamp<std::int64_t>(x, 0, kLinkKnobTravel)), highlight};
}

}  // namespace trackfold
