/*
 * Runs trackfold-cli commands against a small song database and checks exit status, printed text
 * and the bytes left on disk. Each fixture test writes songs.qtb itself, by hand in MakeDatabase
 * or through RenderQtb, and then calls Invoke, which puts the test's own settings and database
 * paths ahead of the arguments. Calls within one test share state through those files alone, so a
 * later listing shows what an earlier command saved. The last test starts the built program
 * through a shell instead.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "cliapp.h"
#include "clirun.h"
#include "database/qtbformat.h"
#include "database/timecell.h"
#include "tempdir.h"

namespace trackfold {
namespace {

using testing::CliRun;

using testing::ReadFileBytes;
using testing::TempDir;

class Cli : public ::testing::Test {
  protected:
    // Runs with a settings file of the test's own and, when given, the database `db`.
    CliRun Invoke(std::vector<std::string> args, bool withDb = true) {
        // These options come first so that args may itself begin with further global options, such
        // as --sort or --set, ahead of the command word.
        std::vector<std::string> all = {"--settings", dir.File("TRKFOLD.INI")};
        if (withDb) all.insert(all.end(), {"--db", db});
        all.insert(all.end(), args.begin(), args.end());
        return testing::RunCliCapturing(all);
    }

    // A database of three rows made through the CLI's own commands would need adding; write one
    // directly instead: two named rows and the empty row, Time of the first 3:25.
    void MakeDatabase() {
        // The header comes to 261 bytes: five letters, 255 spaces and 0x1A. The row count has to
        // follow directly.
        std::string bytes = "QTBDB";
        bytes += std::string(255, ' ');
        bytes += '\x1A';
        // Lowest byte first, whatever the machine's own order: 3 becomes 03 00 00 00.
        auto int32 = [&](std::int32_t v) {
            for (int i = 0; i < 4; ++i) bytes += static_cast<char>((v >> (8 * i)) & 0xFF);
        };
        // The length counts the closing zero byte, so "Abba" is stored with length 5.
        auto text = [&](int id, const std::string& t) {
            bytes += static_cast<char>(id);
            int32(static_cast<std::int32_t>(t.size() + 1));
            bytes += t;
            bytes += '\0';
        };
        auto flag = [&](int f) {
            bytes += '\x08';
            int32(1);
            bytes += static_cast<char>(f);
        };
        // The count includes the empty last row. Each of the three rows below then opens with
        // 0xFF, followed by only the fields it has.
        int32(3);
        bytes += '\x01';
        bytes += '\xFF';
        text(0, "Beatles");
        text(1, "Help\tme");
        text(7, "/m/help.mp3");
        // 192 sets the two bits that the JSON listing reports as present and selected.
        flag(128 + 64);
        bytes += '\x09';
        int32(4);
        // 205000 milliseconds are 3 * 60000 + 25 * 1000, that is 3:25.
        bytes += MakeTimeCell(205000);
        bytes += '\xFF';
        text(0, "Abba");
        text(1, "SOS");
        flag(128);
        bytes += '\xFF';
        flag(0);
        testing::WriteFileBytes(db, bytes);
    }

    TempDir dir;
    // Built from dir, so dir must stay declared above it: members are initialised in order of
    // declaration.
    std::string db = dir.File("songs.qtb");
};

TEST_F(Cli, ListsRowsAsTsvAndJson) {
    MakeDatabase();
    CliRun tsv = Invoke({"list"});
    EXPECT_EQ(tsv.status, 0) << tsv.err;
    // Beatles is first in the file, yet Abba is listed first, because no --sort none is given. The
    // tab inside the title comes out as a backslash and a t, so a cell cannot add a column.
    EXPECT_EQ(tsv.out,
              "Abba\tSOS\t\t\t\t\t\t\t\t128\n"
              "Beatles\tHelp\\tme\t\t\t\t\t\t/m/help.mp3\t205000\t192\n");
    CliRun json = Invoke({"list", "--format", "json"});
    EXPECT_EQ(json.status, 0);
    EXPECT_NE(json.out.find("\"songname\": \"Help\\u0009me\""), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"time_ms\": 205000, \"flags\": 192, \"present\": true, "
                            "\"selected\": true, \"memo\": false, \"tag\": false"),
              std::string::npos);
    // Abba has no time field, which must read as null and not as 0.
    EXPECT_NE(json.out.find("\"time_ms\": null"), std::string::npos);
}

// A listing longer than the pieces it is written in: every row once, in order, escapes intact.
TEST_F(Cli, LongListingKeepsEveryRow) {
    SongTable table;
    const int rows = 3000;
    table.ResizeDataRows(rows);
    for (int r = 1; r <= rows; ++r) {
        table.SetCell(r, kArtist, "Artist " + std::to_string(r) + std::string(40, 'a'));
        // Odd rows need their backslash doubled; even rows hold a line break that would split the
        // row in two if it were written raw.
        table.SetCell(r, kComment, r % 2 ? "back\\slash" : "two\r\nlines");
    }
    testing::WriteFileBytes(db, RenderQtb(table));
    // Without sorting, output line r belongs to row r, which the loop below relies on.
    CliRun tsv = Invoke({"--sort", "none", "list"});
    ASSERT_EQ(tsv.status, 0) << tsv.err;
    std::istringstream lines(tsv.out);
    std::string line;
    int r = 0;
    while (std::getline(lines, line)) {
        ++r;
        // Stops at the first wrong line, since one lost or repeated row would shift all that
        // follow.
        ASSERT_EQ(line, "Artist " + std::to_string(r) + std::string(40, 'a') + "\t\t\t\t\t\t" +
                            (r % 2 ? "back\\\\slash" : "two\\r\\nlines") + "\t\t\t0")
            << "row " << r;
    }
    // Catches a listing cut short at a row boundary, which the loop alone would accept.
    EXPECT_EQ(r, rows);
}

// Rows longer than the buffer a listing is gathered in, plain or needing escapes or conversion,
// between short ones.
TEST_F(Cli, RowsLongerThanTheOutputBufferStayWhole) {
    const std::string big(200'000, 'a');
    // The same cells differ by format: a tab is escaped in TSV but kept in CSV, a lone comma is
    // quoted in CSV only, and the Windows-1252 byte E9 becomes the UTF-8 pair C3 A9 in both.
    const std::vector<std::string> cells = {"short", big, big + "\t" + big, big + "\xE9", ","};
    const std::vector<std::string> tsv = {"short", big, big + "\\t" + big, big + "\xC3\xA9", ","};
    const std::vector<std::string> csv = {"short", big, big + "\t" + big, big + "\xC3\xA9",
                                          "\",\""};
    SongTable table;
    table.ResizeDataRows(static_cast<int>(cells.size()));
    for (std::size_t i = 0; i < cells.size(); ++i)
        table.SetCell(static_cast<int>(i) + 1, kComment, cells[i]);
    testing::WriteFileBytes(db, RenderQtb(table));
    std::string wantTsv, wantCsv = "comment,flags\r\n";
    for (std::size_t i = 0; i < cells.size(); ++i) {
        wantTsv += tsv[i] + "\t0\n";
        wantCsv += csv[i] + ",0\r\n";
    }
    for (const auto& [format, want] : {std::pair{"tsv", wantTsv}, {"csv", wantCsv}}) {
        const CliRun listed =
            Invoke({"--sort", "none", "list", "--format", format, "--columns", "comment,flags"});
        // Not EXPECT_EQ: a difference would print megabytes.
        EXPECT_TRUE(listed.out == want)
            << format << ": " << listed.out.size() << " bytes, not " << want.size();
    }
}

// A listing puts Abba ahead of Beatles, so saving that order back would show in the bytes.
TEST_F(Cli, ReadOnlyCommandsNeverSave) {
    MakeDatabase();
    const std::string before = ReadFileBytes(db);
    for (auto args : {std::vector<std::string>{"list"}, {"stats"}, {"find", "Ab"}})
        EXPECT_EQ(Invoke(args).status, 0);
    EXPECT_EQ(ReadFileBytes(db), before);
}

TEST_F(Cli, ChangingCommandsSaveTheTable) {
    MakeDatabase();
    EXPECT_EQ(Invoke({"select", "all"}).status, 0);
    // The four lines make exactly 56 characters; whatever stats prints after them is not compared.
    EXPECT_EQ(Invoke({"stats"}).out.substr(0, 56),
              "rows 2\nselected 2\ntotal 00:03:25\nselected-time 00:03:25\n");
    EXPECT_EQ(Invoke({"delete-selected"}).status, 0);
    EXPECT_EQ(Invoke({"stats"}).out.substr(0, 56),
              "rows 0\nselected 0\ntotal 00:00:00\nselected-time 00:00:00\n");
}

TEST_F(Cli, SortAndFind) {
    MakeDatabase();
    // find prints a row number in the order in force: by artist Beatles is row 2 behind Abba, by
    // songname SOS is row 2 behind Help.
    EXPECT_EQ(Invoke({"find", "Be"}).out, "2\n");
    EXPECT_EQ(Invoke({"sort", "songname"}).status, 0);
    EXPECT_EQ(Invoke({"--sort", "songname", "find", "SOS"}).out, "2\n");
    // list leaves the input row out.
    CliRun list = Invoke({"--sort", "none", "list", "--columns", "songname"});
    EXPECT_EQ(list.out, "Help\\tme\nSOS\n");
}

// Status 2 stands for a command line that is refused, including a row number past the table's end;
// 1 stands for a command that fails while being carried out, such as a time of abc.
TEST_F(Cli, ExitCodes) {
    MakeDatabase();
    struct Case {
        std::vector<std::string> args;
        int status;
    } cases[] = {
        {{"stats"}, 0},
        {{}, 2},
        {{"no-such-command"}, 2},
        {{"--sort", "length", "stats"}, 2},
        {{"delete-row", "9"}, 2},
        {{"list", "--format", "xml"}, 2},
        {{"equalize", "time", "abc"}, 1},
        {{"--set", "Edit", "stats"}, 2},
    };
    for (const Case& c : cases) {
        CliRun run = Invoke(c.args);
        EXPECT_EQ(run.status, c.status) << ::testing::PrintToString(c.args) << run.err;
    }
    testing::WriteFileBytes(db, "not a database");
    // select all normally saves the table, so it would overwrite the file if the failed load were
    // ignored.
    CliRun damaged = Invoke({"select", "all"});
    EXPECT_EQ(damaged.status, 1);
    EXPECT_EQ(damaged.err, "Invalid file format...\n");
    EXPECT_EQ(ReadFileBytes(db), "not a database");  // never saved over
}

TEST_F(Cli, SettingsOverridesApplyToThisRunOnly) {
    MakeDatabase();
    // With the override the year is cut to four characters, 19999 to 1999. The listing after it
    // runs without the override and reads the saved cell.
    CliRun run = Invoke({"--set", "Edit/RestrictToID3=1", "equalize", "year", "19999"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(Invoke({"list"}).out.find("\t1999\t"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir.File("TRKFOLD.INI")));
}

TEST(CliBinary, PrintsHelpAndUsage) {
    const std::string cli = TRACKFOLD_CLI_PATH;
    EXPECT_EQ(std::system((cli + " --help >/dev/null").c_str()), 0);
    // std::system gives a wait status, from which WEXITSTATUS takes the exit code; a plain exit
    // with 0 needs no unpacking.
    EXPECT_EQ(WEXITSTATUS(std::system((cli + " frobnicate 2>/dev/null").c_str())), 2);
}

}  // namespace
}  // namespace trackfold
