// Walking the frame headers of an ADTS stream.

#include "formats/adtsstream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace trackfold {
namespace {

// One frame of `length` bytes at 44.1 kHz, stereo, without CRC; its body is zero bytes.
std::string Frame(std::size_t length) {
    std::string frame(length, '\0');
    const unsigned char header[7] = {0xFF,
                                     0xF1,
                                     static_cast<unsigned char>((1 << 6) | (4 << 2)),
                                     static_cast<unsigned char>((2 << 6) | ((length >> 11) & 0x03)),
                                     static_cast<unsigned char>((length >> 3) & 0xFF),
                                     static_cast<unsigned char>(((length & 0x07) << 5) | 0x1F),
                                     0xFC};
    std::memcpy(frame.data(), header, sizeof header);
    return frame;
}

std::optional<AdtsInfo> Measure(const std::string& bytes) {
    const ReadAt read = [&](std::uint64_t offset, unsigned char* into, std::size_t n) {
        const std::size_t got = std::min<std::size_t>(n, bytes.size() - offset);
        std::memcpy(into, bytes.data() + offset, got);
        return got;
    };
    return MeasureAdts(read, bytes.size());
}

TEST(AdtsStreamTest, CountsFramesUpToTheFirstByteThatStartsNone) {
    std::string stream;
    for (int i = 0; i < 43; ++i) stream += Frame(371);
    // A trailing tag and a frame cut short end the walk.
    const auto info = Measure(stream + "TAG" + std::string(125, 'x'));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->frames, 43u);
    EXPECT_EQ(info->sampleRate, 44100);
    EXPECT_EQ(info->channels, 2);
    EXPECT_EQ(info->lengthMs, 43 * 1024 * 1000 / 44100);
    EXPECT_EQ(info->bitrate, 371 * 8 * 44100 / 1024);
    EXPECT_EQ(Measure(stream + Frame(371).substr(0, 100))->frames, 43u);
}

TEST(AdtsStreamTest, SkipsAnId3v2TagInFrontAndRefusesWhatStartsWithNoFrame) {
    const std::string tag = std::string("ID3\x04\x00\x00\x00\x00\x00\x05", 10) + "abcde";
    EXPECT_EQ(Measure(tag + Frame(200) + Frame(200))->frames, 2u);
    EXPECT_FALSE(Measure("just text, no frames at all"));
    EXPECT_FALSE(Measure(""));
    // A tag that claims more than the file holds.
    EXPECT_FALSE(Measure(std::string("ID3\x04\x00\x00\x00\x00\x7F\x7F", 10) + Frame(200)));
    // A frame length shorter than its own header.
    EXPECT_FALSE(Measure(Frame(7).substr(0, 5) + std::string(20, '\0')));
}

}  // namespace
}  // namespace trackfold
