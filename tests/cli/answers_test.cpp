/*
 * Checks how the command line answers: exit status, exact output, error text, and what the
 * database file holds afterwards. The fixture makes a music directory for each test, and Run puts
 * the settings and, unless told otherwise, the database in front of the arguments. Runs in one
 * test share their rows through the database file, so later expectations depend on the order of
 * the earlier runs. Where a command must save nothing, the file's bytes are compared before and
 * after. Standard input is no terminal, except in the test that answers a question from a child
 * process.
 */
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "childprocess.h"
#include "clirun.h"
#include "songfiles.h"
#include "stdinwithoutterminal.h"
#include "tempdir.h"

namespace trackfold {
namespace {

using ::testing::HasSubstr;
using testing::StdinWithoutTerminal;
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
        // The artist is split into two literals because B and A are hexadecimal digits: written in
        // one piece, the escape would swallow the letters after \xC4.
        WriteSong(dir.File("music/b.mp3"), {.tagged = true,
                                            .tagArtist = "\xC4"
                                                         "BBA",
                                            .tagSongname = "SOS"});
        // Has the same artist as a.mp3, which gives dedupe by artist exactly one row to remove.
        WriteSong(dir.File("music/c.mp3"),
                  {.tagged = true, .tagArtist = "Beatles", .tagSongname = "Say \"hi\", again"});
        WriteFileBytes(dir.File("music/notes.txt"), "not a song");
    }

    // With withDb false no --db is passed, so the command has to find its database in the settings
    // or do without; a test can also pass a --db of its own in args.
    testing::CliRun Run(std::vector<std::string> args, bool withDb = true) {
        std::vector<std::string> all = {"--settings", settings};
        if (withDb) all.insert(all.end(), {"--db", db});
        all.insert(all.end(), args.begin(), args.end());
        return testing::RunCliCapturing(all);
    }

    // Lives as long as the fixture, so a command that wants to ask something finds no terminal
    // during the whole test.
    StdinWithoutTerminal noTerminal;
    // Must stay above settings and db: members are initialised in the order they are declared, and
    // both paths are built from it.
    testing::TempDir dir;
    std::string settings = dir.File("TRKFOLD.INI");
    std::string db = dir.File("songs.qtb");
};

TEST_F(Answers, AddCountsWhatItAddedAndSkipped) {
    const auto added = Run({"-v", "add", dir.File("music")});
    EXPECT_EQ(added.status, 0) << added.err;
    // The three songs are added and notes.txt is the one skipped; -v names it in the error text,
    // apart from the count line.
    EXPECT_EQ(added.out, "added 3, skipped 1\n");
    EXPECT_THAT(added.err,
                HasSubstr("skipped " + dir.File("music/notes.txt") + ": not a song file\n"));

    const auto filtered = Run({"--set", "File/Memo=1", "add", dir.File("music/a.mp3")});
    EXPECT_EQ(filtered.out, "added 0, skipped 1\n");
}

TEST_F(Answers, EachCommandAnswersWithItsOutputAndStatus) {
    ASSERT_EQ(Run({"add", dir.File("music")}).status, 0);
    const std::string missing = dir.File("gone.mp3");
    // Status 1 means nothing was found or a file is missing, and 2 that the request itself is
    // refused, such as --bytes with CSV. The name title is accepted as the column to search but
    // not among the columns to print. Searching for "äbba" finds the Windows-1252 artist and
    // prints it as UTF-8, while --bytes gives the stored \xC4 back. CSV doubles the quotation
    // marks within a field. The SOS row's time prints as 522, or as 0:00 with --human.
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
        {{"search", "HELP", "--column", "title", "--columns", "songname"}, 0, "Help\n"},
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
        {{"dedupe", "artist", "--dry-run", "--columns", "songname"},
         0,
         "would remove 1 row:\nHelp\n"},
        {{"tag", "show", missing}, 1, ""},
        {{"memo", "show", missing}, 1, ""},
        {{"play", missing}, 1, ""},
        {{"import", missing}, 1, ""},
        {{"add", dir.File("music/a.mp3"), missing}, 1, ""},
    };
    // Taken after the songs are added, so any write by one of the cases would show.
    const std::string before = ReadFileBytes(db);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const auto run = Run(c.args);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_EQ(run.out, c.out);
        // A case whose last argument is the missing path gets this check too, so a new one of that
        // kind needs no extra field.
        if (c.args.back() == missing) {
            EXPECT_EQ(run.err, "File not found: " + missing + "\n");
        }
    }
    EXPECT_EQ(ReadFileBytes(db), before);  // the dry run, the misses and the failures saved nothing

    // The same command as the dry run above, now carried out: of the two Beatles rows one goes,
    // which leaves two rows in all.
    EXPECT_EQ(Run({"dedupe", "artist"}).out, "removed 1 row\n");
    // Seven characters cover "rows 2" and its line end, so a count such as 25 cannot pass for 2.
    EXPECT_EQ(Run({"stats"}).out.substr(0, 7), "rows 2\n");
}

