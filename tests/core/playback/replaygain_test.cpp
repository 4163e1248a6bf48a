/*
 * Checks the gain arithmetic first and the reading of tags second. Tag values and a mode name go
 * in and a linear sample factor comes out, single tag texts are parsed, and 16-bit samples are
 * scaled in place. The second test writes FLAC, MP4 and MPEG songs into a temporary directory and
 * expects one reader to find the gains in each container's own kind of tag.
 */
#include "playback/replaygain.h"

#include <gtest/gtest.h>
#include <taglib/mp4file.h>

#include <cmath>
#include <vector>

#include "formatfiles.h"
#include "id3v2bytes.h"
#include "mpegstream_fixture.h"
#include "tempdir.h"

namespace trackfold {
namespace {

TEST(ReplayGainTest, TheModeChoosesTheGainAndThePeakKeepsItFromClipping) {
    const ReplayGainTags both{-6.0, 0.5, -3.0, 0.9};
    const ReplayGainTags trackOnly{6.0, 0.9, std::nullopt, std::nullopt};
    struct Case {
        ReplayGainTags tags;
        const char* mode;
        double factor;
    };
    // With no album values, album mode falls back to the track's: +6 dB is a factor of about
    // 1.995, which would lift the 0.9 peak to about 1.8, so the factor stops at 1/0.9, about 1.11.
    // Empty tags leave the samples unscaled.
    const Case cases[] = {
        {both, "track", std::pow(10.0, -6.0 / 20)},
        {both, "album", std::pow(10.0, -3.0 / 20)},
        {both, "off", 1.0},
        {trackOnly, "album", 1.0 / 0.9},  // +6 dB would clip the 0.9 peak
        {{}, "track", 1.0},
    };
    for (const Case& c : cases) EXPECT_NEAR(ReplayGainFactorOf(c.tags, c.mode), c.factor, 1e-9);

    EXPECT_EQ(ParseReplayGainNumber("-6.54 dB"), -6.54);
    EXPECT_EQ(ParseReplayGainNumber(" +1.5 dB"), 1.5);
    EXPECT_EQ(ParseReplayGainNumber("loud"), std::nullopt);

    // Doubling 30000 gives 60000, beyond 16 bits, so the result must saturate at the ends of the
    // range instead of wrapping round.
    std::vector<std::int16_t> samples = {1000, -1000, 30000, -30000};
    ApplySampleGain(samples, 2.0);
    EXPECT_EQ(samples, (std::vector<std::int16_t>{2000, -2000, 32767, -32768}));
}

TEST(ReplayGainTest, ReadFromTheSongsTags) {
    testing::TempDir dir;
    for (const char* ext : {".flac", ".m4a"}) {
        SCOPED_TRACE(ext);
        const std::string song = dir.File(std::string("song") + ext);
        const testing::TagTexts gains = {{"REPLAYGAIN_TRACK_GAIN", "-7.25 dB"},
                                         {"REPLAYGAIN_ALBUM_GAIN", "-4.5 dB"}};
        if (std::string(ext) == ".flac") {
            ASSERT_TRUE(testing::MakeFormatFile(song, ext, gains));
        } else {
            // Taggers keep MP4 gains in iTunes' freeform atoms, which ffmpeg does not write.
            ASSERT_TRUE(testing::MakeFormatFile(song, ext));
            TagLib::MP4::File file(song.c_str());
            for (const auto& [key, value] : gains)
                file.tag()->setItem("----:com.apple.iTunes:" + TagLib::String(key).upper(),
                                    TagLib::StringList(value));
            ASSERT_TRUE(file.save());
        }
        const ReplayGainTags tags = ReadReplayGainTags(song);
        EXPECT_EQ(tags.trackGain, -7.25);
        EXPECT_EQ(tags.albumGain, -4.5);
    }

    // MPEG files keep them in ID3v2 TXXX frames named by their description.
    const std::string txxx("\0REPLAYGAIN_TRACK_GAIN\0-3.5 dB", 30);
    testing::StreamWriter frames(testing::FrameFormat{});
    frames.Frames(128, 4);
    const std::string mp3 = dir.File("song.mp3");
    testing::WriteFileBytes(mp3, testing::Id3v2TagBytes({3, {{"TXXX", txxx}}}) + frames.Bytes());
    EXPECT_EQ(ReadReplayGainTags(mp3).trackGain, -3.5);

    // A file that cannot be opened gives empty values, not an exception.
    EXPECT_FALSE(ReadReplayGainTags(dir.File("missing.flac")).trackGain);
}

}  // namespace
}  // namespace trackfold
