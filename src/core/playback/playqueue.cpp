/*
 * Keeps the list of songs the internal player works through and decides what sounds next. A place
 * is a position in the playing order, an entry an index into paths_; EntryAt translates, and the
 * two differ only while shuffled. PlayFrom starts a song and passes over those that fail, then
 * NameFollowing tells the player which song comes after it, so the player can go on by itself.
 * Update has to be called repeatedly: it takes the player's events, moves place_ along and applies
 * changed settings.
 */
#include "playback/playqueue.h"

#include <algorithm>
#include <deque>
#include <numeric>

#include "base/commanderror.h"
#include "base/paths.h"
#include "playback/decoder.h"
#include "playback/replaygain.h"

namespace trackfold {

namespace {

// The lines of the status display.
constexpr std::size_t kStatusLinesShown = 5;

bool LoopsPlaylist(const Settings& settings) {
    return settings.loopStatus == "Playlist";
}

bool LoopsTrack(const Settings& settings) {
    return settings.loopStatus == "Track";
}

}  // namespace

std::string CannotPlayText(const std::string& path, const std::string& reason) {
    return "Cannot play " + FileNamePart(path) + ": " + reason;
}

std::size_t PlayQueue::EntryAt(std::size_t place) const {
    return shuffled_ ? order_[place] : place;
}

// A gainOf_ that is set takes precedence over the ReplayGain calculation.
double PlayQueue::GainOf(const std::string& path, const Settings& settings) const {
    return gainOf_ ? gainOf_(path, settings) : ReplayGainFactor(path, settings.replayGain);
}

// Brings the order in line with the shuffle setting while the current song stays current. With
// four songs and entry 2 playing, the order 0 1 2 3 becomes 2 1 0 3, the last three are shuffled,
// and place_ becomes 0. Switching shuffle off puts place_ back to 2, so entry 3 comes next.
void PlayQueue::ArrangeOrder(const Settings& settings) {
    if (settings.shuffle == shuffled_ || paths_.empty()) return;
    // Read before order_ changes, while place_ still fits the old order.
    const std::size_t current = place_ ? EntryAt(*place_) : 0;
    if (settings.shuffle) {
        order_.resize(paths_.size());
        std::iota(order_.begin(), order_.end(), std::size_t{0});
        // The current song keeps playing, first of the new order.
        std::swap(order_[0], order_[current]);
        std::shuffle(order_.begin() + 1, order_.end(), random_);
        shuffled_ = true;
        if (place_) place_ = 0;
    } else {
        order_.clear();
        order_.shrink_to_fit();
        shuffled_ = false;
        if (place_) place_ = current;
    }
    // The following song was named by its old place.
    followingPlace_.reset();
    toldFollowing_.reset();
}

std::optional<std::size_t> PlayQueue::StepFrom(const Settings& settings, std::size_t place,
                                               int step) const {
    // Signed numbers, because a step back from place 0 has to give -1 and not wrap around.
    const auto size = static_cast<std::int64_t>(paths_.size());
    std::int64_t to = static_cast<std::int64_t>(place) + step;
    if (to < 0 || to >= size) {
        if (!LoopsPlaylist(settings) || size == 0) return std::nullopt;
        // % keeps the sign in C++, so size is added before the second %. With five songs -1
        // becomes 4 and 5 becomes 0. An empty queue has returned above, before it could divide by
        // zero.
        to = (to % size + size) % size;
    }
    return static_cast<std::size_t>(to);
}

// What follows without the user's doing. Track looping and playOn count only here; Next and
// Previous use StepFrom directly and ignore both.
std::optional<std::size_t> PlayQueue::Upcoming(const Settings& settings) const {
    if (!place_ || !settings.playOn) return std::nullopt;
    if (LoopsTrack(settings)) return place_;
    return StepFrom(settings, *place_, 1);
}

void PlayQueue::PlayFrom(const Settings& settings, UserInterface& ui,
                         std::optional<std::size_t> place, int step) {
    // Forgetting what was told makes NameFollowing name the following song again for the new
    // start.
    followingPlace_.reset();
    toldFollowing_.reset();
    // The status display repaints at every line, and a queue of a volume that is not mounted
    // passes over thousands of songs: only the lines the display can show are written, in turn,
    // after a single beep.
    std::deque<std::string> passedOver;
    const auto tellPassedOver = [&ui, &passedOver] {
        if (passedOver.empty()) return;
        // One beep for the step, however many songs it passed over.
        ui.Beep();
        for (const std::string& text : passedOver) ui.ShowStatus(text);
    };
    // Each song is tried at most once, so a queue of files that all fail ends.
    for (std::size_t tries = 0; place && tries < paths_.size(); ++tries) {
        // Set before the attempt, so when all songs fail the queue stands on the last one tried.
        place_ = place;
        const std::string& path = paths_[EntryAt(*place)];
        std::optional<std::string> reason;
        try {
            reason = player_.StartSong(ui, path, GainOf(path, settings));
        } catch (const CommandError&) {
            // With playing_ false, Update leaves the queue alone after the error has gone to the
            // caller.
            playing_ = false;
            tellPassedOver();
            throw;
        }
        if (!reason) {
            playing_ = true;
            tellPassedOver();
            NameFollowing(settings);
            return;
        }
        passedOver.push_back(CannotPlayText(path, *reason));
        // Keeps the newest texts: after seven failures the last five are shown.
        if (passedOver.size() > kStatusLinesShown) passedOver.pop_front();
        // Passing over goes in the caller's direction, so Previous keeps looking backwards.
        place = StepFrom(settings, *place, step);
    }
    playing_ = false;
    tellPassedOver();
}

void PlayQueue::NameFollowing(const Settings& settings) {
    const std::optional<std::size_t> next = Upcoming(settings);
    const std::string path = next ? paths_[EntryAt(*next)] : std::string();
    // Update comes here on each pass while a song plays, so an unchanged answer must not work out
    // the gain and tell the player again. The place is compared too, since one path can be queued
    // twice.
    if (toldFollowing_ && *toldFollowing_ == path && followingPlace_ == next) return;
    // An empty path tells the player that nothing follows.
    player_.SetFollowingSong(path, path.empty() ? 1.0 : GainOf(path, settings));
    followingPlace_ = next;
    toldFollowing_ = path;
}

void PlayQueue::Play(const Settings& settings, UserInterface& ui, std::vector<std::string> paths,
                     std::size_t first) {
    paths_ = std::move(paths);
    order_.clear();
    // The new list starts unshuffled, so place and entry are the same and `first` can be used as a
    // place. ArrangeOrder then shuffles around it if the setting asks for that.
    shuffled_ = false;
    place_.reset();
    if (paths_.empty()) return;
    // A `first` beyond the end means the last song: 9 in a list of three gives 2.
    place_ = std::min(first, paths_.size() - 1);
    ArrangeOrder(settings);
    PlayFrom(settings, ui, place_, 1);
}

void PlayQueue::Append(const Settings& settings, UserInterface& ui,
                       const std::vector<std::string>& paths) {
    if (paths.empty()) return;
    const std::size_t first = paths_.size();
    paths_.insert(paths_.end(), paths.begin(), paths.end());
    // New entries join the end of the shuffled order unshuffled. EntryAt needs order_ as long as
    // paths_, and place `first` then names the first new song in either order.
    if (shuffled_)
        for (std::size_t entry = first; entry < paths_.size(); ++entry) order_.push_back(entry);
    if (player_.GetPlayerMode() == kModeStopped) {
        PlayFrom(settings, ui, first, 1);
        return;
    }
    // The last song may have had nothing to follow it.
    NameFollowing(settings);
}

void PlayQueue::Next(const Settings& settings, UserInterface& ui) {
    if (!place_) return;
    // Done before stepping, because a changed shuffle setting moves place_.
    ArrangeOrder(settings);
    const std::optional<std::size_t> next = StepFrom(settings, *place_, 1);
    if (!next) {
        // place_ stays on the last song, so Resume can play it again.
        Stop();
        return;
    }
    PlayFrom(settings, ui, next, 1);
}

void PlayQueue::Previous(const Settings& settings, UserInterface& ui) {
    if (!place_) return;
    ArrangeOrder(settings);
    const bool sounding = player_.GetPlayerMode() != kModeStopped;
    std::optional<std::size_t> previous;
    // Early in a song, or when stopped, this goes one song back. Later in the song `previous`
    // stays empty and the song restarts.
    if (!sounding || player_.PositionMs() < kPreviousRestartsAfterMs)
        previous = StepFrom(settings, *place_, -1);
    if (!previous && sounding) {
        player_.Seek(0);
        return;
    }
    // Reached with no previous song only when stopped; the current song is then played.
    PlayFrom(settings, ui, previous ? previous : place_, -1);
}

void PlayQueue::SeekTo(const Settings& settings, UserInterface& ui, std::int64_t ms) {
    if (!place_ || player_.GetPlayerMode() == kModeStopped) return;
    const std::int64_t length = player_.LengthMs();
    // A length of 0 means unknown here and must not count as the end. In a song of 200000 ms,
    // seeking to 200000 or beyond goes to the next song.
    if (length > 0 && ms >= length) {
        Next(settings, ui);
        return;
    }
    player_.Seek(std::max<std::int64_t>(0, ms));
}

void PlayQueue::SeekBy(const Settings& settings, UserInterface& ui, std::int64_t deltaMs) {
    // The sum may be negative; SeekTo raises it to 0. From 3000 ms, a step of -10000 goes to the
    // start.
    SeekTo(settings, ui, player_.PositionMs() + deltaMs);
}

void PlayQueue::Resume(const Settings& settings, UserInterface& ui) {
    const int mode = player_.GetPlayerMode();
    if (mode == kModePaused) {
        player_.SetPaused(false);
    } else if (mode == kModeStopped && place_) {
        ArrangeOrder(settings);
        PlayFrom(settings, ui, place_, 1);
    }
}

void PlayQueue::Stop() {
    player_.StopSong();
    // Clearing this keeps Update from taking the stop for a song's end and starting the next one.
    // place_ is kept for Resume.
    playing_ = false;
}

void PlayQueue::Update(const Settings& settings, UserInterface& ui) {
    if (!playing_) return;
    // The mode first: a player that ends by itself has its events ready when it shows stopped.
    const bool stopped = player_.GetPlayerMode() == kModeStopped;
    const StreamEvents events = player_.TakeStreamEvents();
    // The player has already gone over to the song it was told, so only the bookkeeping moves;
    // NameFollowing at the end then names the one after it.
    if (events.songsFollowed > 0 && followingPlace_) {
        place_ = followingPlace_;
        followingPlace_.reset();
        toldFollowing_.reset();
    }
    if (events.endedByItself) {
        std::optional<std::size_t> next = Upcoming(settings);
        if (!events.followingFailure.empty() && followingPlace_) {
            ui.ShowStatus(CannotPlayText(paths_[EntryAt(*followingPlace_)],
                                         events.followingFailure));
            // Steps on from the song that failed, so it is not tried again. With place 2 ended and
            // place 3 failed, playing goes on at place 4.
            next = StepFrom(settings, *followingPlace_, 1);
        }
        if (next)
            PlayFrom(settings, ui, next, 1);
        else
            playing_ = false;
        return;
    }
    if (stopped) {
        // Stopped from outside the queue: measuring a file while adding takes the player.
        playing_ = false;
        return;
    }
    // Picks up changes to the shuffle, loop and playOn settings while a song plays, in this order
    // because the following place depends on the arrangement.
    ArrangeOrder(settings);
    NameFollowing(settings);
}

std::string PlayQueue::NowPlaying() const {
    if (!place_ || player_.GetPlayerMode() == kModeStopped) return {};
    return paths_[EntryAt(*place_)];
}

// The index into the list as it was queued, not the shuffled place; it remains after a stop, when
// NowPlaying is already empty.
std::optional<std::size_t> PlayQueue::Current() const {
    if (!place_) return std::nullopt;
    return EntryAt(*place_);
}

std::int64_t PlayQueue::PositionMs() const {
    return player_.GetPlayerMode() == kModeStopped ? 0 : player_.PositionMs();
}

std::int64_t PlayQueue::LengthMs() const {
    return player_.GetPlayerMode() == kModeStopped ? 0 : player_.LengthMs();
}

// Asks the same step as Next, so the two agree even when playOn is off or a track loops.
bool PlayQueue::HasNext(const Settings& settings) const {
    return place_ && StepFrom(settings, *place_, 1).has_value();
}

// False on the first song unless the playlist loops, although Previous can still restart that
// song.
bool PlayQueue::HasPrevious(const Settings& settings) const {
    return place_ && StepFrom(settings, *place_, -1).has_value();
}

}  // namespace trackfold