TEST_F(Answers, ATableChangingCommandNeedsADatabaseFile) {
    // select changes the table, so without a place to save it is refused with status 2, even
    // though there are no rows to select.
    const auto refused = Run({"select", "all"}, false);
    EXPECT_EQ(refused.status, 2);
    EXPECT_THAT(refused.err, ::testing::StartsWith("trackfold-cli: no database: give --db FILE\n"));
    // Reading commands run on an empty table.
    EXPECT_EQ(Run({"stats"}, false).out.substr(0, 7), "rows 0\n");

    // From here on the settings name the database, and a run without --db can use it.
    WriteFileBytes(settings, "[Edit]\r\nDBFile=" + db + "\r\n");
    const auto added = Run({"-v", "add", dir.File("music/a.mp3")}, false);
    EXPECT_EQ(added.status, 0) << added.err;
    // With -v the command says that the database came from the settings and not from the command
    // line.
    EXPECT_THAT(added.err, HasSubstr("Using the database of the settings (DBFile): " + db));
    EXPECT_EQ(Run({"stats"}).out.substr(0, 7), "rows 1\n");  // saved into databasePath
    // Reading with --db and reading through the settings must give the same count, as both lead to
    // one file.
    EXPECT_EQ(Run({"stats"}, false).out.substr(0, 7), "rows 1\n");
}

// The counts of every format over an empty catalogue and one of three songs: the table's input
// row is never a row.
TEST_F(Answers, CountsAreOfSongRowsOnly) {
    struct Case {
        std::vector<std::string> args;
        std::string empty;  // the output on an empty catalogue
        std::string three;  // on three songs
    };
    // Each command runs once on the empty catalogue and once on the full one, and must succeed on
    // both. Without rows CSV still prints its header and JSON its brackets, while plain text
    // prints nothing. stats stands before the select commands, so its "selected 3" shows the rows
    // as add left them. Two artists for three songs, because two songs share one.
    const Case cases[] = {
        {{"stats"},
         "rows 0\nselected 0\ntotal 00:00:00\nselected-time 00:00:00\nartists 0\nalbums 0\n"
         "volumes 0\nformats\nsize 0 bytes in 0 files\n",
         "rows 3\nselected 3\ntotal 00:00:01\nselected-time 00:00:01\nartists 2\nalbums 2\n"
         "volumes 0\nformats mp3 3\nsize 25.5 kB in 3 files\n"},
        {{"list", "--columns", "songname"}, "", "Help\nSay \"hi\", again\nSOS\n"},
        {{"list", "--format", "csv", "--columns", "songname"},
         "songname\r\n",
         "songname\r\nHelp\r\n\"Say \"\"hi\"\", again\"\r\nSOS\r\n"},
        {{"list", "--format", "json", "--columns", "songname"},
         "[\n]\n",
         "[\n  {\"songname\": \"Help\"},\n  {\"songname\": \"Say \\\"hi\\\", again\"},\n"
         "  {\"songname\": \"SOS\"}\n]\n"},
        {{"select", "present"},
         "Of 0 files, 0 are valid.\nThose files are now selected.\n",
         "Of 3 files, 3 are valid.\nThose files are now selected.\n"},
        {{"-v", "select", "all"}, "", ""},
    };
    ASSERT_EQ(Run({"new"}).status, 0);  // an empty catalogue's file
    // The empty pass must come first, since the second one fills the same file.
    for (const bool filled : {false, true}) {
        if (filled) {
            ASSERT_EQ(Run({"add", dir.File("music")}).status, 0);
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::PrintToString(c.args) + (filled ? " three" : " empty"));
            const auto run = Run(c.args);
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_EQ(run.out, filled ? c.three : c.empty);
        }
        // The message goes to the error text, which is why the table above expects no output for
        // this command.
        EXPECT_THAT(Run({"-v", "select", "all"}).err,
                    HasSubstr((filled ? "3" : "0") + std::string(" rows selected!")));
    }
}

