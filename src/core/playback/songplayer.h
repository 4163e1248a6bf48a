#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/userinterface.h"

namespace trackfold {

// What a player did on its own since it was last asked: songs it went on into without a gap, and
// whether it then ran out of music.
struct StreamEvents {
    // How many times playing went on from one song into the following one.
    int songsFollowed = 0;
    // The playing song ended and nothing followed it: the player stopped by itself (a stop that
    // was asked for is not this).
    bool endedByItself = false;
    // Why the following song could not be opened, when it could not; then the player ends with
    // the song before it.
    std::string followingFailure;
};

// The internal player as the play queue drives it: one song plays, one more may be named to
// follow it, and the caller polls for what happened. Tests put a scripted one in its place.
class SongPlayer {
  public:
    virtual ~SongPlayer() = default;

    // Plays `path` from its start, its samples scaled by `gain` before the volume. Returns why
    // the file cannot be played (the file's fault: the queue goes on with another); a
    // CommandError is the player's own failure (no sound output), which no other file mends.
    virtual std::optional<std::string> StartSong(UserInterface& ui, const std::string& path,
                                                 double gain) = 0;
    // The song to go on with when the playing one ends, opened and decoded ahead so that no gap
    // falls between them; empty for none.
    virtual void SetFollowingSong(const std::string& path, double gain) = 0;
    virtual StreamEvents TakeStreamEvents() = 0;

    // kModeStopped, kModePlaying or kModePaused (decoder.h).
    virtual int GetPlayerMode() const = 0;
    virtual void SetPaused(bool paused) = 0;
    // Stops what plays; nothing when nothing does.
    virtual void StopSong() = 0;
    // Where the playing song is and how long it is, in milliseconds.
    virtual std::int64_t PositionMs() const = 0;
    virtual std::int64_t LengthMs() const = 0;
    virtual void Seek(std::int64_t ms) = 0;
};

}  // namespace trackfold
