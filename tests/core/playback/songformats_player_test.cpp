// The internal player on the formats beside MPEG: libsndfile decodes FLAC, Ogg Vorbis, Opus, WAV
// and AIFF into the same output; MP4 and ADTS streams are refused.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "base/commanderror.h"
#include "formatfiles.h"
#include "playback/decoder.h"
#include "recordingui.h"
#include "tempdir.h"

namespace trackfold {
namespace {

using testing::MakeFormatFile;
using testing::RecordingUi;
using testing::TempDir;
using Clock = std::chrono::steady_clock;

constexpr int kSongMs = 600;

bool WaitForStop(const Decoder& decoder) {
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (decoder.GetPlayerMode() != kModeStopped) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

class SndfilePlayerTest : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        setenv("TRACKFOLD_AUDIO", "dummy", 1);
        decoder.Load();
    }

    TempDir dir;
    RecordingUi ui;
    Decoder decoder;
};

TEST_P(SndfilePlayerTest, MeasuresPlaysPausesAndEndsInItsOwnTime) {
    const std::string song = dir.File(std::string("song") + GetParam());
    ASSERT_TRUE(MakeFormatFile(song, GetParam(), {}, kSongMs / 1000.0));
    decoder.SetStreamName(song);
    ASSERT_TRUE(decoder.Open(ui));
    EXPECT_NEAR(decoder.LengthMs(), kSongMs, 30);

    const auto start = Clock::now();
    decoder.Play(ui);
    EXPECT_EQ(decoder.GetPlayerMode(), kModePlaying);
    ASSERT_TRUE(WaitForStop(decoder));
    // The dummy output takes audio as fast as it comes; the song must still last its length.
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(kSongMs * 3 / 4));

    decoder.Play(ui);
    EXPECT_EQ(decoder.GetPlayerMode(), kModePlaying);
    decoder.SetPaused(true);
    EXPECT_EQ(decoder.GetPlayerMode(), kModePaused);
    decoder.SetPaused(false);
    EXPECT_EQ(decoder.GetPlayerMode(), kModePlaying);
    decoder.Stop();
    EXPECT_EQ(decoder.GetPlayerMode(), kModeStopped);
    EXPECT_EQ(ui.beeps, 0);
}

INSTANTIATE_TEST_SUITE_P(Formats, SndfilePlayerTest,
                         ::testing::Values(".flac", ".ogg", ".opus", ".wav", ".aiff"),
                         [](const auto& info) { return std::string(info.param + 1); });

TEST(UnplayableFormatTest, Mp4AndAdtsStreamsAreMeasuredButNotPlayed) {
    setenv("TRACKFOLD_AUDIO", "dummy", 1);
    TempDir dir;
    RecordingUi ui;
    Decoder decoder;
    decoder.Load();
    for (const char* name : {"song.m4a", "song.AAC", "alac.m4a"}) {
        const std::string song = dir.File(name);
        if (std::string(name) == "alac.m4a")
            ASSERT_TRUE(testing::MakeMp4File(song, "alac"));
        else
            ASSERT_TRUE(MakeFormatFile(song, std::string(name) == "song.m4a" ? ".m4a" : ".aac"));
        decoder.SetStreamName(song);
        ASSERT_TRUE(decoder.Open(ui));
        EXPECT_GT(decoder.LengthMs(), 900);
        try {
            decoder.Play(ui);
            ADD_FAILURE() << name << " played";
        } catch (const CommandError& error) {
            EXPECT_EQ(std::string(error.what()),
                      std::string("The internal player cannot play ") +
                          (std::string(name) == "song.AAC" ? ".aac" : ".m4a") + " files");
        }
        EXPECT_EQ(decoder.GetPlayerMode(), kModeStopped);
    }
}

// Broken Vorbis headers are refused before libsndfile meets them (its failure leaks).
TEST(UnplayableFormatTest, OggVorbisWithBrokenHeadersIsAnInputStreamError) {
    setenv("TRACKFOLD_AUDIO", "dummy", 1);
    TempDir dir;
    RecordingUi ui;
    Decoder decoder;
    decoder.Load();
    const std::string song = dir.File("broken.ogg");
    ASSERT_TRUE(MakeFormatFile(song, ".ogg"));
    std::string bytes = testing::ReadFileBytes(song);
    const auto setup = bytes.find("\x05vorbis");
    ASSERT_NE(setup, std::string::npos);
    bytes.replace(setup + 7, 40, std::string(40, '\xFF'));
    testing::WriteFileBytes(song, bytes);
    decoder.SetStreamName(song);
    ASSERT_TRUE(decoder.Open(ui));
    try {
        decoder.Play(ui);
        ADD_FAILURE() << "played";
    } catch (const CommandError& error) {
        EXPECT_EQ(std::string(error.what()), kInputStreamError);
    }
    EXPECT_EQ(decoder.GetPlayerMode(), kModeStopped);
}

}  // namespace
}  // namespace trackfold
