#include "playback/decoder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "base/commanderror.h"
#include "mpegstream_fixture.h"
#include "playback/audiooutput.h"
#include "recordingui.h"
#include "tempdir.h"

namespace trackfold {
namespace {

using testing::RecordingUi;
using testing::TempDir;
using Clock = std::chrono::steady_clock;

// 40 frames of silence at 128 kbit/s, 44.1 kHz: a little over a second.
constexpr int kSongFrames = 40;
constexpr std::int64_t kSongMs = kSongFrames * 1152 * 1000 / 44100;

std::string WriteSong(const TempDir& dir, const std::string& name, int frames = kSongFrames) {
    testing::StreamWriter writer(testing::FrameFormat{});
    writer.Frames(128, frames);
    const std::string path = dir.File(name);
    testing::WriteFileBytes(path, writer.Bytes());
    return path;
}

// Polls until the player reaches `mode`; false when it has not within a generous deadline.
bool WaitForMode(const Decoder& decoder, int mode) {
    const auto deadline = Clock::now() + std::chrono::seconds(15);
    while (decoder.GetPlayerMode() != mode) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// The text of the CommandError that `operation` raises, or "(none)".
std::string ErrorOf(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const CommandError& e) {
        return e.what();
    }
    return "(none)";
}

class DecoderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("TRACKFOLD_AUDIO", "dummy", 1);
        decoder.Load();
        song = WriteSong(dir, "song.mp3");
    }
    void TearDown() override { setenv("TRACKFOLD_AUDIO", "dummy", 1); }

    TempDir dir;
    RecordingUi ui;
    Decoder decoder;
    std::string song;
};

TEST_F(DecoderTest, OpenMeasuresWithoutPlaying) {
    decoder.SetStreamName(song);
    ASSERT_TRUE(decoder.Open(ui));
    EXPECT_NEAR(decoder.LengthMs(), kSongMs, 30);
    EXPECT_EQ(decoder.GetBitrate(), 128000);
    EXPECT_EQ(decoder.GetPlayerMode(), kModeStopped);
    EXPECT_EQ(ui.beeps, 0);
    decoder.Close();
    EXPECT_EQ(decoder.LengthMs(), 0);
}

TEST_F(DecoderTest, PlayPauseResumeStop) {
    decoder.SetStreamName(song);
    ASSERT_TRUE(decoder.Open(ui));
    decoder.Play(ui);
    EXPECT_EQ(decoder.GetPlayerMode(), kModePlaying);
    EXPECT_FALSE(decoder.Paused());

    decoder.SetPaused(true);
    EXPECT_EQ(decoder.GetPlayerMode(), kModePaused);
    EXPECT_TRUE(decoder.Paused());
    // A paused song holds still: it is not over after more than its own length.
    std::this_thread::sleep_for(std::chrono::milliseconds(kSongMs + 200));
    EXPECT_EQ(decoder.GetPlayerMode(), kModePaused);

    decoder.Play(ui);  // resumes, as unpausing does
    EXPECT_EQ(decoder.GetPlayerMode(), kModePlaying);
    decoder.SetPaused(true);
    decoder.SetPaused(false);
    EXPECT_EQ(decoder.GetPlayerMode(), kModePlaying);

    decoder.Stop();
    EXPECT_EQ(decoder.GetPlayerMode(), kModeStopped);
    EXPECT_FALSE(decoder.Paused());
    EXPECT_EQ(ui.beeps, 0);
}

TEST_F(DecoderTest, PlaysToTheEndInItsOwnTimeAndCanPlayAgain) {
    decoder.SetStreamName(song);
    const auto start = Clock::now();
    decoder.Play(ui);  // opens the stream itself
    EXPECT_EQ(decoder.GetBitrate(), 128000);
    ASSERT_TRUE(WaitForMode(decoder, kModeStopped));
    // The dummy output takes audio as fast as it comes; the song must still last its length.
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(kSongMs * 3 / 4));
    EXPECT_THROW(decoder.Stop(), CommandError);

    decoder.Play(ui);
    EXPECT_EQ(decoder.GetPlayerMode(), kModePlaying);
    decoder.Stop();
}

