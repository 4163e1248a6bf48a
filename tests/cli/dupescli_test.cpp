/*
 * Drives the dupes command through cli::RunCli on real song files in a temporary directory and
 * checks which rows it groups, by audio content or by keys, and what becomes of the rows of a
 * group. Each test writes songs under music, fills the database with an add, and then judges later
 * runs by their status, their printed rows or the files they leave. One run hands its state to the
 * next through files: the database and the hash cache beside it. The order of the runs within a
 * test therefore matters.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "cliapp.h"
#include "formatfiles.h"
#include "id3v2bytes.h"
#include "songfiles.h"
#include "tempdir.h"

namespace trackfold {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using testing::SongRecipe;
using testing::TempDir;
using testing::WriteSong;

struct CliResult {
    int status;
    std::string out;
    std::string err;
};

class DupesCliTest : public ::testing::Test {
  protected:
    // Puts the global options in front of the command, so that all runs of a test open the same
    // database. The expected outputs below are written for unsorted rows.
    CliResult Invoke(std::vector<std::string> args) {
        std::vector<std::string> all = {
            "--settings", dir.File("TRKFOLD.INI"), "--db", dir.File("db.qtb"), "--sort", "none"};
        all.insert(all.end(), args.begin(), args.end());
        std::ostringstream out, err;
        const int status = cli::RunCli(all, out, err);
        return {status, out.str(), err.str()};
    }
    // The paths printed by dupes --columns path, one group a line.
    std::vector<std::string> ContentGroups() {
        const CliResult run = Invoke({"dupes", "--content", "--columns", "path"});
        // Starts with one empty group for the first path to go into; an empty line opens the next.
        // Lines for a, b, an empty one, then c and d give {"a b", "c d"}.
        std::vector<std::string> groups(1);
        std::istringstream lines(run.out);
        for (std::string line; std::getline(lines, line);) {
            if (line.empty()) {
                groups.emplace_back();
                continue;
            }
            // Drops the row number before the tab. Without a tab, find gives npos, and npos + 1
            // wraps to 0, so the whole line is kept.
            const std::string path = line.substr(line.find('\t') + 1);
            groups.back() += (groups.back().empty() ? "" : " ") +
                             std::filesystem::path(path).filename().string();
        }
        // No output at all, or an empty line at the end, leaves an empty last group. Without this,
        // "no duplicates" would be {""} and not an empty vector.
        if (groups.back().empty()) groups.pop_back();
        return groups;
    }
    void SetUp() override { std::filesystem::create_directory(dir.File("music")); }
    TempDir dir;
};

// The three grouped files share the default audio and differ only in memo and tags, so the
// comparison has to leave those bytes out. The fourth differs in bit rate and must stay alone.
TEST_F(DupesCliTest, TheSameMp3UnderOtherTagsIsOneGroupAndAnotherEncodeIsNot) {
    WriteSong(dir.File("music/plain.mp3"), SongRecipe{.tagged = true, .tagArtist = "Abba"});
    testing::Id3v2TagParts tag;
    tag.frames = {testing::TextFrame("TIT2", testing::Id3Text::Utf8, "Another title"),
                  testing::PictureFrame()};
    WriteSong(dir.File("music/retagged.mp3"), SongRecipe{.memo = "A memo\r\n",
                                                         .tagged = true,
                                                         .tagArtist = "Someone else",
                                                         .id3v2 = testing::Id3v2TagBytes(tag)});
    WriteSong(dir.File("music/untagged.mp3"));
    WriteSong(dir.File("music/other encode.mp3"), SongRecipe{.kbps = 160});
    ASSERT_EQ(Invoke({"add", dir.File("music")}).status, 0);
    // A dry run writes nothing, not even the cache.
    EXPECT_EQ(Invoke({"dupes", "--content", "--delete-rows", "--dry-run"}).status, 0);
    // Has to be checked before ContentGroups, whose run is not dry and writes the cache expected
    // just after it.
    EXPECT_FALSE(std::filesystem::exists(dir.File("db.qtb.hashes")));

    EXPECT_EQ(ContentGroups(), (std::vector<std::string>{"plain.mp3 retagged.mp3 untagged.mp3"}));
    EXPECT_TRUE(std::filesystem::exists(dir.File("db.qtb.hashes")));
    // The cache is a file of the database, no song an add passes over.
    std::filesystem::create_directory(dir.File("side"));
    // Stands alone in its folder, so the add meets nothing else. "skipped 0" means it is not even
    // counted among the files passed over.
    std::filesystem::copy_file(dir.File("db.qtb.hashes"), dir.File("side/other.qtb.hashes"));
    EXPECT_EQ(Invoke({"add", dir.File("side")}).out, "added 0, skipped 0\n");
}

// For each format b is a copy of a with its tag rewritten, and c is made with other arguments. All
// formats go into one add, so a wrong match between two formats would show as well.
TEST_F(DupesCliTest, EveryFormatsAudioIsFoundBesideItsTag) {
    for (const std::string ext : {".flac", ".ogg", ".opus", ".m4a", ".wav", ".aiff"}) {
        SCOPED_TRACE(ext);
        const std::string a = dir.File("music/a" + ext), b = dir.File("music/b" + ext);
        ASSERT_TRUE(testing::MakeFormatFile(a, ext, {{"title", "T"}}));
        std::filesystem::copy_file(a, b);
        // A tag long enough to move an Ogg stream's later pages.
        ASSERT_EQ(Invoke({"tag", "write", b, "--artist", std::string(300, 'x'), "--songname",
                          "Another title"})
                      .status,
                  0);
        ASSERT_TRUE(testing::MakeFormatFile(dir.File("music/c" + ext), ext, {}, 0.5));
    }
    ASSERT_EQ(Invoke({"add", dir.File("music")}).status, 0);
    std::vector<std::string> groups = ContentGroups();
    // Only the order of the groups is made irrelevant here; within a group a still has to come
    // before b.
    std::sort(groups.begin(), groups.end());
    EXPECT_EQ(groups, (std::vector<std::string>{"a.aiff b.aiff", "a.flac b.flac", "a.m4a b.m4a",
                                                "a.ogg b.ogg", "a.opus b.opus", "a.wav b.wav"}));
}

TEST_F(DupesCliTest, TheCacheSparesReadingAnUnchangedFileAndAChangedOneIsReadAgain) {
    WriteSong(dir.File("music/one.mp3"));
    WriteSong(dir.File("music/two.mp3"));
    ASSERT_EQ(Invoke({"add", dir.File("music")}).status, 0);
    // More than a check: this run fills the cache that the next one has to rely on.
    ASSERT_EQ(ContentGroups(), (std::vector<std::string>{"one.mp3 two.mp3"}));

    // The audio of two.mp3 changes in place, its size and modification time as they were: only
    // a pass that trusts the cache still finds the pair.
    struct stat before {};
    // Taken before the write below, which moves the modification time.
    ASSERT_EQ(::stat(dir.File("music/two.mp3").c_str(), &before), 0);
    {
        // Opening for both reading and writing does not truncate, and one byte is overwritten, so
        // the size stays. The block closes the stream before the times are put back; a later flush
        // would move them again.
        std::fstream song(dir.File("music/two.mp3"),
                          std::ios::in | std::ios::out | std::ios::binary);
        song.seekp(1000);
        song.put('\x55');
    }
    // utimensat takes the access time first, then the modification time. Whole timespecs bring
    // back the nanoseconds too.
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, dir.File("music/two.mp3").c_str(), times, 0), 0);
    EXPECT_EQ(ContentGroups(), (std::vector<std::string>{"one.mp3 two.mp3"}));

    // Now the modification time differs while the size still does not, so the time alone has to
    // cause the new read. The nanoseconds become 0: 100.7 turns into 110.0.
    const timespec later[2] = {before.st_atim, {before.st_mtim.tv_sec + 10, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, dir.File("music/two.mp3").c_str(), later, 0), 0);
    EXPECT_EQ(ContentGroups(), std::vector<std::string>{});
}

// Rows 1 to 3 are one song in three spellings and three lengths, row 4 another song. That they
// group at all shows that keys ignore letter case.
TEST_F(DupesCliTest, KeysGroupRowsAndAllButTheKeptRowGoOrAreSelected) {
    for (const char* folder : {"a", "b", "c", "d"})
        std::filesystem::create_directory(dir.File("music/") + folder);
    WriteSong(dir.File("music/a/Abba - Waterloo.mp3"));
    WriteSong(dir.File("music/b/ABBA - WATERLOO.mp3"), SongRecipe{.frames = 21});
    WriteSong(dir.File("music/c/abba - waterloo.mp3"), SongRecipe{.frames = 90});
    WriteSong(dir.File("music/d/Queen - Innuendo.mp3"));
    ASSERT_EQ(Invoke({"add", dir.File("music")}).status, 0);

    // The tolerance takes in row 2 with its 21 frames but not row 3 with its 90.
    const CliResult groups =
        Invoke({"dupes", "--keys", "artist,songname,time~1s", "--columns", "songname"});
    EXPECT_EQ(groups.status, 0);
    EXPECT_EQ(groups.out, "1\tWaterloo\n2\tWATERLOO\n");
    // A query keeps the search among the rows it matches.
    EXPECT_EQ(Invoke({"dupes", "--keys", "artist,songname", "--query", "path:/b/ , path:/c/",
                      "--columns", "songname"})
                  .out,
              "2\tWATERLOO\n3\twaterloo\n");

    // Mistakes in the arguments end with 2, a proper search that finds nothing with 1. The last
    // case compares times exactly, which parts all three rows. The refused --delete-rows must
    // leave the table alone, as the steps below still count on every row.
    const struct {
        std::vector<std::string> args;
        int status;
        std::string out;
    } usage[] = {
        {{"dupes", "--keys", "artist,tempo"}, 2, ""},
        {{"dupes", "--keys", "time~soon"}, 2, ""},
        {{"dupes", "--keep", "loudest", "--delete-rows"}, 2, ""},
        {{"dupes", "--delete-rows", "--select-others"}, 2, ""},
        {{"dupes", "--keys", "artist,songname,time"}, 1, ""},  // no group
    };
    for (const auto& run : usage) {
        const CliResult got = Invoke(run.args);
        EXPECT_EQ(got.status, run.status) << run.args[2];
        EXPECT_EQ(got.out, run.out) << run.args[2];
    }

    // Keeping the last of rows 1, 2 and 3 selects 1 and 2. The list is a run of its own, so the
    // selection must have been saved; it shows as 192 against 128 on the rows not selected.
    const CliResult selected =
        Invoke({"dupes", "--keys", "artist,songname", "--keep", "last", "--select-others"});
    EXPECT_EQ(selected.out, "selected 2 rows\n");
    EXPECT_EQ(Invoke({"list", "--columns", "songname,flags"}).out,
              "Waterloo\t192\nWATERLOO\t192\nwaterloo\t128\nInnuendo\t128\n");

    const CliResult removed =
        Invoke({"dupes", "--keys", "artist,songname", "--keep", "best", "--delete-rows"});
    EXPECT_EQ(removed.out, "removed 2 rows\n");
    // The largest file stands for the highest bit rate when nothing else tells them apart.
    EXPECT_EQ(Invoke({"list", "--columns", "songname"}).out, "waterloo\nInnuendo\n");
}

}  // namespace
}  // namespace trackfold
