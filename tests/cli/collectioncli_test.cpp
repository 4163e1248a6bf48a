/*
 * Runs commands on a small collection of real song files and checks the database, the tags and the
 * file names they leave, along with the printed text. SetUp makes the files and adds them; each
 * test goes on from there, and its successive Run calls build on one another through the same
 * songs.qtb and settings file. Standard input has no terminal in these tests, so modify must be
 * given --yes before it changes anything, except where a child process is handed a terminal and an
 * answer.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "childprocess.h"
#include "clirun.h"
#include "formatfiles.h"
#include "songfiles.h"
#include "stdinwithoutterminal.h"
#include "tempdir.h"

namespace trackfold {
namespace {

using ::testing::HasSubstr;
using testing::ReadFileBytes;
using testing::WriteSong;

// Two tagged MP3 files (one artist in Windows-1252) and a FLAC file, added into songs.qtb; the
// table is in artist order, an artist's rows by album: Beatles (Yesterday, FLAC, no album),
// Beatles (Help), Björk.
class CollectionCli : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directory(dir.File("music"));
        WriteSong(dir.File("music/a.mp3"),
                  {.tagged = true, .tagArtist = "Beatles", .tagSongname = "Help", .tagTrack = 3});
        WriteSong(dir.File("music/b.mp3"),
                  {.tagged = true, .tagArtist = "Bj\xF6rk", .tagSongname = "Army of Me"});
        ASSERT_TRUE(testing::MakeFormatFile(
            dir.File("music/c.flac"), ".flac",
            {{"artist", "Beatles"}, {"title", "Yesterday"}, {"track", "7"}}));
        // A fatal failure in SetUp keeps the test body from running, so no test starts without its
        // rows.
        ASSERT_EQ(Run({"add", dir.File("music")}).status, 0);
    }

    testing::CliRun Run(std::vector<std::string> args) {
        std::vector<std::string> all = {"--settings", settings, "--db", db};
        all.insert(all.end(), args.begin(), args.end());
        return testing::RunCliCapturing(all);
    }

    testing::StdinWithoutTerminal noTerminal;
    testing::TempDir dir;
    std::string settings = dir.File("TRKFOLD.INI");
    std::string db = dir.File("songs.qtb");
};

TEST_F(CollectionCli, ListSelectExportAndDeleteTakeTheRowsOfAQuery) {
    const std::vector<std::string> songs = {"--columns", "songname"};
    auto list = [&](const std::string& query) {
        std::vector<std::string> args = {"list", "--query", query};
        args.insert(args.end(), songs.begin(), songs.end());
        return Run(args).out;
    };
    // The plain letters find the accented artist name.
    EXPECT_EQ(list("bjork"), "Army of Me\n");
    // Terms parted by a space narrow each other and a minus excludes, so of the two Beatles rows
    // only the MP3 is left.
    EXPECT_EQ(list("beatles -format:flac"), "Help\n");
    // A comma joins the rows of both sides instead.
    EXPECT_EQ(list("format:flac , help"), "Yesterday\nHelp\n");

    EXPECT_EQ(Run({"select", "--query", "artist:beatles"}).out, "selected 2 rows\n");
    // Added rows start out selected, so the absence of Army of Me shows that select --query
    // replaces the selection and does not just add to it.
    EXPECT_EQ(list("selected:yes"), "Yesterday\nHelp\n");

    const std::string playlist = dir.File("b.m3u");
    ASSERT_EQ(Run({"export", playlist, "--query", "bjork"}).status, 0);
    EXPECT_THAT(ReadFileBytes(playlist), HasSubstr("b.mp3"));
    EXPECT_THAT(ReadFileBytes(playlist), ::testing::Not(HasSubstr("a.mp3")));
    EXPECT_EQ(list(""), "Yesterday\nHelp\nArmy of Me\n");  // the export removed no row

    // Both Beatles rows are selected at this point, yet one goes: the query decides, not the
    // selection.
    EXPECT_EQ(Run({"delete-selected", "--query", "title:yesterday"}).out, "removed 1 row\n");
    EXPECT_EQ(list("selected:yes"), "Help\n");  // the other rows keep their selection
}

TEST_F(CollectionCli, AQueryThatIsNoneSaysWhere) {
    const auto run = Run({"search", "beatles , "});
    EXPECT_EQ(run.status, 2);
    // The position counts from 1 and points just past the end: 'beatles , ' has ten characters, so
    // the missing term would begin at 11.
    EXPECT_THAT(run.err, HasSubstr("query: nothing after ',' (at character 11 of 'beatles , ')"));
    // A misspelt field name is an error, not a search that finds nothing.
    EXPECT_EQ(Run({"list", "--query", "artst:x"}).status, 2);
}

TEST_F(CollectionCli, ModifyShowsTheChangesAndMakesThemOnlyWhenTold) {
    const std::string before = ReadFileBytes(db);
    const auto dry =
        Run({"modify", "artist:beatles", "artist=The Beatles", "year=1965", "--dry-run"});
    EXPECT_EQ(dry.status, 0) << dry.err;
    EXPECT_THAT(dry.out, HasSubstr("  1  artist  Beatles \xE2\x86\x92 The Beatles\n"));
    // Two rows match and each gets a new artist and a new year, which makes four cells.
    EXPECT_THAT(dry.out, HasSubstr("Would change 4 cells in 2 rows; nothing changed (dry run).\n"));
    EXPECT_EQ(ReadFileBytes(db), before);

    // No terminal to ask on, and no --yes: nothing changes.
    const auto refused = Run({"modify", "artist:beatles", "artist=The Beatles"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_THAT(refused.err, HasSubstr("give --yes"));
    EXPECT_EQ(ReadFileBytes(db), before);

    // A query without matches fails with 1, while an assignment that cannot be accepted is refused
    // with 2. All four carry --yes, so none is turned down merely for want of an answer.
    EXPECT_EQ(Run({"modify", "zappa", "artist=X", "--yes"}).status, 1);
    EXPECT_EQ(Run({"modify", "beatles", "path=/x", "--yes"}).status, 2);
    EXPECT_EQ(Run({"modify", "beatles", "time=soon", "--yes"}).status, 2);
    EXPECT_EQ(Run({"modify", "beatles", "genre=Pop", "style=Rock", "--yes"}).status, 2);
    EXPECT_EQ(ReadFileBytes(db), before);
}

// On a terminal the answer decides; No changes nothing.
TEST_F(CollectionCli, ModifyAsksOnATerminal) {
    const std::string before = ReadFileBytes(db);
    // The order matters: "n" must leave the bytes taken above, and "y" then changes them for the
    // listing at the end.
    for (const char* answer : {"n\n", "y\n"}) {
        SCOPED_TRACE(answer);
        const testing::ChildEnd end = testing::RunInChild([&] {
            const auto run = Run({"modify", "bjork", "year=1995"});
            const bool asked = run.err.find("Change 1 cell in 1 row? [y/N] ") != std::string::npos;
            const bool yes = answer[0] == 'y';
            // The child answers through its exit code. The outer choice covers the whole
            // condition, giving 0 only when the question was printed and the status fits the
            // answer: 0 for yes, 1 for no.
            return asked && run.status == (yes ? 0 : 1) ? 0 : 1;
        }, {.terminalAnswer = answer});
        EXPECT_EQ(end.exitCode, 0);
        if (answer[0] == 'n') {
            EXPECT_EQ(ReadFileBytes(db), before);
        }
    }
    EXPECT_EQ(Run({"list", "--query", "year:1995", "--columns", "songname"}).out, "Army of Me\n");
}

// The rows change in one step, and each file takes its own kind of tag from its row.
TEST_F(CollectionCli, ModifyWritesTheTagsOfEveryFormat) {
    const auto run =
        Run({"modify", "artist:=Beatles", "artist=The Beatles", "--write-tags", "--yes"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr("changed 2 cells in 2 rows\nwritten 2, skipped 0\n"));
    // The inner quotes hold the two words together, as a space would otherwise begin another term.
    EXPECT_EQ(Run({"--sort", "none", "list", "--query", "artist:=\"The Beatles\"", "--columns",
                   "songname"})
                  .out,
              "Yesterday\nHelp\n");
    // tag show is given the files, so this checks the written tags and not the table's cells.
    for (const char* file : {"music/a.mp3", "music/c.flac"})
        EXPECT_THAT(Run({"tag", "show", dir.File(file)}).out, HasSubstr("artist: The Beatles\n"))
            << file;
    // This file was outside the query and must keep its artist, printed in UTF-8 although its tag
    // holds the single byte F6.
    EXPECT_THAT(Run({"tag", "show", dir.File("music/b.mp3")}).out, HasSubstr("Bj\xC3\xB6rk"));
}

// The track number comes from each file's own tag; a pattern that makes folders needs --folders.
TEST_F(CollectionCli, RenameTakesAPatternOrTheSetting) {
    const auto folders = Run({"rename", "--pattern", "%artist%/%songname%"});
    EXPECT_EQ(folders.status, 2);
    EXPECT_THAT(folders.err, HasSubstr("give --folders"));
    EXPECT_EQ(Run({"rename", "--pattern", "%artst%"}).status, 2);

    const auto all = Run({"rename", "--pattern", "%track% - %artist% - %songname%"});
    EXPECT_EQ(all.out, "renamed 3, skipped 0\n") << all.err;
    // Track numbers are padded to two digits, 3 to 03. The file without one keeps the rest of the
    // pattern, so its name begins with " - ".
    EXPECT_TRUE(std::filesystem::exists(dir.File("music/03 - Beatles - Help.mp3")));
    EXPECT_TRUE(std::filesystem::exists(dir.File("music/07 - Beatles - Yesterday.flac")));
    EXPECT_TRUE(std::filesystem::exists(dir.File("music/ - Bj\xC3\xB6rk - Army of Me.mp3")));

    // The setting is stored by this run and read by the next, which gives no --pattern of its own.
    // Folders still have to be allowed with --folders.
    ASSERT_EQ(Run({"settings", "set", "Edit/RenamePattern=%album%/%songname%"}).status, 0);
    EXPECT_EQ(Run({"rename", "--folders"}).out, "renamed 3, skipped 0\n");
    EXPECT_TRUE(std::filesystem::exists(dir.File("music/Album/Help.mp3")));
    // The path cells must follow the files, or the rows would point at names that are gone.
    EXPECT_THAT(Run({"list", "--columns", "path"}).out, HasSubstr("music/Album/Help.mp3\n"));
}

// The table a terminal shows: aligned to its width, the widest columns cut first, each cut
// marked; a script's listing stays as it was.
TEST_F(CollectionCli, ATerminalGetsAlignedColumnsOfItsWidth) {
    ::setenv("COLUMNS", "60", 1);
    const auto run = Run({"--sort", "none", "list", "--format", "table"});
    ::unsetenv("COLUMNS");
    // The columns and the two blanks between them take 52 places, so at 60 nothing is cut. Padding
    // counts characters, not bytes: the ö takes two bytes but one place.
    EXPECT_EQ(run.out,
              "Artist   Songname    Album  Drive  Year  Time  Flags\n"
              "Beatles  Yesterday                       0:01  PS-T\n"
              "Beatles  Help        Album         1999  0:00  PS-T\n"
              "Bj\xC3\xB6rk    Army of Me  Album         1999  0:00  PS-T\n");
    ::setenv("COLUMNS", "30", 1);
    const auto narrow =
        Run({"--sort", "none", "list", "--format", "table", "--columns", "songname,path,flags"});
    ::unsetenv("COLUMNS");
    // Of 30 places, songname takes 10, flags 5 and the gaps 4. That leaves 11 for the path: ten
    // characters and the ellipsis.
    for (const std::string& line :
         {std::string("Songname    Path         Flags\n"),
          "Army of Me  " + dir.File("").substr(0, 10) + "\xE2\x80\xA6  PS-T\n"})
        EXPECT_THAT(narrow.out, HasSubstr(line));
    // Outside the table format flags stay a number: 208 is 128 + 64 + 16, shown above as PS-T.
    EXPECT_EQ(Run({"list", "--columns", "songname,flags"}).out.substr(0, 14), "Yesterday\t208\n");
    // Columns equally wide are cut alike, not one of them to its three letters.
    ASSERT_EQ(Run({"equalize", "album", "0123456789"}).status, 0);
    ::setenv("COLUMNS", "14", 1);
    const auto tied =
        Run({"--sort", "none", "list", "--format", "table", "--columns", "songname,album"});
    ::unsetenv("COLUMNS");
    // 14 places less the gap of 2 leave 6 for each column, five characters and the ellipsis.
    EXPECT_THAT(tied.out, HasSubstr("Yeste\xE2\x80\xA6  01234\xE2\x80\xA6\n"));
}

// Volumes are Drive cells, formats extensions; files that cannot be reached count for no size.
TEST_F(CollectionCli, StatsCountsArtistsAlbumsVolumesAndFormats) {
    // Adds the same file a second time as a row of its own. Once the file is removed, both its
    // rows count as unreachable.
    ASSERT_EQ(Run({"add", "--drive", "CD 2", dir.File("music/b.mp3")}).status, 0);
    std::filesystem::remove(dir.File("music/b.mp3"));
    const std::string flac = std::to_string(std::filesystem::file_size(dir.File("music/c.flac")));
    const std::string mp3 = std::to_string(std::filesystem::file_size(dir.File("music/a.mp3")));
    // Three MP3 rows of 522 ms and a FLAC row of 1000 ms make 2566. "Album" counts once for each
    // of its two artists, and empty album and drive cells are not counted.
    EXPECT_EQ(Run({"stats", "--format", "json"}).out,
              "{\"rows\": 4, \"selected\": 4, \"total_ms\": 2566, \"selected_ms\": 2566, "
              "\"artists\": 2, \"albums\": 2, \"volumes\": 1, \"formats\": {\"flac\": 1, "
              "\"mp3\": 3}, \"size_bytes\": " +
                  std::to_string(std::stoll(flac) + std::stoll(mp3)) +
                  ", \"files_unreachable\": 2}\n");
    const auto byDrive = Run({"stats", "--by", "drive", "--format", "json"}).out;
    // Rows without a drive form a group with an empty name: 1000 + 2 * 522 = 2044 ms.
    EXPECT_THAT(byDrive, HasSubstr("\"groups\": [{\"name\": \"\", \"rows\": 3, \"artists\": 2, "
                                   "\"albums\": 2, \"time_ms\": 2044, \"size_bytes\": "));
    EXPECT_THAT(byDrive, HasSubstr("{\"name\": \"CD 2\", \"rows\": 1, \"artists\": 1, "
                                   "\"albums\": 1, \"time_ms\": 522, \"size_bytes\": 0}]}\n"));
    const auto byFormat = Run({"stats", "--by", "format"}).out;
    EXPECT_THAT(byFormat, ::testing::StartsWith("format  rows  artists  albums  time      size\n"
                                                "flac    1     1        0       00:00:01  "));
    EXPECT_EQ(Run({"stats", "--by", "album"}).status, 2);
}

}  // namespace
}  // namespace trackfold
