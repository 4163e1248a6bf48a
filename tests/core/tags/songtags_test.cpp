// What reading a song file measures when its container states nonsense.

#include "tags/songtags.h"

#include <gtest/gtest.h>

#include "formatfiles.h"
#include "tempdir.h"

namespace trackfold {
namespace {

// The last page's granule position says how many samples the stream holds; a damaged one gives
// TagLib a length beyond any number and a bit rate beyond 32 bits.
TEST(SongTags, LengthOfADamagedOggStreamIsUnknown) {
    testing::TempDir dir;
    const std::string path = dir.File("damaged.ogg");
    ASSERT_TRUE(testing::MakeFormatFile(path, ".ogg"));
    std::string bytes = testing::ReadFileBytes(path);
    const auto last = bytes.rfind("OggS");
    ASSERT_NE(last, std::string::npos);
    for (int i = 0; i < 8; ++i)
        bytes[last + 6 + static_cast<std::size_t>(i)] = i == 7 ? '\x3F' : '\xFF';
    testing::WriteFileBytes(path, bytes);
    const auto reading = ReadSongFile(path, SongFormat::OggVorbis, true, true);
    ASSERT_TRUE(reading && reading->recognised);
    EXPECT_EQ(reading->lengthMs, -1);
    EXPECT_GE(reading->bitrate, 0);
}

}  // namespace
}  // namespace trackfold
