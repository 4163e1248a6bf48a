/*
 * Checks the export command on a database of two rows that is built in memory and saved directly,
 * with no song files written for them. The fixture makes the database anew for each test, and Run
 * puts the same global options before the export arguments. The playlists written are compared
 * byte for byte.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cliapp.h"
#include "database/databasefile.h"
#include "database/rowprimitives.h"
#include "recordingui.h"
#include "tempdir.h"

namespace trackfold {
namespace {

using testing::ReadFileBytes;
using testing::RecordingUi;
using testing::TempDir;

struct ExportCli : ::testing::Test {
    TempDir dir;
    // Initialised from dir, so dir has to be declared before it.
    std::string db = dir.File("songs.qtb");

    // Row 2 alone gets the second flag, and it is the row that --which selected exports below. A
    // failed save is reported with EXPECT because ASSERT cannot be used in a constructor.
    ExportCli() {
        Workspace ws;
        RecordingUi ui;
        RowCells a, b;
        a[kArtist] = "A";
        a[kPath] = "/music/a.mp3";
        b[kArtist] = "B";
        b[kPath] = "/music/b.mp3";
        PutRow(ws, ui, 1, a, true, false, false, false);
        PutRow(ws, ui, 2, b, true, true, false, false);
        EXPECT_TRUE(SaveDatabase(ws, ui, db));
    }
    std::pair<int, std::string> Run(std::vector<std::string> args) {
        args.insert(args.begin(),
                    {"--settings", dir.File("none.ini"), "--set", "Export/UseAbsolutePath=0",
                     "--sort", "none", "--db", db, "export"});
        std::ostringstream out, err;
        const int status = cli::RunCli(args, out, err);
        return {status, err.str()};
    }
};

TEST_F(ExportCli, WhichOverridesTheSettingAndTheDatabaseIsNeverSaved) {
    const std::string before = ReadFileBytes(db);
    struct Case {
        std::vector<std::string> which;
        const char* bytes;
    };
    const Case cases[] = {
        {{}, "/music/a.mp3\r\n/music/b.mp3\r\n"},
        {{"--which", "all"}, "/music/a.mp3\r\n/music/b.mp3\r\n"},
        {{"--which", "selected"}, "/music/b.mp3\r\n"},
        {{"--which", "unselected"}, "/music/a.mp3\r\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {dir.File("out.m3u")};
        args.insert(args.end(), c.which.begin(), c.which.end());
        EXPECT_EQ(Run(args).first, 0);
        // All cases write the same file, so a short list after a long one also shows that the old
        // content is replaced.
        EXPECT_EQ(ReadFileBytes(dir.File("out.m3u")), c.bytes);
    }
    EXPECT_EQ(Run({"--which", "selected", dir.File("out.pls")}).first, 0);
    EXPECT_EQ(ReadFileBytes(dir.File("out.pls")),
              "[playlist]\r\nFile1=/music/b.mp3\r\nNumberOfEntries=1\r\n");
    EXPECT_EQ(ReadFileBytes(db), before);
}

// A file that cannot be created ends with 1. An unknown file ending, an unknown --which value or
// no file at all ends with 2.
TEST_F(ExportCli, RefusalsAndMistakes) {
    const auto [status, err] = Run({dir.File("no/such/dir/out.txt")});
    EXPECT_EQ(status, 1);
    EXPECT_NE(err.find("Cannot create file " + dir.File("no/such/dir/out.txt")), std::string::npos)
        << err;
    EXPECT_EQ(Run({dir.File("out.doc")}).first, 2);
    EXPECT_EQ(Run({dir.File("out.m3u"), "--which", "some"}).first, 2);
    EXPECT_EQ(Run({}).first, 2);
}

}  // namespace
}  // namespace trackfold