// A command that would empty or replace a table with rows asks first; without a terminal it
// needs --yes and otherwise changes nothing. Every command that removes rows says how many.
TEST_F(Answers, NothingIsReplacedWithoutAYes) {
    // Lists a single song, so a table replaced by this playlist can be told from one that was only
    // emptied.
    WriteFileBytes(dir.File("list.pls"),
                   "[playlist]\r\nFile1=" + dir.File("music/a.mp3") + "\r\nNumberOfEntries=1\r\n");
    // Starts from a deleted database, so there are three rows whatever ran before. A failing
    // ASSERT_EQ in here leaves only the lambda, not the test.
    const auto addThree = [&] {
        std::filesystem::remove(db);
        ASSERT_EQ(Run({"add", dir.File("music")}).status, 0);
    };
    // These two replace the whole table: new leaves it empty, and a PLS import leaves the
    // playlist's rows.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"new"}, {"import", dir.File("list.pls")}}) {
        SCOPED_TRACE(::testing::PrintToString(args));
        addThree();
        const std::string before = ReadFileBytes(db);
        const auto refused = Run(args);
        // Without a terminal and without --yes the command counts as wrongly called, hence 2; an
        // answer of No on a terminal gives 1.
        EXPECT_EQ(refused.status, 2);
        EXPECT_THAT(refused.err, HasSubstr("3 rows"));
        EXPECT_THAT(refused.err, HasSubstr(": give --yes to go on\n"));
        EXPECT_EQ(refused.out, "");
        EXPECT_EQ(ReadFileBytes(db), before);

        std::vector<std::string> yes = {"--yes"};
        yes.insert(yes.end(), args.begin(), args.end());
        const auto replaced = Run(yes);
        EXPECT_EQ(replaced.status, 0) << replaced.err;
        // Both commands report the old rows they removed. The row that the import brings in is not
        // mentioned here.
        EXPECT_EQ(replaced.out, "removed 3 rows\n");
        EXPECT_EQ(Run({"stats"}).out.substr(0, 7), args[0] == "new" ? "rows 0\n" : "rows 1\n");
    }
    // Nothing to lose, nothing to ask: an empty table, an M3U import that appends.
    EXPECT_EQ(Run({"--yes", "new"}).out, "removed 1 row\n");
    // The table was emptied just before, so the import needs no --yes and reports 0 rows removed.
    // It leaves one row.
    EXPECT_EQ(Run({"import", dir.File("list.pls")}).out, "removed 0 rows\n");
    WriteFileBytes(dir.File("list.m3u"), dir.File("music/b.mp3") + "\n");
    // An M3U import adds to that one row instead of replacing it, so it prints no removal line and
    // two rows remain.
    EXPECT_EQ(Run({"import", dir.File("list.m3u")}).out, "");
    EXPECT_EQ(Run({"stats"}).out.substr(0, 7), "rows 2\n");

    // The cases run in this order on one table. Deleting row 1 of three leaves two rows with
    // different artists, so dedupe finds nothing. With none selected delete-selected removes
    // nothing, and prune keeps both rows because their files exist. Selecting all then lets the
    // last command remove the remaining two.
    const struct {
        std::vector<std::string> args;
        std::string out;
    } removals[] = {
        {{"delete-row", "1"}, "removed 1 row\n"},
        {{"dedupe", "artist"}, "removed 0 rows\n"},
        {{"select", "none"}, ""},
        {{"delete-selected"}, "removed 0 rows\n"},
        {{"prune"}, "removed 0 rows\n"},
        {{"select", "all"}, ""},
        {{"delete-selected"}, "removed 2 rows\n"},
    };
    // The table still holds the two imported rows, so it is built anew.
    addThree();
    for (const auto& r : removals) {
        SCOPED_TRACE(::testing::PrintToString(r.args));
        const auto run = Run(r.args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, r.out);
    }
    EXPECT_EQ(Run({"new"}).out, "removed 0 rows\n");  // empty already: no question
}

