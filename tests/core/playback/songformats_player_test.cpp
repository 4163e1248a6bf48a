// The internal player on the formats beside MPEG: libsndfile decodes FLAC, Ogg Vorbis, Opus, WAV
// and AIFF, FFmpeg MP4 and ADTS streams, into the same output.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>
#include <cstdlib>
#include <thread>

#include "base/commanderror.h"
#include "formatfiles.h"
#include "playback/decoder.h"
#include "playback/pcmsource.h"
#include "recordingui.h"
#include "tempdir.h"

namespace trackfold {
namespace {

using testing::MakeFormatFile;
using testing::RecordingUi;
using testing::TempDir;
using Clock = std::chrono::steady_clock;

constexpr int kSongMs = 600;

// Polls every 10 ms until the song has ended by itself. It gives false after ten seconds, so a
// song that never ends fails the test instead of blocking it.
bool WaitForStop(const Decoder& decoder) {
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (decoder.GetPlayerMode() != kModeStopped) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

class FormatPlayerTest : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        setenv("TRACKFOLD_AUDIO", "dummy", 1);
        decoder.Load();
    }

    TempDir dir;
    RecordingUi ui;
    Decoder decoder;
};

TEST_P(FormatPlayerTest, MeasuresPlaysPausesAndEndsInItsOwnTime) {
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

INSTANTIATE_TEST_SUITE_P(Formats, FormatPlayerTest,
                         ::testing::Values(".flac", ".ogg", ".opus", ".wav", ".aiff", ".m4a",
                                           ".aac"),
                         [](const auto& info) { return std::string(info.param + 1); });

// FFmpeg's decoding of MP4 (AAC and ALAC) and ADTS: the whole tone comes out, at its rate, with
// the encoder's priming left out of MP4, and seeking lands where it was asked to.
TEST(FfmpegSourceTest, DecodesTheWholeToneAndSeeks) {
    TempDir dir;
    struct Case {
        const char* name;
        const char* codec;  // MakeMp4File's, or nothing for MakeFormatFile by extension
        long rate;
        long tolerance;  // pairs; ADTS states neither priming nor padding, so neither is cut
    };
    for (const Case c : {Case{"aac.m4a", nullptr, 44100, 0}, Case{"alac.m4a", "alac", 48000, 0},
                         Case{"song.AAC", nullptr, 44100, 2048}}) {
        SCOPED_TRACE(c.name);
        const std::string song = dir.File(c.name);
        ASSERT_TRUE(c.codec ? testing::MakeMp4File(song, c.codec)
                            : MakeFormatFile(song, std::string(c.name).ends_with("AAC") ? ".aac"
                                                                                          : ".m4a"));
        std::unique_ptr<PcmSource> source = OpenPcmSource(song);
        ASSERT_TRUE(source);
        EXPECT_EQ(source->Rate(), c.rate);
        std::vector<std::int16_t> block(4096);
        long pairs = 0;
        std::int64_t energy = 0;
        for (std::size_t got; (got = source->Read(block)) > 0;) {
            pairs += static_cast<long>(got / 2);
            for (std::size_t i = 0; i < got; ++i) energy += std::abs(block[i]);
        }
        EXPECT_NEAR(pairs, c.rate, c.tolerance);
        EXPECT_GT(energy / std::max(pairs, 1L), 1000);  // a tone, not silence

        ASSERT_TRUE(source->Seek(c.rate / 2));
        long rest = 0;
        for (std::size_t got; (got = source->Read(block)) > 0;) rest += static_cast<long>(got / 2);
        EXPECT_NEAR(rest, pairs - c.rate / 2, 1);
    }
}

TEST(FfmpegSourceTest, DamagedMp4IsNoSource) {
    TempDir dir;
    const std::string song = dir.File("broken.m4a");
    // One whole 24-byte "ftyp" atom and nothing after it.
    static constexpr char kFileType[] = "\0\0\0\x18" "ftypM4A \0\0\0\0isomjunk";
    testing::WriteFileBytes(song, std::string(kFileType, sizeof kFileType - 1));
    EXPECT_FALSE(OpenPcmSource(song));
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
