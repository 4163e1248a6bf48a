#include "playback/playqueue.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "base/commanderror.h"
#include "database/rowfilter.h"
#include "playback/decoder.h"
#include "playback/playingrows.h"
#include "recordingui.h"

namespace trackfold {
namespace {

using testing::RecordingUi;
using Paths = std::vector<std::string>;

// A player without sound: it writes down what it is told and does what the test says the
// decoding thread did.
class ScriptedPlayer : public SongPlayer {
  public:
    Paths started;
    std::string following;
    std::set<std::string> unplayable;
    bool deviceFails = false;
    int mode = kModeStopped;
    std::string playing;
    std::int64_t positionMs = 0;
    std::int64_t lengthMs = 200000;
    std::vector<std::int64_t> seeks;
    StreamEvents events;

    std::optional<std::string> StartSong(UserInterface&, const std::string& path,
                                         double) override {
        if (deviceFails) throw CommandError(kOutputDeviceFailure);
        started.push_back(path);
        if (unplayable.count(path)) {
            mode = kModeStopped;
            return std::string(kInputStreamError);
        }
        mode = kModePlaying;
        playing = path;
        positionMs = 0;
        following.clear();
        return std::nullopt;
    }
    void SetFollowingSong(const std::string& path, double) override { following = path; }
    StreamEvents TakeStreamEvents() override { return std::exchange(events, {}); }
    int GetPlayerMode() const override { return mode; }
    void SetPaused(bool paused) override { mode = paused ? kModePaused : kModePlaying; }
    void StopSong() override { mode = kModeStopped; }
    std::int64_t PositionMs() const override { return positionMs; }
    std::int64_t LengthMs() const override { return lengthMs; }
    void Seek(std::int64_t ms) override {
        seeks.push_back(ms);
        positionMs = ms;
    }

    // The playing song ended and the named following one went on without a gap.
    void FollowOn() {
        ++events.songsFollowed;
        playing = following;
        following.clear();
        positionMs = 0;
    }
    // The playing song ended with nothing (or nothing playable) to go on with.
    void EndAlone(const std::string& followingFailure = {}) {
        events.endedByItself = true;
        events.followingFailure = followingFailure;
        mode = kModeStopped;
    }
};

class PlayQueueTest : public ::testing::Test {
  protected:
    PlayQueueTest() { queue.SetGainReader([](const std::string&, const Settings&) { return 1.0; }); }

    void Play(std::size_t first = 0) { queue.Play(settings, ui, {"a", "b", "c"}, first); }

