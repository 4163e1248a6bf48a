#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "base/userinterface.h"
#include "playback/songplayer.h"
#include "settings/settings.h"

namespace trackfold {

// Previous within this long of a song's start goes to the song before; later it starts the song
// again.
inline constexpr std::int64_t kPreviousRestartsAfterMs = 3000;
// What rewind and fast-forward move by.
inline constexpr std::int64_t kSkipStepMs = 5000;

// The status line of a song that cannot be played, and the queue went on without it.
std::string CannotPlayText(const std::string& path, const std::string& reason);

// The songs the internal player plays one after another, in the order they were queued (or
// shuffled, with Shuffle), following the settings PlayOn, LoopStatus and Shuffle as they are at
// each step. A song that cannot be played is named on the status line and passed over; only a
// failure of the player itself (no sound output) stops the queue and reaches the caller as a
// CommandError. The queue keeps paths, not rows: sorting or editing the table does not change
// what plays next.
class PlayQueue {
  public:
    explicit PlayQueue(SongPlayer& player) : player_(player) {}

    // Replaces the queue by `paths` and plays from entry `first`.
    void Play(const Settings& settings, UserInterface& ui, std::vector<std::string> paths,
              std::size_t first);
    // Adds `paths` at the end of the queue; when nothing plays, plays the first of them.
    void Append(const Settings& settings, UserInterface& ui, const std::vector<std::string>& paths);
    // The song after the current one (the first again after the last with LoopStatus
    // "Playlist"); at the end of the queue it stops.
    void Next(const Settings& settings, UserInterface& ui);
    // The song before the current one within the first 3 s of a song, else the current one from
    // its start.
    void Previous(const Settings& settings, UserInterface& ui);
    // Moves within the current song; a place at or past its end goes on to the next song.
    void SeekTo(const Settings& settings, UserInterface& ui, std::int64_t ms);
    void SeekBy(const Settings& settings, UserInterface& ui, std::int64_t deltaMs);
    // Plays the current song again from its start when stopped; resumes when paused.
    void Resume(const Settings& settings, UserInterface& ui);
    void Stop();

    // The idle pass: takes up what the player did by itself (a song followed, the queue ran out,
    // a song that could not be opened) and keeps the following song named.
    void Update(const Settings& settings, UserInterface& ui);

    bool Empty() const { return paths_.empty(); }
    std::size_t Size() const { return paths_.size(); }
    // The path of the song playing or paused; empty when none is.
    std::string NowPlaying() const;
    // The current entry of Paths (the one playing, paused, or last played), when there is one.
    std::optional<std::size_t> Current() const;
    const std::vector<std::string>& Paths() const { return paths_; }
    std::int64_t PositionMs() const;
    std::int64_t LengthMs() const;
    // Whether Next or Previous would find a song.
    bool HasNext(const Settings& settings) const;
    bool HasPrevious(const Settings& settings) const;

    // The factor a song's samples are scaled by; the ReplayGain reading by default, replaced in
    // tests.
    using GainReader = double (*)(const std::string& path, const Settings& settings);
    void SetGainReader(GainReader reader) { gainOf_ = reader; }

  private:
    // The entry of paths_ at place `place` of the play order.
    std::size_t EntryAt(std::size_t place) const;
    double GainOf(const std::string& path, const Settings& settings) const;
    // The place `step` places on from `place`, round the end with LoopStatus "Playlist".
    std::optional<std::size_t> StepFrom(const Settings& settings, std::size_t place,
                                        int step) const;
    // The place that plays when the current song ends by itself.
    std::optional<std::size_t> Upcoming(const Settings& settings) const;
    // Plays the song at `place`, passing over those that cannot be played `step` places at a
    // time; stops when none can.
    void PlayFrom(const Settings& settings, UserInterface& ui, std::optional<std::size_t> place,
                  int step);
    void NameFollowing(const Settings& settings);
    // Brings the play order in line with the Shuffle setting, keeping the current song.
    void ArrangeOrder(const Settings& settings);

    SongPlayer& player_;
    GainReader gainOf_ = nullptr;
    std::vector<std::string> paths_;
    // Entries of paths_ in play order while shuffled; as queued otherwise.
    std::vector<std::size_t> order_;
    bool shuffled_ = false;
    // The current song's place in the play order.
    std::optional<std::size_t> place_;
    // The place named to the player to follow the current song, and what it was told.
    std::optional<std::size_t> followingPlace_;
    std::optional<std::string> toldFollowing_;
    bool playing_ = false;
    std::mt19937 random_{std::random_device{}()};
};

}  // namespace trackfold
