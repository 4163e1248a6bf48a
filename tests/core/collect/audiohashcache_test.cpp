/*
 * Checks that cache entries survive a write and a read unchanged, and that a file damaged in size,
 * version or count reads as no entries at all.
 */
#include "collect/audiohashcache.h"

#include <gtest/gtest.h>

#include "tempdir.h"

namespace trackfold {
namespace {

std::vector<AudioHashEntry> TwoEntries() {
    AudioHashEntry a{2049, 77, 4096, -5, {}};
    // Edge values must survive too: all 64 bits set here, a negative number in the entry above.
    AudioHashEntry b{~std::uint64_t{0}, 1, 0, 1'700'000'000'123'456'789, {}};
    for (std::size_t i = 0; i < b.hash.size(); ++i) b.hash[i] = static_cast<unsigned char>(255 - i);
    return {a, b};
}

using testing::TempDir;

TEST(AudioHashCache, EntriesComeBackAsWrittenAndADamagedFileGivesNone) {
    TempDir dir;
    const std::string path = AudioHashCachePath(dir.File("songs.qtb"));
    EXPECT_EQ(path, dir.File("songs.qtb.hashes"));
    ASSERT_TRUE(WriteAudioHashCache(path, TwoEntries()));
    EXPECT_EQ(ReadAudioHashCache(path), TwoEntries());

    const std::string good = RenderAudioHashCache(TwoEntries());
    // A 16-byte header and 64 bytes for each entry make 144 bytes for two.
    ASSERT_EQ(good.size(), 16u + 2 * 64);
    std::string otherVersion = good;
    otherVersion[8] = 2;
    std::string countTooHigh = good;
    // The header now claims 3 entries while the bytes still hold 2.
    countTooHigh[12] = 3;
    for (const std::string& bad : {good.substr(0, good.size() - 1), good + '\0', otherVersion,
                                   countTooHigh, std::string("TFHASHE"), std::string()}) {
        testing::WriteFileBytes(path, bad);
        EXPECT_TRUE(ReadAudioHashCache(path).empty()) << bad.size();
    }
}

}  // namespace
}  // namespace trackfold