    Settings settings;
    RecordingUi ui;
    ScriptedPlayer player;
    PlayQueue queue{player};
};

TEST_F(PlayQueueTest, PlaysOnThroughTheQueueWithTheFollowingSongNamedAhead) {
    Play(1);
    EXPECT_EQ(player.started, Paths{"b"});
    EXPECT_EQ(player.following, "c");
    player.FollowOn();
    queue.Update(settings, ui);
    EXPECT_EQ(queue.NowPlaying(), "c");
    EXPECT_EQ(player.started, Paths{"b"});  // no new start: the player went on by itself
    EXPECT_EQ(player.following, "");         // nothing after the last
    player.EndAlone();
    queue.Update(settings, ui);
    EXPECT_EQ(queue.NowPlaying(), "");
    EXPECT_EQ(player.started, Paths{"b"});
}

TEST_F(PlayQueueTest, LoopStatusShuffleAndPlayOnDecideWhatFollows) {
    struct Case {
        const char* loop;
        bool playOn;
        std::size_t first;
        const char* following;
    };
    const Case cases[] = {
        {"None", true, 2, ""},      {"Playlist", true, 2, "a"}, {"Track", true, 1, "b"},
        {"Playlist", false, 2, ""}, {"None", true, 0, "b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.loop) + " " + std::to_string(c.first));
        settings.loopStatus = c.loop;
        settings.playOn = c.playOn;
        Play(c.first);
        EXPECT_EQ(player.following, c.following);
    }

    // Shuffled, every song plays once before the queue ends, the first one first.
    settings.loopStatus = "None";
    settings.playOn = true;
    settings.shuffle = true;
    queue.Play(settings, ui, {"a", "b", "c", "d", "e"}, 3);
    std::set<std::string> heard = {queue.NowPlaying()};
    EXPECT_EQ(queue.NowPlaying(), "d");
    while (!player.following.empty()) {
        player.FollowOn();
        queue.Update(settings, ui);
        heard.insert(queue.NowPlaying());
    }
    EXPECT_EQ(heard.size(), 5u);
}

TEST_F(PlayQueueTest, UnplayableSongsAreNamedOnTheStatusLineAndPassedOver) {
    player.unplayable = {"b", "c"};
    queue.Play(settings, ui, {"a", "b", "c", "d"}, 1);
    EXPECT_EQ(player.started, (Paths{"b", "c", "d"}));
    EXPECT_EQ(queue.NowPlaying(), "d");
    EXPECT_EQ(ui.statuses, (Paths{"Cannot play b: Input stream error",
                                  "Cannot play c: Input stream error"}));
    EXPECT_TRUE(ui.messages.empty());

    // The decoding thread could not open the song named to follow: the one after it plays.
    queue.Play(settings, ui, {"a", "x", "d"}, 0);
    player.EndAlone("Input stream error");
    queue.Update(settings, ui);
    EXPECT_EQ(ui.LastStatus(), "Cannot play x: Input stream error");
    EXPECT_EQ(queue.NowPlaying(), "d");

    // Of a long run of songs passed over (a volume that is not mounted), the status display is
    // given only the last lines it shows.
    Paths offline;
    for (int i = 0; i < 1000; ++i) offline.push_back("gone" + std::to_string(i));
    player.unplayable.insert(offline.begin(), offline.end());
    offline.push_back("d");
    ui.statuses.clear();
    ui.beeps = 0;
    queue.Play(settings, ui, offline, 0);
    EXPECT_EQ(queue.NowPlaying(), "d");
    EXPECT_EQ(ui.beeps, 1);
    ASSERT_EQ(ui.statuses.size(), 5u);
    EXPECT_EQ(ui.statuses.front(), "Cannot play gone995: Input stream error");
    EXPECT_EQ(ui.statuses.back(), "Cannot play gone999: Input stream error");

    // A queue of nothing playable ends, with the loop on too.
    settings.loopStatus = "Playlist";
    player.unplayable = {"b", "c"};
    queue.Play(settings, ui, {"b", "c"}, 0);
    EXPECT_EQ(queue.NowPlaying(), "");

    // No sound output is the player's failure: it stops the queue and reaches the caller.
    player.deviceFails = true;
    EXPECT_THROW(Play(), CommandError);
}

TEST_F(PlayQueueTest, PreviousNextAndSeekingStepThroughTheQueue) {
    Play(1);
    player.positionMs = 2999;  // within the first 3 s: the song before
    queue.Previous(settings, ui);
    EXPECT_EQ(queue.NowPlaying(), "a");
    player.positionMs = 3000;  // later: the same song again
    queue.Previous(settings, ui);
    EXPECT_EQ(queue.NowPlaying(), "a");
    EXPECT_EQ(player.seeks.back(), 0);
    player.positionMs = 100;  // nothing before the first: it starts again
    queue.Previous(settings, ui);
    EXPECT_EQ(queue.NowPlaying(), "a");
    EXPECT_EQ(player.seeks.size(), 2u);

    queue.Next(settings, ui);
    queue.Next(settings, ui);
    EXPECT_EQ(queue.NowPlaying(), "c");
    queue.Next(settings, ui);  // past the last: stopped
    EXPECT_EQ(queue.NowPlaying(), "");
    settings.loopStatus = "Playlist";
    queue.Resume(settings, ui);
    EXPECT_EQ(queue.NowPlaying(), "c");
    queue.Next(settings, ui);
    EXPECT_EQ(queue.NowPlaying(), "a");

    player.positionMs = 2000;
    queue.SeekBy(settings, ui, -kSkipStepMs);  // not before the start
    EXPECT_EQ(player.seeks.back(), 0);
    queue.SeekBy(settings, ui, kSkipStepMs);
    EXPECT_EQ(player.seeks.back(), 5000);
    queue.SeekTo(settings, ui, player.lengthMs);  // the end is the next song
    EXPECT_EQ(queue.NowPlaying(), "b");
}

TEST_F(PlayQueueTest, AStopFromOutsideTheQueueEndsItsPlayingOn) {
    Play();
    player.StopSong();  // measuring a file takes the player
    queue.Update(settings, ui);
    EXPECT_EQ(player.started, Paths{"a"});
    EXPECT_EQ(queue.NowPlaying(), "");

    // Songs added while one plays are named to follow the last.
    Play(2);
    EXPECT_EQ(player.following, "");
    queue.Append(settings, ui, {"d"});
    EXPECT_EQ(player.following, "d");
}

TEST(PlayingRowsTest, QueuesFromTheTableAndFindsThePlayingRow) {
    Workspace ws;
    SongTable& table = ws.table;
    table.ResizeDataRows(4);
    const char* paths[] = {"/m/a.mp3", "", "/m/c.mp3", "/m/d.mp3"};
    for (int row = 1; row <= 4; ++row) table.SetCell(row, kPath, paths[row - 1]);
    table.SetCell(3, kArtist, "Artist");
    table.SetCell(3, kSongname, "Song");
    table.SetFlag(3, kSelected);
    table.SetFlag(1, kSelected);
    EXPECT_EQ(PathsFromRow(ws, 2), (Paths{"/m/c.mp3", "/m/d.mp3"}));
    EXPECT_EQ(SelectedRowPaths(ws), (Paths{"/m/a.mp3", "/m/c.mp3"}));
    // A filtered grid plays on through the rows it shows, not into the hidden ones.
    table.SetCell(1, kComment, "kept");
    table.SetCell(4, kComment, "kept");
    RecordingUi ui;
    FilterRows(ws, ui, "kept");
    EXPECT_EQ(PathsFromRow(ws, 1), (Paths{"/m/a.mp3", "/m/d.mp3"}));
    EXPECT_EQ(PathsFromRow(ws, 2), (Paths{"/m/d.mp3"}));
    StopFilteringRows(ws);

    PlayingRowFinder finder;
    EXPECT_EQ(finder.RowOf(table, "/m/c.mp3"), 3);
    table.SwapRows(3, 4);  // a sort moves it
    EXPECT_EQ(finder.RowOf(table, "/m/c.mp3"), 4);
    EXPECT_EQ(finder.RowOf(table, "/m/gone.mp3"), 0);
    EXPECT_EQ(finder.RowOf(table, ""), 0);

    EXPECT_EQ(NowPlayingTitle(table, 4, "/m/c.mp3"), "Artist \u2013 Song");
    EXPECT_EQ(NowPlayingTitle(table, 0, "/m/gone.mp3"), "gone.mp3");
    EXPECT_EQ(PlayingTimeText(65000, 3723000), "1:05 / 1:02:03");
}

}  // namespace
}  // namespace trackfold
