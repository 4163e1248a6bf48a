// The external player's position bar arithmetic, the play/pause choice and the path handed over.

#include "playback/linkprogress.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace trackfold {
namespace {

TEST(LinkProgressTest, KnobFollowsThePositionAndStaysOnTheBar) {
    struct Case {
        std::int64_t positionMs;
        std::int64_t lengthSeconds;
        std::optional<int> knob;
    };
    const Case cases[] = {
        {50000, 200, 51},  // a quarter of 204
        {0, 200, 0},
        {200000, 200, 204},
        {199999, 200, 203},       // truncated, not rounded
        {200900, 200, 204},       // a whole-second length the position runs past
        {-1, 200, std::nullopt},  // nothing plays: background only
        {-1, 0, std::nullopt},
        {12000, 0, 0},               // length unknown
        {2147483647, 2147483, 204},  // no overflow at the largest positions
    };
    for (const Case& c : cases)
        EXPECT_EQ(LinkKnobX(c.positionMs, c.lengthSeconds), c.knob)
            << c.positionMs << " of " << c.lengthSeconds;
}

TEST(LinkProgressTest, ClickGivesUnboundedSeekValueAndJumpTarget) {
    struct Case {
        int x;
        int seekValue;
        std::int64_t targetFor200s;
    };
    const Case cases[] = {
        {111, 250, 100000},  // the middle of a 200-second song
        {5, -15, -6000},     // left of the bar's start: a negative target, sent as it is
        {11, 0, 0},         {12, 2, 800},  // 2.5 truncated toward zero
        {4, -17, -6800},                   // -17.5 truncated toward zero
        {221, 525, 210000},                // a little past the end
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LinkSeekValue(c.x), c.seekValue) << c.x;
        EXPECT_EQ(LinkJumpTarget(c.seekValue, 200), c.targetFor200s) << c.x;
    }
    // Exact where 0.002 in floating point would lose a millisecond.
    EXPECT_EQ(LinkJumpTarget(-27, 15), -810);
    EXPECT_EQ(LinkJumpTarget(250, 0), 0);
}

TEST(LinkProgressTest, PlayPauseDependsOnThePlayState) {
    EXPECT_EQ(LinkPlayPauseFor(kLinkStopped), LinkPlayPauseAction::kPlay);
    EXPECT_EQ(LinkPlayPauseFor(kLinkPlaying), LinkPlayPauseAction::kPause);
    EXPECT_EQ(LinkPlayPauseFor(kLinkPaused), LinkPlayPauseAction::kPause);
    for (const int other : {2, 4, 255, -1})
        EXPECT_EQ(LinkPlayPauseFor(other), LinkPlayPauseAction::kNone) << other;
}

TEST(LinkProgressTest, PathIsCutAt255Bytes) {
    const std::string longPath = "/" + std::string(299, 'a');
    EXPECT_EQ(LinkPathToSend(longPath), longPath.substr(0, 255));
    const std::string exact(255, 'b');
    EXPECT_EQ(LinkPathToSend(exact), exact);
    EXPECT_EQ(LinkPathToSend("/music/x.mp3"), "/music/x.mp3");
    EXPECT_EQ(LinkPathToSend(""), "");
}

TEST(LinkProgressTest, FileUriEscapesEveryByteOutsideTheSafeSet) {
    EXPECT_EQ(LinkFileUri("/music/Song-1_a.b~.mp3"), "file:///music/Song-1_a.b~.mp3");
    EXPECT_EQ(LinkFileUri("/a b/%#?&.mp3"), "file:///a%20b/%25%23%3F%26.mp3");
    // Windows-1252 "é" and a UTF-8 "é" both travel byte for byte.
    EXPECT_EQ(LinkFileUri("/caf\xE9/\xC3\xA9.mp3"), "file:///caf%E9/%C3%A9.mp3");
    // Not an absolute path: handed over unchanged.
    EXPECT_EQ(LinkFileUri("C:\\MP3\\x.mp3"), "C:\\MP3\\x.mp3");
    EXPECT_EQ(LinkFileUri("http://host/x.mp3"), "http://host/x.mp3");
    EXPECT_EQ(LinkFileUri(""), "");
}

}  // namespace
}  // namespace trackfold
