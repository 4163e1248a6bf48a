/*
 * Runs the command line's add, import and list in this process, and checks the exit status, the
 * printed counts and the database that is left behind. The fixture gives each test a temporary
 * directory, and Invoke points every run at the same settings and database file there. Runs within
 * a test therefore build on the rows that earlier ones saved, and their order matters. Tests that
 * look at the error text call RunCli themselves, and the one about permissions does so in a child
 * process.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <iostream>
#include <sstream>

#include "childprocess.h"
#include "cliapp.h"
#include "songfiles.h"
#include "tempdir.h"

namespace trackfold {
namespace {

using testing::TempDir;
using testing::WriteFileBytes;
using testing::WriteSong;

// Holds no error text: Invoke collects it and lets it go.
struct CliResult {
    int status;
    std::string out;
};

class AddCliTest : public ::testing::Test {
  protected:
    CliResult Invoke(std::vector<std::string> args) {
        // The shared options go in front, so args begins with the command.
        std::vector<std::string> all = {"--settings", dir.File("TRKFOLD.INI"), "--db",
                                        dir.File("db.qtb")};
        all.insert(all.end(), args.begin(), args.end());
        std::ostringstream out, err;
        const int status = cli::RunCli(all, out, err);
        return {status, out.str()};
    }
    TempDir dir;
};

TEST_F(AddCliTest, AddPrintsTheRowsGainedAndSavesThem) {
    std::filesystem::create_directory(dir.File("music"));
    WriteSong(dir.File("music/Abba - One.mp3"));
    WriteSong(dir.File("music/Abba - Two.mp3"));
    WriteSong(dir.File("single.mp3"));
    WriteFileBytes(dir.File("list.m3u"), dir.File("single.mp3") + "\r\n");

    // The runs share one database. The first adds two songs from the directory and one named
    // directly; the second fails as a whole over one missing file, although its playlist is good;
    // the third adds single.mp3 again, since a song already in the table gets another row. Status
    // 1 stands for a file that is missing, 2 for missing arguments.
    const struct {
        std::vector<std::string> args;
        int status;
        std::string out;
    } runs[] = {
        {{"add", "--drive", "CD1", dir.File("music"), dir.File("single.mp3")},
         0,
         "added 3, skipped 0\n"},
        {{"add", dir.File("list.m3u"), dir.File("nothing.mp3")}, 1, ""},  // adds nothing
        {{"add", dir.File("list.m3u")}, 0, "added 1, skipped 0\n"},
        {{"add"}, 2, ""},
        {{"add", "--drive"}, 2, ""},
    };
    for (const auto& run : runs) {
        const CliResult got = Invoke(run.args);
        EXPECT_EQ(got.status, run.status) << run.args.size();
        EXPECT_EQ(got.out, run.out);
    }
    const CliResult list = Invoke({"list"});
    std::istringstream lines(list.out);
    int withDrive = 0, rows = 0;
    for (std::string line; std::getline(lines, line);) {
        // Counts only lines that name a song file.
        if (line.find(".mp3") == std::string::npos) continue;
        ++rows;
        // The tabs on both sides make this match a whole column, so CD1 inside a path would not
        // count.
        withDrive += line.find("\tCD1\t") != std::string::npos;
    }
    // Three rows from the first run and one from the third. Only the first run gave a drive, so
    // one row lacks it.
    EXPECT_EQ(rows, 4);
    EXPECT_EQ(withDrive, 3);
}

// The files a database keeps beside itself while it is written are no songs the user has.
TEST_F(AddCliTest, TheDatabasesOwnSideFilesAreNotCountedAsSkipped) {
    WriteSong(dir.File("a.mp3"));
    // The side files belong to a database called other, not to the db.qtb in use, and one has its
    // extension in capitals. Both must be passed over without a count.
    WriteFileBytes(dir.File("other.QTB.journal"), "");
    WriteFileBytes(dir.File("other.qtb.volumes"), "# trackfold volumes 1\n");
    EXPECT_EQ(Invoke({"add", dir.path().string()}).out, "added 1, skipped 0\n");
}

TEST_F(AddCliTest, ImportFindsRelativeEntriesBesideThePlaylist) {
    WriteSong(dir.File("Abba - One.mp3"));
    WriteFileBytes(dir.File("list.m3u"), "Abba - One.mp3\r\n");
    ASSERT_EQ(Invoke({"import", dir.File("list.m3u")}).status, 0);
    // The playlist holds a bare file name, yet the saved row must show the full path in the
    // playlist's directory, whatever the working directory is.
    EXPECT_NE(Invoke({"list"}).out.find(dir.File("Abba - One.mp3")), std::string::npos);
}

// A damaged database in a walked directory is skipped with its name and the rest is saved; an
// import of a playlist that cannot be read fails and leaves the database file as it was.
TEST_F(AddCliTest, DamagedDatabaseIsSkippedAndUnreadablePlaylistFails) {
    std::filesystem::create_directory(dir.File("music"));
    WriteSong(dir.File("music/Abba - One.mp3"));
    WriteFileBytes(dir.File("music/broken.qtb"), "QTBDB" + std::string(261, ' ') + "\xFF\x00");
    std::vector<std::string> args = {
        "--settings", dir.File("TRKFOLD.INI"), "--db", dir.File("db.qtb"),
        "--set",      "File/AutoReadQTB=1",    "add",  dir.File("music")};
    std::ostringstream out, err;
    EXPECT_EQ(cli::RunCli(args, out, err), 0);
    // The damaged database is named in the error text but is not part of the skipped count, and
    // the status stays 0.
    EXPECT_EQ(out.str(), "added 1, skipped 0\n");
    EXPECT_NE(err.str().find(dir.File("music/broken.qtb")), std::string::npos) << err.str();
    // These bytes are the reference for the failing imports below.
    const std::string saved = testing::ReadFileBytes(dir.File("db.qtb"));
    EXPECT_NE(saved.find("Abba - One.mp3"), std::string::npos);

    // Neither file exists. Both extensions are tried so that each playlist format is seen to fail
    // without touching the database.
    for (const char* name : {"typo.pls", "typo.m3u"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Invoke({"import", dir.File(name)}).status, 1);
        EXPECT_EQ(testing::ReadFileBytes(dir.File("db.qtb")), saved);
    }
}

// Every file add cannot take counts in its count line, and -v names each with the reason. A
// directory that may not be read needs a user whom permissions bind: the run is nobody's.
TEST_F(AddCliTest, EveryFileAddCannotTakeIsCountedAndNamed) {
    namespace fs = std::filesystem;
    fs::create_directories(dir.File("music/closed"));
    WriteSong(dir.File("music/a.mp3"));
    WriteSong(dir.File("music/closed/b.mp3"));
    WriteFileBytes(dir.File("music/notes.txt"), "no song");
    // A named pipe with a song's extension: opening one to read can wait forever for a writer, so
    // it has to be refused by its file type.
    ASSERT_EQ(::mkfifo(dir.File("music/pipe.mp3").c_str(), 0644), 0);
    // A name of 5000 characters is beyond what the file system accepts, so the entry fails with a
    // system error other than "not found".
    const std::string tooLong = dir.File(std::string(5000, 'x') + ".mp3");
    WriteFileBytes(dir.File("list.m3u"), tooLong + "\r\n");
    // The child runs as another user and has to create the database in this directory.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
    // Comes last, because b.mp3 had to be written into the directory while it was still open.
    ASSERT_EQ(::chmod(dir.File("music/closed").c_str(), 0), 0);

    // One line for each of the four skipped entries. The closed directory counts once, as b.mp3
    // inside it cannot be seen; a.mp3 is the one song added.
    const std::vector<std::string> told = {
        "skipped " + dir.File("music/closed") + ": unreadable directory: Permission denied\n",
        "skipped " + dir.File("music/notes.txt") + ": not a song file\n",
        "skipped " + dir.File("music/pipe.mp3") + ": not a regular file\n",
        "skipped " + tooLong + ": unreadable: File name too long\n",
    };
    const testing::ChildEnd end = testing::RunInChild(
        [&] {
            std::ostringstream out, err;
            const int status = cli::RunCli(
                {"--settings", dir.File("TRKFOLD.INI"), "--db", dir.File("db.qtb"), "--set",
                 "File/AutoReadM3U=1", "-v", "add", dir.File("music"), dir.File("list.m3u")},
                out, err);
            // The child hands back only an exit code, so the checks are gathered into one value
            // and the texts are printed when it is false.
            bool all = status == 0 && out.str() == "added 1, skipped 4\n";
            for (const std::string& line : told)
                all = all && err.str().find(line) != std::string::npos;
            if (!all) std::cerr << status << "\n" << out.str() << err.str();
            return all ? 0 : 1;
        },
        {.unprivileged = true});
    ::chmod(dir.File("music/closed").c_str(), 0755);
    EXPECT_EQ(end.exitCode, 0);
}

}  // namespace
}  // namespace trackfold