// On a terminal the question is asked: No changes nothing, Yes goes on. The run is a child's, whose
// stdin is a terminal that already holds the answer.
TEST_F(Answers, OnATerminalTheAnswerDecides) {
    ASSERT_EQ(Run({"add", dir.File("music")}).status, 0);
    const std::string before = ReadFileBytes(db);
    // No has to come before Yes, because Yes empties the table that the first answer must leave
    // alone.
    for (const char* answer : {"n\n", "y\n"}) {
        SCOPED_TRACE(answer);
        const testing::ChildEnd end = testing::RunInChild([&] {
            const auto run = Run({"new"});
            const bool yes = answer[0] == 'y';
            // The question is written to the error text, which keeps the output free for the
            // result.
            const bool asked = run.err.find("remove its 3 rows? [y/N] ") != std::string::npos;
            const bool told = yes ? run.out == "removed 3 rows\n"
                                  : run.err.find("Nothing changed.\n") != std::string::npos;
            // The child can report only through its exit code: 0 when the question, the reply and
            // the status are all as expected. The command's own status is 0 after Yes and 1 after
            // No.
            return asked && told && run.status == (yes ? 0 : 1) ? 0 : 1;
        }, {.terminalAnswer = answer});
        EXPECT_EQ(end.exitCode, 0);
        if (answer[0] == 'n') {
            // Checked in the parent, since the file on disk is what the child leaves behind.
            EXPECT_EQ(ReadFileBytes(db), before);
        }
    }
    EXPECT_EQ(Run({"stats"}).out.substr(0, 7), "rows 0\n");
}

// A database or input file that cannot be what the command reads is named with the reason before
// anything is read or made; only a command that changes the table makes a missing database.
TEST_F(Answers, FilesThatCannotBeReadAreNamedWithTheReason) {
    // One letter short of songs.qtb, as a mistyped name would be; it must not turn into a new
    // database when the command only reads.
    const std::string missing = dir.File("sngs.qtb");
    const std::string folder = dir.File("music");
    // Opening a pipe that has no writer could block, so the answer must come from the file type
    // before any open.
    const std::string fifo = dir.File("pipe.qtb");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // The case that makes the missing database has to stay last, as the first three need it to be
    // absent. Directories and other special files, among them /dev/null, get different reasons.
    const struct {
        std::vector<std::string> args;
        int status;
        std::string err;  // exact; empty: anything
    } cases[] = {
        {{"--db", missing, "stats"}, 1, "File not found: " + missing + "\n"},
        {{"--db", missing, "list"}, 1, "File not found: " + missing + "\n"},
        {{"--db", missing, "export", dir.File("out.m3u")}, 1, "File not found: " + missing + "\n"},
        {{"--db", folder, "stats"}, 1, folder + ": is a directory\n"},
        {{"--db", folder, "select", "all"}, 1, folder + ": is a directory\n"},
        {{"--db", fifo, "stats"}, 1, fifo + ": not a regular file\n"},
        {{"--db", fifo, "select", "all"}, 1, fifo + ": not a regular file\n"},
        {{"--db", "/dev/null", "list"}, 1, "/dev/null: not a regular file\n"},
        {{"tag", "show", fifo}, 1, fifo + ": not a regular file\n"},
        {{"tag", "show", folder}, 1, folder + ": is a directory\n"},
        {{"memo", "show", fifo}, 1, fifo + ": not a regular file\n"},
        {{"import", folder}, 1, folder + ": is a directory\n"},
        // A changing command makes the database it is given.
        {{"--db", missing, "select", "all"}, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        // Run is not used here, because it would add its own --db in front of the one in each
        // case.
        std::vector<std::string> args = {"--settings", settings};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto run = testing::RunCliCapturing(args);
        EXPECT_EQ(run.status, c.status);
        if (!c.err.empty()) {
            EXPECT_EQ(run.err, c.err);
        }
        EXPECT_EQ(run.out, "");
        // The export must notice the missing database before it creates its output file.
        EXPECT_FALSE(std::filesystem::exists(dir.File("out.m3u")));
    }
    // Made by the last case, the only one that changes a table and names a path where nothing
    // exists yet.
    EXPECT_TRUE(std::filesystem::is_regular_file(missing));
    // The new file has to be a readable database with no rows, not just an empty file left behind.
    EXPECT_EQ(Run({"--db", missing, "stats"}, false).out.substr(0, 7), "rows 0\n");
}

}  // namespace
}  // namespace trackfold
