// The file list's mask and order.

#include "collect/directorylisting.h"

#include <gtest/gtest.h>

namespace trackfold {
namespace {

// An empty mask matches nothing, but empty patterns beside a real one do no harm: ;;*.m3u; still
// takes a.m3u. The ? needs a character to stand for, so a?.mp3 takes ab.mp3 and not a.mp3.
TEST(FileMaskTest, MatchesPatternsWithoutRegardToCase) {
    struct Case {
        const char* name;
        const char* mask;
        bool matches;
    };
    for (const Case& c : {
             Case{"Song.MP3", kFileListMask.data(), true},
             Case{".mp3", kFileListMask.data(), true},
             Case{"a.mp3.mp3", "*.mp3", true},
             Case{"a.mp3.txt", kFileListMask.data(), false},
             Case{"a.mp1", kFileListMask.data(), false},
             Case{"Track.FLAC", kFileListMask.data(), true},
             Case{"a.opus", kFileListMask.data(), true},
             Case{"a.Aiff", kFileListMask.data(), true},
             Case{"a.m4a", kFileListMask.data(), true},
             Case{"a.wma", kFileListMask.data(), false},
             Case{"mp3", "*.mp3", false},
             Case{"a.m3u", ";;*.m3u;", true},
             Case{"x", "", false},
             Case{"ab.mp3", "a?.mp3", true},
             Case{"a.mp3", "a?.mp3", false},
         })
        EXPECT_EQ(MatchesFileMask(c.name, c.mask), c.matches) << c.name << " " << c.mask;
}

// Song and song are equal once folded, so the bytes decide: S is 0x53 and s is 0x73, which puts
// Song first. Equal names must not be less than each other, or a sort using this order would
// break.
TEST(FileMaskTest, ListOrderFoldsAsciiCaseAndBreaksTiesByBytes) {
    EXPECT_TRUE(ListOrderLess("apple", "Banana"));
    EXPECT_TRUE(ListOrderLess("Song", "song"));
    EXPECT_FALSE(ListOrderLess("song", "Song"));
    EXPECT_TRUE(ListOrderLess("song", "song2"));
    EXPECT_FALSE(ListOrderLess("same", "same"));
}

}  // namespace
}  // namespace trackfold