TEST_F(DecoderTest, NothingPlayingIsIncorrectModeForStopAndPause) {
    EXPECT_EQ(ErrorOf([&] { decoder.Stop(); }), kIncorrectMode);
    EXPECT_EQ(ErrorOf([&] { decoder.SetPaused(true); }), kIncorrectMode);
    decoder.SetStreamName(song);
    decoder.Play(ui);
    decoder.Stop();
    EXPECT_EQ(ErrorOf([&] { decoder.Stop(); }), kIncorrectMode);
    EXPECT_EQ(ErrorOf([&] { decoder.SetPaused(true); }), kIncorrectMode);
    EXPECT_EQ(ErrorOf([&] { decoder.SetPaused(false); }), "(none)");
    EXPECT_EQ(decoder.GetPlayerMode(), kModeStopped);
}

TEST_F(DecoderTest, UnopenableStreamBeepsAndStaysSilent) {
    struct Case {
        const char* what;
        std::function<std::string()> make;
    };
    const std::vector<Case> cases = {
        {"missing file", [&] { return dir.File("missing.mp3"); }},
        {"garbage",
         [&] {
             testing::WriteFileBytes(dir.File("garbage.mp3"), std::string(3000, 'x'));
             return dir.File("garbage.mp3");
         }},
        {"directory", [&] { return dir.path().string(); }},
        // Must not block waiting for a writer.
        {"pipe",
         [&] {
             const std::string fifo = dir.File("fifo.mp3");
             mkfifo(fifo.c_str(), 0600);
             return fifo;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingUi fresh;
        decoder.SetStreamName(c.make());
        EXPECT_FALSE(decoder.Open(fresh));
        EXPECT_EQ(fresh.beeps, 1);
        EXPECT_EQ(decoder.LengthMs(), 0);
        // As in "open, then play": the failed open was reported once, and playing does nothing.
        EXPECT_EQ(ErrorOf([&] { decoder.Play(fresh); }), "(none)");
        EXPECT_EQ(fresh.beeps, 1);
        EXPECT_EQ(decoder.GetPlayerMode(), kModeStopped);
        EXPECT_TRUE(fresh.messages.empty());
    }
}

TEST_F(DecoderTest, EmptyStreamNameCannotBePlayed) {
    EXPECT_EQ(ErrorOf([&] { decoder.Open(ui); }), kCantPlayNonSpecifiedStream);
    EXPECT_EQ(ErrorOf([&] { decoder.Play(ui); }), kCantPlayNonSpecifiedStream);
    EXPECT_EQ(ui.beeps, 0);
}

TEST_F(DecoderTest, NewStreamNameStopsThePlayingSong) {
    decoder.SetStreamName(song);
    decoder.Play(ui);
    ASSERT_EQ(decoder.GetPlayerMode(), kModePlaying);
    decoder.SetStreamName(WriteSong(dir, "other.mp3", 80));
    EXPECT_EQ(decoder.GetPlayerMode(), kModeStopped);
    EXPECT_EQ(decoder.LengthMs(), 0);
    // Measuring the next file, as adding files does, works at once.
    ASSERT_TRUE(decoder.Open(ui));
    EXPECT_NEAR(decoder.LengthMs(), 2 * kSongMs, 30);
}

TEST_F(DecoderTest, PausedSongStopsAndCloses) {
    decoder.SetStreamName(song);
    decoder.Play(ui);
    decoder.SetPaused(true);
    decoder.Stop();
    EXPECT_EQ(decoder.GetPlayerMode(), kModeStopped);
    decoder.Play(ui);
    decoder.SetPaused(true);
    decoder.Close();
    EXPECT_EQ(decoder.GetPlayerMode(), kModeStopped);
}

TEST_F(DecoderTest, UnloadWhilePlayingStopsAndRefusesFurtherWork) {
    decoder.SetStreamName(song);
    decoder.Play(ui);
    decoder.Unload();
    EXPECT_FALSE(decoder.Loaded());
    const std::vector<std::function<void()>> operations = {
        [&] { decoder.SetStreamName(song); },
        [&] { decoder.Open(ui); },
        [&] { decoder.Play(ui); },
        [&] { decoder.Stop(); },
        [&] { decoder.SetPaused(true); },
        [&] { decoder.Paused(); },
        [&] { decoder.Close(); },
        [&] { decoder.GetBitrate(); },
        [&] { decoder.GetPlayerMode(); },
    };
    for (std::size_t i = 0; i < operations.size(); ++i)
        EXPECT_EQ(ErrorOf(operations[i]), kMpegLibraryNotLoaded) << "operation " << i;

    decoder.Load();
    decoder.SetStreamName(song);
    decoder.Play(ui);
    EXPECT_EQ(decoder.GetPlayerMode(), kModePlaying);
    // Leaving the decoder playing: its destructor must stop and join the thread.
}

TEST_F(DecoderTest, OutputThatCannotOpenIsOutputDeviceFailureWithoutLongWait) {
    // "nas" without a sound server waits about five seconds before it gives up.
    for (const char* module : {"no-such-module", "nas"}) {
        SCOPED_TRACE(module);
        setenv("TRACKFOLD_AUDIO", module, 1);
        decoder.SetStreamName(song);
        ASSERT_TRUE(decoder.Open(ui));  // measuring needs no output
        const auto start = Clock::now();
        EXPECT_EQ(ErrorOf([&] { decoder.Play(ui); }), kOutputDeviceFailure);
        // A second try while the first may still be opening answers at once as well.
        EXPECT_EQ(ErrorOf([&] { decoder.Play(ui); }), kOutputDeviceFailure);
        // Guards the bound on opening, not speed: unbounded, "nas" alone takes five seconds.
        EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(4000));
        EXPECT_EQ(decoder.GetPlayerMode(), kModeStopped);
    }
    // Once the hung module has given up, a working output plays again.
    setenv("TRACKFOLD_AUDIO", "dummy", 1);
    const auto deadline = Clock::now() + std::chrono::seconds(15);
    std::string error;
    do {
        error = ErrorOf([&] { decoder.Play(ui); });
        if (error == "(none)") break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (Clock::now() < deadline);
    EXPECT_EQ(error, "(none)");
    EXPECT_EQ(decoder.GetPlayerMode(), kModePlaying);
}

// Polls until `done` holds; false when it has not within a generous deadline.
bool WaitFor(const std::function<bool()>& done) {
    const auto deadline = Clock::now() + std::chrono::seconds(15);
    while (!done()) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

TEST_F(DecoderTest, PositionFollowsThePlayAndSeekMovesIt) {
    const std::string longSong = WriteSong(dir, "long.mp3", 400);  // about ten seconds
    const std::int64_t lengthMs = 400 * 1152 * 1000 / 44100;
    EXPECT_EQ(decoder.PositionMs(), 0);
    decoder.SetStreamName(longSong);
    decoder.Play(ui);
    EXPECT_TRUE(WaitFor([&] { return decoder.PositionMs() > 0; }));
    decoder.Seek(8000);
    EXPECT_TRUE(WaitFor([&] { return decoder.PositionMs() >= 8000; }));
    EXPECT_LT(decoder.PositionMs(), lengthMs);
    decoder.Seek(-5);  // before the start: the start
    EXPECT_TRUE(WaitFor([&] { return decoder.PositionMs() < 2000; }));
    // Paused, the place holds and a seek still lands; the paused song shows the new place.
    decoder.SetPaused(true);
    decoder.Seek(5000);
    EXPECT_TRUE(WaitFor([&] { return decoder.PositionMs() == 5000; }));
    EXPECT_EQ(decoder.GetPlayerMode(), kModePaused);
    decoder.SetPaused(false);
    EXPECT_TRUE(WaitFor([&] { return decoder.PositionMs() >= 5000; }));
    // Past the end: the song is over.
    decoder.Seek(lengthMs * 10);
    EXPECT_TRUE(WaitForMode(decoder, kModeStopped));
    EXPECT_EQ(decoder.PositionMs(), 0);
    decoder.Seek(100);  // nothing plays: nothing to move
    EXPECT_EQ(decoder.GetPlayerMode(), kModeStopped);
}

TEST_F(DecoderTest, DeviceNumberFallsBackToTheDefaultDevice) {
    // The dummy module lists two devices.
    for (int number : {0, 2, 99, -1}) {
        SCOPED_TRACE(number);
        decoder.SetWaveDeviceNum(number);
        decoder.SetStreamName(song);
        decoder.Play(ui);
        EXPECT_EQ(decoder.GetPlayerMode(), kModePlaying);
        decoder.Stop();
    }
}

TEST_F(DecoderTest, PriorityStartsTimeCriticalAndChangesWhilePlaying) {
    EXPECT_EQ(decoder.PlayerPriority(), static_cast<int>(DecoderPriority::TimeCritical));
    decoder.SetPlayerPriority(7);
    decoder.SetPlayerPriority(-1);
    EXPECT_EQ(decoder.PlayerPriority(), static_cast<int>(DecoderPriority::TimeCritical));
    decoder.SetStreamName(song);
    decoder.Play(ui);
    decoder.SetPlayerPriority(static_cast<int>(DecoderPriority::Idle));
    EXPECT_EQ(decoder.PlayerPriority(), 0);
    EXPECT_EQ(decoder.GetPlayerMode(), kModePlaying);
    decoder.Stop();
}

TEST(DecoderVolume, CutToTheRangeAndAppliedPerChannel) {
    Decoder decoder;
    decoder.SetVolume(-5, 70000);
    EXPECT_EQ(decoder.LeftVolume(), 0);
    EXPECT_EQ(decoder.RightVolume(), kMaxVolume);
    decoder.SetVolume(1000, 65535);
    EXPECT_EQ(decoder.LeftVolume(), 1000);

    struct Case {
        int left, right;
        std::vector<std::int16_t> in, out;
    };
    const Case cases[] = {
        {kMaxVolume, kMaxVolume, {32767, -32768, 5, -5}, {32767, -32768, 5, -5}},
        {0, kMaxVolume, {32767, -32768, 100, 7}, {0, -32768, 0, 7}},
        {32767, 0, {32767, -32768, -1000, 7}, {16383, 0, -499, 0}},
        {kMaxVolume + 1, -1, {-32768, 32767}, {-32768, 0}},  // cut, not wrapped
    };
    for (const Case& c : cases) {
        std::vector<std::int16_t> samples = c.in;
        ApplyChannelGain(samples, c.left, c.right);
        EXPECT_EQ(samples, c.out) << c.left << "/" << c.right;
    }
}

}  // namespace
}  // namespace trackfold

namespace trackfold {
namespace {

// Two songs through the real decoding thread: the second goes on from the first without the
// player ever stopping between them, and the queue hears of it on its next look.
TEST_F(DecoderTest, TheFollowingSongGoesOnWithoutAStop) {
    const std::string second = WriteSong(dir, "second.mp3", 20);
    // A song of another rate follows too, in an output reopened at its rate.
    testing::StreamWriter writer(testing::FrameFormat{MpegVersion::Mpeg1, 3, 48000, false});
    writer.Frames(128, 10);
    const std::string third = dir.File("third.mp3");
    testing::WriteFileBytes(third, writer.Bytes());
    Settings settings;
    PlayQueue& queue = decoder.Queue();
    const auto start = Clock::now();
    queue.Play(settings, ui, {song, second, third}, 0);
    EXPECT_EQ(decoder.StreamName(), song);
    bool stoppedBetween = false;
    while (decoder.StreamName() == song && Clock::now() - start < std::chrono::seconds(15)) {
        stoppedBetween |= decoder.GetPlayerMode() == kModeStopped;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        queue.Update(settings, ui);
    }
    EXPECT_FALSE(stoppedBetween);
    EXPECT_EQ(queue.NowPlaying(), second);
    EXPECT_NEAR(decoder.LengthMs(), kSongMs / 2, 30);
    while (decoder.StreamName() == second && Clock::now() - start < std::chrono::seconds(15)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        queue.Update(settings, ui);
    }
    EXPECT_EQ(queue.NowPlaying(), third);
    ASSERT_TRUE(WaitForMode(decoder, kModeStopped));
    queue.Update(settings, ui);
    EXPECT_EQ(queue.NowPlaying(), "");
    // Both songs took their own time, one after the other.
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(kSongMs * 3 / 2 * 3 / 4));
    EXPECT_TRUE(ui.statuses.empty());
}

TEST_F(DecoderTest, AFollowingSongThatCannotBeOpenedIsReportedWhenTheSongEnds) {
    const std::string broken = dir.File("broken.mp3");
    testing::WriteFileBytes(broken, "no audio here");
    decoder.StartSong(ui, WriteSong(dir, "short.mp3", 10), 1.0);
    decoder.SetFollowingSong(broken, 1.0);
    ASSERT_TRUE(WaitForMode(decoder, kModeStopped));
    const StreamEvents events = decoder.TakeStreamEvents();
    EXPECT_TRUE(events.endedByItself);
    EXPECT_EQ(events.songsFollowed, 0);
    EXPECT_EQ(events.followingFailure, kInputStreamError);
    EXPECT_FALSE(decoder.TakeStreamEvents().endedByItself);  // told once
}

}  // namespace
}  // namespace trackfold
