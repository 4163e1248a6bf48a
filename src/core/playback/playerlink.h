#pragma once

#include <cstdint>
#include <string>

namespace trackfold {

// The external player's play state as the transport reads it: 0 stopped, 1 playing, 3 paused.
inline constexpr int kLinkStopped = 0;
inline constexpr int kLinkPlaying = 1;
inline constexpr int kLinkPaused = 3;

// The link to a separately running player program. Each operation is one request to the player;
// a player that is gone or does not answer makes a query return its "nothing" value and an order
// reach nothing. No call may block for long: the window waits on it.
class PlayerLink {
  public:
    virtual ~PlayerLink() = default;

    // Looks for a supported player and remembers it for the calls until the next Discover. True
    // when one answers (the "found" of the idle pass).
    virtual bool Discover() = 0;
    // Whether the last Discover found a player.
    virtual bool Found() const = 0;
    // The found player's name on the bus (empty when none), for the status and tests.
    virtual std::string PlayerName() const = 0;

    // Appends a file to the player's playlist; the caller has cut the path to 255 characters.
    // False when the request could not be delivered (no player, no way to append, no bus).
    virtual bool AppendFile(const std::string& path) = 0;
    virtual void ClearPlaylist() = 0;
    // Starts playing the playlist, from the files appended just before once the player holds
    // them.
    virtual void Start() = 0;
    // kLinkStopped, kLinkPlaying or kLinkPaused.
    virtual int PlayState() = 0;
    // The current song's length in seconds; 0 when unknown.
    virtual std::int64_t SongLengthSeconds() = 0;
    // The position in the current song in milliseconds; -1 when nothing plays.
    virtual std::int64_t PositionMs() = 0;
    virtual void JumpTo(std::int64_t positionMs) = 0;
    virtual void Previous() = 0;
    virtual void Play() = 0;
    virtual void Pause() = 0;
    virtual void Stop() = 0;
    virtual void Next() = 0;
    virtual void Forward() = 0;
    virtual void Rewind() = 0;
    // Asks the player to end.
    virtual void Close() = 0;
};

// The most characters of a path the player is handed.
inline constexpr std::size_t kLinkPathLimit = 255;

}  // namespace trackfold
