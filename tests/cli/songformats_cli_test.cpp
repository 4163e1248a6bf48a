// The command line on song files of the formats beside MPEG: tags, memos, adding and probing.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "clirun.h"
#include "formatfiles.h"
#include "tempdir.h"

namespace trackfold {
namespace {

using ::testing::HasSubstr;
using testing::MakeFormatFile;
using testing::RunCliCapturing;
using testing::TempDir;

TEST(SongFormatCliTest, TagShowWriteAndRemoveWorkOnTheFormatsOwnTag) {
    TempDir dir;
    const std::string song = dir.File("song.opus");
    ASSERT_TRUE(
        MakeFormatFile(song, ".opus", {{"artist", "Ólafur Arnalds"}, {"album", "Re:member"}}));

    // Fields without a value are still printed with an empty text. The track is different: its
    // line appears only once a track has been written, as the second listing shows.
    auto shown = RunCliCapturing({"tag", "show", song});
    EXPECT_EQ(shown.status, 0);
    EXPECT_EQ(shown.out,
              "songname: \nartist: Ólafur Arnalds\nalbum: Re:member\ncomment: \nyear: \n"
              "genre: \n");
    EXPECT_EQ(RunCliCapturing({"tag", "detect", song}).out, "yes\n");

    // Only the fields given change.
    ASSERT_EQ(RunCliCapturing({"tag", "write", song, "--songname", "Saman", "--track", "4"}).status,
              0);
    EXPECT_EQ(RunCliCapturing({"tag", "show", song}).out,
              "songname: Saman\nartist: Ólafur Arnalds\nalbum: Re:member\ncomment: \nyear: \n"
              "genre: \ntrack: 4\n");

    // After the removal detect answers "no", while show has nothing to print and ends with 1 and a
    // message.
    ASSERT_EQ(RunCliCapturing({"tag", "remove", song}).status, 0);
    EXPECT_EQ(RunCliCapturing({"tag", "detect", song}).out, "no\n");
    const auto none = RunCliCapturing({"tag", "show", song});
    EXPECT_EQ(none.status, 1);
    EXPECT_THAT(none.err, HasSubstr("No tag!"));

    // A bare AAC stream can be made as a file but not tagged, so writing must fail with a reason
    // and not report success.
    const std::string stream = dir.File("stream.aac");
    ASSERT_TRUE(MakeFormatFile(stream, ".aac"));
    const auto refused = RunCliCapturing({"tag", "write", stream, "--artist", "A"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_THAT(refused.err, HasSubstr("AAC streams carry no tag"));
}

TEST(SongFormatCliTest, MemosAreRefusedOutsideMpegFiles) {
    TempDir dir;
    const std::string song = dir.File("song.flac");
    ASSERT_TRUE(MakeFormatFile(song, ".flac"));
    // Kept to show that the refused write left the file as it was, byte for byte.
    const std::string before = testing::ReadFileBytes(song);

    const auto written = RunCliCapturing({"memo", "write", song, "--text", "A note"});
    EXPECT_EQ(written.status, 1);
    EXPECT_THAT(written.err, HasSubstr("memos go only into MP3, MP2 and MP1 files"));
    EXPECT_EQ(testing::ReadFileBytes(song), before);
    const auto shown = RunCliCapturing({"memo", "show", song});
    EXPECT_EQ(shown.status, 1);
    EXPECT_THAT(shown.err, HasSubstr("only in MPEG files"));
    // detect is a question and so answers "no" on standard output, where write and show fail with
    // a message.
    EXPECT_EQ(RunCliCapturing({"memo", "detect", song}).out, "no\n");
}

}  // namespace
}  // namespace trackfold
