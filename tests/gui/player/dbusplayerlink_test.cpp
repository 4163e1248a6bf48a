// The D-Bus player link against fake players on a private bus: finding a player, the orders it
// receives and in which order, its answers, and a player that never answers.

#include "player/dbusplayerlink.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QElapsedTimer>
#include <string>
#include <vector>

#include "fakeplayer.h"
#include "playback/linkprogress.h"

namespace trackfold::testing {

namespace {

// The base fixture supplies `link` and the functions that start fake players. A fake is on the bus
// as long as the returned object lives, so scopes and reset() decide when a player goes away.
class DBusPlayerLinkTest : public FakePlayerBusTest {};

TEST_F(DBusPlayerLinkTest, FindsTheRemotePlayerOnlyWhileItRuns) {
    EXPECT_FALSE(link->Discover());
    EXPECT_FALSE(link->Found());
    {
        auto remote = StartRemote();
        EXPECT_TRUE(link->Discover());
        EXPECT_TRUE(link->Found());
        EXPECT_EQ(link->PlayerName(), "org.atheme.audacious");
    }
    // The player left the bus at the end of the block; this call notices it and clears the name.
    EXPECT_FALSE(link->Discover());
    EXPECT_EQ(link->PlayerName(), "");
}

TEST_F(DBusPlayerLinkTest, PlayerThatNeverAnswersIsNotFoundAndDoesNotHoldTheWindow) {
    auto remote = StartRemote(Answering::kNeverVersion);
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(link->Discover());
    // Guards the call timeout, not speed: without it the call would wait 25 seconds.
    EXPECT_LT(timer.elapsed(), 1500);
    EXPECT_FALSE(link->Found());
    // Orders to nobody go nowhere.
    link->Play();
    // Without a player the answers are fixed: stopped, and -1 for the position.
    EXPECT_EQ(link->PlayState(), kLinkStopped);
    EXPECT_EQ(link->PositionMs(), -1);
}

TEST_F(DBusPlayerLinkTest, SilentRemotePlayerIsPassedOverForAnMprisPlayer) {
    auto remote = StartRemote(Answering::kNeverVersion);
    auto mpris = StartMpris();
    // The first pass spends its one wait on the silent player; the next leaves it alone.
    EXPECT_FALSE(link->Discover());
    EXPECT_TRUE(link->Discover());
    // Repeated to show that the choice is stable and does not return to the silent player.
    EXPECT_TRUE(link->Discover());
    EXPECT_EQ(link->PlayerName(), "org.mpris.MediaPlayer2.fake");
}

TEST_F(DBusPlayerLinkTest, PlayerThatStopsAnsweringStaysFoundButIsLeftAlone) {
    auto remote = StartRemote(Answering::kNeverStatus);
    // The script says "playing", so the stopped state below can only come from the missing answer.
    remote->script.Set("playing", 50000, 200);
    ASSERT_TRUE(link->Discover());
    // Slow on three passes running: a hung player, not a busy one.
    for (int pass = 0; pass < 3; ++pass) {
        EXPECT_EQ(link->PlayState(), kLinkStopped);
        // The questions after the timeout in the same pass do not wait on it again.
        QElapsedTimer timer;
        timer.start();
        // PlayState() has used up the wait of this pass, so this question gets its default of 0 at
        // once.
        EXPECT_EQ(link->SongLengthSeconds(), 0);
        EXPECT_LT(timer.elapsed(), 200);
        // Discover() begins a new pass, in which the player may be asked again.
        EXPECT_TRUE(link->Discover()) << pass;
    }
    QElapsedTimer timer;
    timer.start();
    // Inside the loop the first question of a pass was not timed, as it may wait. After three slow
    // passes even that one has to return at once.
    EXPECT_EQ(link->PlayState(), kLinkStopped);
    EXPECT_LT(timer.elapsed(), 200);
    // Its orders still go out.
    link->Stop();
    EXPECT_EQ(remote->script.WaitForCalls(1), std::vector<std::string>{"Stop"});
}

TEST_F(DBusPlayerLinkTest, SlowAnswerSkipsOnePassAndKeepsTheRemotePlayer) {
    // The player's MPRIS object cannot append: songs sent there would be lost.
    auto player = StartRemoteWithMpris(Answering::kFirstStatusSlow);
    player->script.Set("playing", 0, 200);
    ASSERT_TRUE(link->Discover());
    EXPECT_EQ(link->PlayState(), kLinkStopped);  // too slow: nothing is known in this pass
    EXPECT_TRUE(link->Discover());
    EXPECT_EQ(link->PlayerName(), "org.atheme.audacious");
    // Only the first status answer is slow, so the next pass learns the real state.
    EXPECT_EQ(link->PlayState(), kLinkPlaying);
    EXPECT_TRUE(link->AppendFile("/music/a.mp3"));
    // "Add" is the order of the player's own interface; through MPRIS the file would have arrived
    // as "OpenUri".
    EXPECT_EQ(player->script.WaitForCalls(1), std::vector<std::string>{"Add file:///music/a.mp3"});
}

TEST_F(DBusPlayerLinkTest, RemotePlayerThatNeverAnswersIsNotDrivenThroughItsMprisObject) {
    // Here the MPRIS object belongs to the silent player itself, so it does not count as another
    // player to fall back on.
    auto player = StartRemoteWithMpris(Answering::kNeverVersion);
    for (int pass = 0; pass < 3; ++pass) {
        EXPECT_FALSE(link->Discover()) << pass;
        EXPECT_EQ(link->PlayerName(), "");
    }
    // False tells the caller that the song went nowhere.
    EXPECT_FALSE(link->AppendFile("/music/a.mp3"));
    link->Play();
    EXPECT_EQ(link->PlayState(), kLinkStopped);
    EXPECT_EQ(player->script.Calls(), std::vector<std::string>{});
}

TEST_F(DBusPlayerLinkTest, MprisFallbackTakesThePreferredPlayerElseTheFirstThatOpensFiles) {
    // The last argument lists the URI schemes a player opens. Without "file" it cannot play songs
    // from disk and is never chosen.
    auto browser = StartMpris(false, "org.mpris.MediaPlayer2.chromium.instance42",
                              {QStringLiteral("http"), QStringLiteral("https")});
    auto mpv = StartMpris(false, "org.mpris.MediaPlayer2.mpv",
                          {QStringLiteral("http"), QStringLiteral("file")});
    auto vlc = StartMpris(false, "org.mpris.MediaPlayer2.vlc", {QStringLiteral("file")});
    std::string setting;
    // The link gets a function instead of a value, so each Discover() below sees the current
    // setting.
    link->SetPreferredPlayer([&setting] { return setting; });
    struct Case {
        const char* setting;
        const char* chosen;
    };
    // The setting may be the full bus name or just the part after "org.mpris.MediaPlayer2."; an
    // empty or unknown one falls back to mpv.
    const Case cases[] = {
        {"", "org.mpris.MediaPlayer2.mpv"},
        {"vlc", "org.mpris.MediaPlayer2.vlc"},
        {"org.mpris.MediaPlayer2.vlc", "org.mpris.MediaPlayer2.vlc"},
        {"not-running", "org.mpris.MediaPlayer2.mpv"},
        {"chromium.instance42", "org.mpris.MediaPlayer2.mpv"},  // a browser, even when named
    };
    for (const Case& c : cases) {
        setting = c.setting;
        EXPECT_TRUE(link->Discover()) << c.setting;
        EXPECT_EQ(link->PlayerName(), c.chosen) << c.setting;
    }
    // With both players gone only the browser is left, and it must not be used even as the last
    // resort.
    mpv.reset();
    vlc.reset();
    EXPECT_FALSE(link->Discover());
    EXPECT_FALSE(link->AppendFile("/music/a.mp3"));
    EXPECT_EQ(browser->script.Calls(), std::vector<std::string>{});
}

TEST_F(DBusPlayerLinkTest, OwnInternalPlayerOnTheSameConnectionIsNoExternalPlayer) {
    // Looks up the existing connection by its name, so the player below is registered on the
    // connection the link uses.
    QDBusConnection own(clientName);
    // Declared before `player`, so the script outlives the adaptors that refer to it.
    PlayerScript script;
    QObject player;
    // The adaptors are children of `player`, which deletes them. This one offers "file", so the
    // scheme rule alone would not keep it out.
    new FakeMprisRoot(&player, script, false, {QStringLiteral("file")});
    new FakeMprisPlayer(&player, script);
    ASSERT_TRUE(own.registerObject(kMprisPath, &player, QDBusConnection::ExportAdaptors));
    ASSERT_TRUE(own.registerService(QStringLiteral("org.mpris.MediaPlayer2.trackfold")));
    EXPECT_FALSE(link->Discover());
    // Name and object are withdrawn while `player` still exists.
    own.unregisterService(QStringLiteral("org.mpris.MediaPlayer2.trackfold"));
    own.unregisterObject(kMprisPath);
}

TEST_F(DBusPlayerLinkTest, StartWaitsUntilThePlaylistHoldsTheNewFiles) {
    struct Case {
        // 0 and 300 ms let both files arrive within the wait; 5000 ms outlasts it, so Play finds
        // an empty playlist.
        int addDelayMs;    // how long the player takes to add each file
        int lengthAtPlay;  // the playlist's length when Play arrived
    };
    const Case cases[] = {
        {0, 2}, {300, 2}, {5000, 0},  // the wait is bounded: Play goes anyway
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.addDelayMs);
        auto remote = StartRemote();
        remote->script.SetAddDelay(std::chrono::milliseconds(c.addDelayMs));
        ASSERT_TRUE(link->Discover());
        link->ClearPlaylist();
        link->AppendFile("/music/one.mp3");
        link->AppendFile("/music/two.mp3");
        QElapsedTimer timer;
        timer.start();
        link->Start();
        // The wait runs from the event loop: the window is not held for it.
        EXPECT_LT(timer.elapsed(), 500);
        // The orders keep their sequence in all cases; only the playlist's length at Play differs.
        const std::vector<std::string> expected = {"Clear", "Add file:///music/one.mp3",
                                                   "Add file:///music/two.mp3", "Play"};
        EXPECT_EQ(remote->script.WaitForCalls(expected.size()), expected);
        EXPECT_EQ(remote->script.LengthAtPlay(), c.lengthAtPlay);
    }
}

TEST_F(DBusPlayerLinkTest, OrderGivenWhileStartWaitsCancelsTheStart) {
    auto remote = StartRemote();
    remote->script.SetAddDelay(std::chrono::milliseconds(5000));
    ASSERT_TRUE(link->Discover());
    link->ClearPlaylist();
    link->AppendFile("/music/one.mp3");
    link->Start();
    link->Stop();
    // Longer than the start would wait.
    remote->script.WaitForCalls(4);
    // A fourth call would be the Play of the cancelled start, so the list must end with Stop.
    const std::vector<std::string> expected = {"Clear", "Add file:///music/one.mp3", "Stop"};
    EXPECT_EQ(remote->script.Calls(), expected);
}

TEST_F(DBusPlayerLinkTest, NoBusFindsNothing) {
    // A name that was never connected gives a connection object without a bus. Each question then
    // has to return its default, and Close() must simply return.
    DBusPlayerLink unconnected(QDBusConnection(QStringLiteral("never-connected")));
    EXPECT_FALSE(unconnected.Discover());
    EXPECT_EQ(unconnected.PlayState(), kLinkStopped);
    EXPECT_EQ(unconnected.PositionMs(), -1);
    EXPECT_EQ(unconnected.SongLengthSeconds(), 0);
    EXPECT_FALSE(unconnected.AppendFile("/a.mp3"));
    unconnected.Close();
}

TEST_F(DBusPlayerLinkTest, PlaylistOrdersArriveInOrder) {
    auto remote = StartRemote();
    ASSERT_TRUE(link->Discover());
    // The path has 7 + 300 + 4 = 311 characters. LinkPathToSend() cuts it to 255, so the ending is
    // lost, as the expected list shows.
    const std::string longPath = "/music/" + std::string(300, 'x') + ".mp3";
    link->ClearPlaylist();
    link->AppendFile("/music/b side/02 Two.mp3");
    link->AppendFile("/music/01 One.mp3");
    link->AppendFile(LinkPathToSend(longPath));
    link->Start();
    const std::vector<std::string> expected = {
        "Clear",
        "Add file:///music/b%20side/02%20Two.mp3",
        "Add file:///music/01%20One.mp3",
        "Add file://" + longPath.substr(0, 255),
        "Play",
    };
    EXPECT_EQ(remote->script.WaitForCalls(expected.size()), expected);
}

TEST_F(DBusPlayerLinkTest, RemoteAnswersFeedStateAndPositionBar) {
    auto remote = StartRemote();
    ASSERT_TRUE(link->Discover());
    remote->script.Set("playing", 50000, 200);
    EXPECT_EQ(link->PlayState(), kLinkPlaying);
    EXPECT_EQ(link->SongLengthSeconds(), 200);
    EXPECT_EQ(link->PositionMs(), 50000);
    // 50 s of 200 s is a quarter of the song, for which the knob stands at 51.
    EXPECT_EQ(LinkKnobX(link->PositionMs(), link->SongLengthSeconds()), 51);

    remote->script.Set("paused", 50000, 200);
    EXPECT_EQ(link->PlayState(), kLinkPaused);
    EXPECT_EQ(link->PositionMs(), 50000);

    // Stopped is "nothing plays": no knob.
    remote->script.Set("stopped", 0, 200);
    EXPECT_EQ(link->PlayState(), kLinkStopped);
    // The script's position is 0, but a stopped player reports -1, which LinkKnobX() turns into no
    // knob at all.
    EXPECT_EQ(link->PositionMs(), -1);
    EXPECT_EQ(LinkKnobX(link->PositionMs(), link->SongLengthSeconds()), std::nullopt);
}

TEST_F(DBusPlayerLinkTest, RemoteTransportAndSeeking) {
    auto remote = StartRemote();
    ASSERT_TRUE(link->Discover());
    remote->script.Set("playing", 3000, 200);
    link->Previous();
    link->Next();
    link->Play();
    link->Pause();
    link->Stop();
    // Seeking sends an absolute position: 3000 + 5000 = 8000 ms. The fake's position does not
    // follow, so Rewind() starts from 3000 again and is held at 0.
    link->Forward();
    link->Rewind();  // 3 s in: back to the start, not before it
    // In a song of 200 s the value 111 leads to the middle, 100000 ms, and 5 to a negative time
    // that is sent as 0.
    link->JumpTo(LinkJumpTarget(LinkSeekValue(111), 200));
    link->JumpTo(LinkJumpTarget(LinkSeekValue(5), 200));  // -6000 ms
    link->Close();
    const std::vector<std::string> expected = {
        "Reverse",   "Advance", "Play",        "Pause",  "Stop",
        "Seek 8000", "Seek 0",  "Seek 100000", "Seek 0", "Quit",
    };
    EXPECT_EQ(remote->script.WaitForCalls(expected.size()), expected);
}

TEST_F(DBusPlayerLinkTest, MprisPlayerIsFoundAndDriven) {
    auto mpris = StartMpris();
    ASSERT_TRUE(link->Discover());
    EXPECT_EQ(link->PlayerName(), "org.mpris.MediaPlayer2.fake");

    // MPRIS spells its states with a capital letter, unlike the other interface, but the link
    // reports both with the same values.
    mpris->script.Set("Paused", 50000, 200);
    EXPECT_EQ(link->PlayState(), kLinkPaused);
    EXPECT_EQ(link->PositionMs(), 50000);
    EXPECT_EQ(link->SongLengthSeconds(), 200);
    mpris->script.Set("Stopped", 0, 200);
    EXPECT_EQ(link->PlayState(), kLinkStopped);
    EXPECT_EQ(link->PositionMs(), -1);

    mpris->script.Set("Playing", 50000, 200);
    EXPECT_EQ(link->PlayState(), kLinkPlaying);
    link->ClearPlaylist();  // no track list: nothing to send
    link->AppendFile("/music/a b.mp3");
    link->Pause();
    mpris->script.Set("Paused", 50000, 200);
    // The link asks for the state first: the same call sends "Pause" while playing and "Play"
    // while paused.
    link->Pause();  // paused: resumes
    // MPRIS counts in microseconds, so 100000 ms become 100000000, and the order names the current
    // track.
    link->JumpTo(100000);
    // Here the steps are relative, 5 s either way, and no position is worked out.
    link->Forward();
    link->Rewind();
    link->Next();
    link->Close();
    const std::vector<std::string> expected = {
        "OpenUri file:///music/a%20b.mp3",
        "Pause",
        "Play",
        "SetPosition /org/fake/track/7 100000000",
        "Seek 5000000",
        "Seek -5000000",
        "Next",
        "Quit",
    };
    EXPECT_EQ(mpris->script.WaitForCalls(expected.size()), expected);
}

TEST_F(DBusPlayerLinkTest, MprisTrackListIsClearedAndAppendedTo) {
    // The fake starts with two tracks of its own, which the clear has to remove one by one.
    auto mpris = StartMpris(/*trackList=*/true);
    ASSERT_TRUE(link->Discover());
    link->ClearPlaylist();
    link->AppendFile("/music/one.mp3");
    link->AppendFile("/music/two.mp3");
    link->Start();
    // The first file after a clear becomes the current track, so Start plays from it.
    const std::vector<std::string> expected = {
        "RemoveTrack /org/fake/track/1",
        "RemoveTrack /org/fake/track/2",
        "AddTrack file:///music/one.mp3 /org/fake/track/2 current",
        "AddTrack file:///music/two.mp3 /org/fake/track/2 -",
        "Play",
    };
    // The last word of an AddTrack entry tells whether the file becomes the current track; "-"
    // means that it does not.
    EXPECT_EQ(mpris->script.WaitForCalls(expected.size()), expected);
}

}  // namespace
}  // namespace trackfold::testing
