// MP4 files whose audio is not AAC: TagLib states no sample rate for most of them, yet their
// tags and length are there to read.

#include <gtest/gtest.h>

#include "formatfiles.h"
#include "tags/songtags.h"
#include "tempdir.h"

namespace trackfold {
namespace {

class Mp4CodecTest : public ::testing::TestWithParam<const char*> {};

TEST_P(Mp4CodecTest, TagsAndLengthAreRead) {
    testing::TempDir dir;
    const std::string path = dir.File("song.m4a");
    ASSERT_TRUE(testing::MakeMp4File(
        path, GetParam(), {{"title", "Title"}, {"artist", "Artist"}, {"track", "3/12"}}));
    const auto reading = ReadSongFile(path, SongFormat::Mp4, true, true);
    ASSERT_TRUE(reading);
    ASSERT_TRUE(reading->recognised);
    EXPECT_TRUE(reading->tagPresent);
    EXPECT_EQ(reading->tag.fields.Songname, "Title");
    EXPECT_EQ(reading->tag.fields.Artist, "Artist");
    EXPECT_EQ(reading->tag.track, "3");
    EXPECT_NEAR(static_cast<double>(reading->lengthMs), 1000, 50);
}

INSTANTIATE_TEST_SUITE_P(Codecs, Mp4CodecTest,
                         ::testing::Values("alac", "ac3", "eac3", "flac", "opus", "aac"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace trackfold
