#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "clirun.h"
#include "songfiles.h"
#include "tempdir.h"

namespace trackfold {
namespace {

using ::testing::HasSubstr;
using testing::ReadFileBytes;
using testing::WriteFileBytes;
using testing::WriteSong;

// Three tagged songs (one artist in Windows-1252, one song name with a comma and quotation
// marks) and a text file, added through the command line into songs.qtb.
class Answers : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directory(dir.File("music"));
        WriteSong(dir.File("music/a.mp3"),
                  {.tagged = true, .tagArtist = "Beatles", .tagSongname = "Help"});
        WriteSong(dir.File("music/b.mp3"), {.tagged = true,
                                            .tagArtist = "\xC4"
                                                         "BBA",
                                            .tagSongname = "SOS"});
        WriteSong(dir.File("music/c.mp3"),
                  {.tagged = true, .tagArtist = "Beatles", .tagSongname = "Say \"hi\", again"});
        WriteFileBytes(dir.File("music/notes.txt"), "not a song");
    }

    testing::CliRun Run(std::vector<std::string> args, bool withDb = true) {
        std::vector<std::string> all = {"--settings", settings};
        if (withDb) all.insert(all.end(), {"--db", db});
        all.insert(all.end(), args.begin(), args.end());
        return testing::RunCliCapturing(all);
    }

    testing::TempDir dir;
    std::string settings = dir.File("TRKFOLD.INI");
    std::string db = dir.File("songs.qtb");
};

TEST_F(Answers, AddCountsWhatItAddedAndSkipped) {
    const auto added = Run({"-v", "add", dir.File("music")});
    EXPECT_EQ(added.status, 0) << added.err;
    EXPECT_EQ(added.out, "added 3, skipped 1\n");
    EXPECT_THAT(added.err,
                HasSubstr("skipped " + dir.File("music/notes.txt") + ": not a song file\n"));

    const auto filtered = Run({"--set", "File/Memo=1", "add", dir.File("music/a.mp3")});
    EXPECT_EQ(filtered.out, "added 0, skipped 1\n");
}

TEST_F(Answers, EachCommandAnswersWithItsOutputAndStatus) {
    ASSERT_EQ(Run({"add", dir.File("music")}).status, 0);
    const std::string missing = dir.File("gone.mp3");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;  // exact
    } cases[] = {
        {{"find", "Bea"}, 0, "1\n"},
        {{"find", "Zappa"}, 1, ""},
        {{"search", "äbba", "--columns", "artist,songname"}, 0, "ÄBBA\tSOS\n"},
        {{"search", "HELP", "--column", "songname", "--columns", "songname"}, 0, "Help\n"},
        {{"search", "help", "--column", "artist"}, 1, ""},
        {{"search", "again", "--format", "csv", "--columns", "artist,songname"},
         0,
         "artist,songname\r\nBeatles,\"Say \"\"hi\"\", again\"\r\n"},
        {{"search", "bba", "--bytes", "--columns", "artist"},
         0,
         "\xC4"
         "BBA\n"},
        {{"search", "sos", "--format", "json", "--columns", "artist,time", "--human"},
         0,
         "[\n  {\"artist\": \"ÄBBA\", \"time\": \"0:00\"}\n]\n"},
        {{"search", "sos", "--columns", "time,flags"}, 0, "522\t208\n"},
        {{"list", "--bytes", "--format", "csv"}, 2, ""},
        {{"list", "--columns", "artist,title"}, 2, ""},
        {{"dedupe", "artist", "--dry-run", "--columns", "songname"}, 0, "Help\n"},
        {{"tag", "show", missing}, 1, ""},
        {{"memo", "show", missing}, 1, ""},
        {{"play", missing}, 1, ""},
        {{"import", missing}, 1, ""},
        {{"add", dir.File("music/a.mp3"), missing}, 1, ""},
    };
    const std::string before = ReadFileBytes(db);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const auto run = Run(c.args);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_EQ(run.out, c.out);
        if (c.args.back() == missing) {
            EXPECT_EQ(run.err, "File not found: " + missing + "\n");
        }
    }
    EXPECT_EQ(ReadFileBytes(db), before);  // the dry run, the misses and the failures saved nothing

    EXPECT_EQ(Run({"dedupe", "artist"}).out, "removed 1\n");
    EXPECT_EQ(Run({"stats"}).out.substr(0, 7), "rows 2\n");
}

TEST_F(Answers, ATableChangingCommandNeedsADatabaseFile) {
    const auto refused = Run({"select", "all"}, false);
    EXPECT_EQ(refused.status, 2);
    EXPECT_THAT(refused.err, ::testing::StartsWith("trackfold-cli: no database: give --db FILE\n"));
    // Reading commands run on an empty table.
    EXPECT_EQ(Run({"stats"}, false).out.substr(0, 7), "rows 0\n");

    WriteFileBytes(settings, "[Edit]\r\nDBFile=" + db + "\r\n");
    const auto added = Run({"-v", "add", dir.File("music/a.mp3")}, false);
    EXPECT_EQ(added.status, 0) << added.err;
    EXPECT_THAT(added.err, HasSubstr("Using the database of the settings (DBFile): " + db));
    EXPECT_EQ(Run({"stats"}).out.substr(0, 7), "rows 1\n");  // saved into DBFile
    EXPECT_EQ(Run({"stats"}, false).out.substr(0, 7), "rows 1\n");
}

}  // namespace
}  // namespace trackfold
