#include "playback/transport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "mpegstream_fixture.h"
#include "playback/decoder.h"
#include "recordingplayers.h"
#include "recordingui.h"
#include "tempdir.h"

namespace trackfold {
namespace {

using testing::RecordingLaunch;
using testing::RecordingLink;
using testing::RecordingUi;
using Calls = std::vector<std::string>;

class TransportTest : public ::testing::Test {
  protected:
    // Runs after the members are constructed but before the test body, so the variable is in place
    // when a test calls decoder.Load().
    void SetUp() override { setenv("TRACKFOLD_AUDIO", "dummy", 1); }

    void Run(int command) {
        state.command = command;
        RunTransportCommand(ws, ui, players, state);
    }

    Workspace ws;
    // Refers into ws, so a test's change here is what RunTransportCommand sees; ws has to be
    // declared first.
    Settings& settings = ws.settings;
    RecordingUi ui;
    Decoder decoder;
    RecordingLink link;
    RecordingLaunch launch;
    // Members are initialised in the order of their declaration, so the decoder, link and launch
    // must stay above this line.
    Players players{decoder, link, launch};
    TransportState state;
};

TEST_F(TransportTest, ExternalPlayerGetsEveryCommandAndPlayPauseByState) {
    settings.chosenPlayer = kExternalPlayer;  // found or not: the commands go out anyway
    const std::vector<std::pair<int, std::string>> commands = {
        {kTransportPrevious, "previous"}, {kTransportRewind, "rewind"}, {kTransportStop, "stop"},
        {kTransportForward, "forward"},   {kTransportNext, "next"},
    };
    for (const auto& [command, call] : commands) {
        link.calls.clear();
        Run(command);
        EXPECT_EQ(link.calls, Calls{call}) << command;
    }
    // Only the stopped state sends "play"; a paused player gets "pause" again to go on. The value
    // 2 is none of the three named states and sends nothing.
    const std::vector<std::pair<int, Calls>> byState = {
        {kPlayStateStopped, {"play"}},
        {kPlayStatePlaying, {"pause"}},
        {kPlayStatePaused, {"pause"}},
        {2, {}},
    };
    for (const auto& [playState, calls] : byState) {
        link.calls.clear();
        state.playState = playState;
        Run(kTransportPlayPause);
        EXPECT_EQ(link.calls, calls) << playState;
    }

    // With the desktop player chosen, the link must stay untouched.
    settings.chosenPlayer = kDesktopPlayer;
    link.calls.clear();
    Run(kTransportNext);
    EXPECT_TRUE(link.calls.empty());
}

TEST_F(TransportTest, ShowPlayStateFollowsTheExternalPlayerOnlyWhenFound) {
    settings.chosenPlayer = kExternalPlayer;
    link.present = true;
    link.playState = kLinkPaused;
    // The call does two things: it copies the link's state into the TransportState and returns the
    // look for it.
    EXPECT_EQ(ShowPlayState(settings, link, state), (PartLook{37, 2}));
    EXPECT_EQ(state.playState, kPlayStatePaused);
    link.playState = 0x101;  // only the low byte counts
    EXPECT_EQ(ShowPlayState(settings, link, state), (PartLook{37, 1}));

    link.present = false;  // the button keeps its last look
    link.playState = kLinkStopped;
    EXPECT_EQ(ShowPlayState(settings, link, state), (PartLook{37, 1}));
    // A state other than stopped, playing or paused has no look of its own, so the caller gets
    // nothing to draw.
    state.playState = 2;
    EXPECT_EQ(ShowPlayState(settings, link, state), std::nullopt);
}

TEST_F(TransportTest, InternalPlayerPlaysPausesResumesAndStops) {
    testing::TempDir dir;
    // The song has to outlast the steps below, or the checks for a playing decoder would find it
    // stopped at its end.
    testing::StreamWriter writer(testing::FrameFormat{});
    writer.Frames(128, 400);
    testing::WriteFileBytes(dir.File("song.mp3"), writer.Bytes());
    decoder.Load();
    settings.chosenPlayer = kInternalPlayer;

    // Nothing opened: stop is the decoder's "Incorrect mode", and the button shows play.
    state.playState = kPlayStatePlaying;
    Run(kTransportStop);
    ASSERT_EQ(ui.MessageTexts(), Calls{kIncorrectMode});
    EXPECT_EQ(ui.messages[0].kind, MessageKind::Error);
    EXPECT_EQ(ShowPlayState(settings, link, state), (PartLook{36, 1}));

    // With nothing playing or paused, play starts the row under the cursor.
    ws.table.ResizeDataRows(2);
    ws.table.SetCell(2, kPath, dir.File("song.mp3"));
    ws.cursor.row = 2;
    // The decoder is given a different name first, so the next check proves that play took the
    // path from the cursor's row and not the name already set.
    decoder.SetStreamName(dir.File("other.mp3"));
    Run(kTransportPlayPause);
    EXPECT_EQ(decoder.StreamName(), dir.File("song.mp3"));
    EXPECT_EQ(decoder.GetPlayerMode(), kModePlaying);
    EXPECT_EQ(state.playState, kPlayStatePlaying);
    Run(kTransportPlayPause);
    EXPECT_EQ(decoder.GetPlayerMode(), kModePaused);
    EXPECT_EQ(ShowPlayState(settings, link, state), (PartLook{37, 2}));
    Run(kTransportPlayPause);
    EXPECT_EQ(decoder.GetPlayerMode(), kModePlaying);
    EXPECT_EQ(ShowPlayState(settings, link, state), (PartLook{37, 1}));

    // For the internal player these three must neither stop nor pause the running song.
    for (int command : {kTransportPrevious, kTransportRewind, kTransportForward})
        Run(command);
    EXPECT_EQ(decoder.GetPlayerMode(), kModePlaying);

    // The idle pass reads what the player does behind the button's back.
    decoder.SetPaused(true);
    UpdatePlayStateFromDecoder(decoder, state);
    EXPECT_EQ(state.playState, kPlayStatePaused);
    Run(kTransportStop);
    EXPECT_EQ(decoder.GetPlayerMode(), kModeStopped);
    EXPECT_EQ(state.playState, kPlayStateStopped);
    // The state is made wrong on purpose: the decoder has stopped, so the update has to put it
    // back.
    state.playState = kPlayStatePlaying;
    UpdatePlayStateFromDecoder(decoder, state);
    EXPECT_EQ(state.playState, kPlayStateStopped);
    // The one message is from the stop at the start; the later commands added none, and none of
    // them reached the link.
    EXPECT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(link.calls.empty());
}

// Load() is not called here. If the update read the decoder all the same, the paused state would
// be lost.
TEST_F(TransportTest, IdleUpdateSkipsAnUnloadedDecoder) {
    state.playState = kPlayStatePaused;
    UpdatePlayStateFromDecoder(decoder, state);
    EXPECT_EQ(state.playState, kPlayStatePaused);
}

TEST(VolumeTest, ButtonsAndSettingsStayInRange) {
    struct Case {
        int left, right;
        VolumeChange change;
        int wantLeft, wantRight;
    };
    // The first two flags together step both sides up, the first alone steps them down, and the
    // third sets left and right to the two numbers. Results are held to 0..65535: 60000 + 10000
    // ends at 65535 and 9999 - 10000 at 0. With all flags off, only the limits apply. The last
    // case would overflow an int if the step were added before the old value is limited.
    const Case cases[] = {
        {60000, 56000, {true, true, false, 10000, 0}, 65535, 65535},
        {30000, 9000, {true, true, false, 10000, 0}, 40000, 19000},
        {9999, 5, {true, false, false, 10000, 0}, 0, 0},
        {30000, 30000, {false, false, true, 24 * 1365, 100}, 24 * 1365, 100},
        {70000, -5, {false, false, false, 0, 0}, 65535, 0},  // a settings file out of range
        {2147483647, 0, {true, true, false, 10000, 0}, 65535, 10000},
    };
    for (const Case& c : cases) {
        Settings settings;
        settings.leftVolume = c.left;
        settings.rightVolume = c.right;
        ChangeVolume(settings, c.change);
        EXPECT_EQ(settings.leftVolume, c.wantLeft) << c.left;
        EXPECT_EQ(settings.rightVolume, c.wantRight) << c.left;
    }
}

// The slider has 48 steps of 1365. The position is the volume divided by 1365, rounded down, so
// 1364 is still 0 and 65535 is 48. The knob's top is 45 minus the position: 45 - 24 = 21 for the
// middle.
TEST(VolumeTest, SliderLayoutAndDragRows) {
    EXPECT_EQ(VolumeSlider(65535).knobTop, -3);
    EXPECT_EQ(VolumeSlider(65535).pos, 48);
    EXPECT_EQ(VolumeSlider(0).knobTop, 45);
    const SliderLayout half = VolumeSlider(24 * 1365);
    EXPECT_EQ(half.pos, 24);
    EXPECT_EQ(half.filledTop, 24);
    EXPECT_EQ(half.emptyHeight, 24);
    EXPECT_EQ(half.knobTop, 21);
    EXPECT_EQ(VolumeSlider(1364).pos, 0);

    // Dragging inverts the scale: row y stands for (48 - y) * 1365, so row 1 gives 47 * 1365. Rows
    // above the slider give the full 65535 and rows below it give 0, while row 0 itself yields no
    // volume.
    const std::vector<std::pair<int, std::optional<int>>> rows = {
        {-7, 65535}, {0, std::nullopt}, {1, 47 * 1365}, {24, 24 * 1365}, {48, 0}, {49, 0}};
    for (const auto& [y, volume] : rows) EXPECT_EQ(VolumeAtSliderRow(y), volume) << y;
}

TEST(ProgressTest, KnobAndSeekFollowTheExternalPlayer) {
    Settings settings;
    settings.chosenPlayer = kExternalPlayer;
    RecordingLink link;
    link.present = true;
    link.lengthSeconds = 200;
    link.positionMs = 50000;
    // The bar is 204 wide: 50000 of 200000 ms puts the knob at 50000 * 204 / 200000 = 51, and
    // 199999 ms rounds down to 203.
    EXPECT_EQ(DrawProgress(settings, link, false, false, 0), (ProgressLook{true, 51, false}));
    link.positionMs = 199999;
    EXPECT_EQ(DrawProgress(settings, link, false, false, 0).knobX, 203);
    link.positionMs = 300000;  // past the reported end: the knob stays on the bar
    EXPECT_EQ(DrawProgress(settings, link, false, false, 0).knobX, 204);

    // A negative position means there is nothing to show, so even the knob is left out.
    link.positionMs = -1;
    EXPECT_EQ(DrawProgress(settings, link, false, false, 0), ProgressLook{});

    link.positionMs = 0;
    // The two seek values lie 106 apart and their jumps 106000 ms, which is 1000 ms a step for a
    // 200-second song, with zero at 11. A value below 11 therefore asks for a negative time, and
    // it is passed to the link as it is.
    const ProgressLook sought = DrawProgress(settings, link, true, true, LinkSeekValue(111));
    EXPECT_TRUE(sought.knob && sought.highlight);
    DrawProgress(settings, link, true, true, LinkSeekValue(5));
    EXPECT_EQ(link.calls, (Calls{"jump 100000", "jump -6000"}));

    link.lengthSeconds = 0;  // no length known: the knob rests at the start
    EXPECT_EQ(DrawProgress(settings, link, false, false, 0).knobX, 0);

    // A seek is dropped, not kept for later, when the link is absent or another player is chosen.
    link.calls.clear();
    link.present = false;
    EXPECT_EQ(DrawProgress(settings, link, true, true, 250), ProgressLook{});
    link.present = true;
    settings.chosenPlayer = kInternalPlayer;
    EXPECT_EQ(DrawProgress(settings, link, true, true, 250), ProgressLook{});
    EXPECT_TRUE(link.calls.empty());
}

}  // namespace
}  // namespace trackfold
