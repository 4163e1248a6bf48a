#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cliapp.h"
#include "clirun.h"
#include "database/databasefile.h"
#include "database/rowprimitives.h"
#include "recordingui.h"
#include "tempdir.h"

namespace trackfold {
namespace {

using testing::CliRun;

namespace fs = std::filesystem;
using namespace std::string_literals;
using testing::ReadFileBytes;
using testing::RecordingUi;
using testing::TempDir;
using testing::WriteFileBytes;

struct MaintenanceCli : ::testing::Test {
    TempDir dir;
    std::string db = dir.File("songs.qtb");

    CliRun Run(std::vector<std::string> args) {
        args.insert(args.begin(),
                    {"--settings", dir.File("none.ini"), "--sort", "none", "--db", db});
        return testing::RunCliCapturing(args);
    }
    // The flag byte of each row, from the saved database.
    std::vector<int> Flags() {
        Workspace ws;
        ws.SortColumn = kSortNone;
        RecordingUi ui;
        EXPECT_TRUE(LoadDatabase(ws, ui, db, true));
        std::vector<int> flags;
        for (int r = 1; r <= ws.table.LastRow(); ++r) flags.push_back(ws.table.Flag(r));
        return flags;
    }
    // Rows A (tagged file), B (missing file), both with stale bits, and the empty row.
    void MakeDatabase() {
        WriteFileBytes(dir.File("a.mp3"),
                       "\xFF\xFB\x90\x64"s + std::string(600, 'x') + "TAG" + std::string(125, 't'));
        Workspace ws;
        RecordingUi ui;
        RowCells a, b;
        a[kArtist] = "A";
        a[kPath] = dir.File("a.mp3");
        b[kArtist] = "B";
        b[kPath] = dir.File("b.mp3");
        PutRow(ws, ui, 1, a, false, false, false, false);
        PutRow(ws, ui, 2, b, true, true, false, false);
        ASSERT_TRUE(SaveDatabase(ws, ui, db));
    }
};

TEST_F(MaintenanceCli, RefreshSelectPresentPruneAndCopy) {
    MakeDatabase();
    EXPECT_EQ(Run({"refresh", "--selected"}).status, 0);
    EXPECT_EQ(Flags(), (std::vector<int>{0, kSelected, 0}));  // only B was looked at

    EXPECT_EQ(Run({"refresh"}).status, 0);
    EXPECT_EQ(Flags(), (std::vector<int>{kPresent | kHasTag, kSelected, 0}));

    const CliRun presence = Run({"select", "present"});
    EXPECT_EQ(presence.status, 0);
    EXPECT_EQ(presence.out, "Of 2 files, 1 are valid.\nThose files are now selected.\n");
    EXPECT_EQ(Flags(), (std::vector<int>{kPresent | kSelected | kHasTag, 0, 0}));

    fs::create_directory(dir.File("copies"));
    const std::string before = ReadFileBytes(db);
    const CliRun copied = Run({"copy-selected", dir.File("copies")});
    EXPECT_EQ(copied.status, 0) << copied.err;
    EXPECT_EQ(ReadFileBytes(dir.File("copies/a.mp3")), ReadFileBytes(dir.File("a.mp3")));
    EXPECT_EQ(ReadFileBytes(db), before);  // never saved

    const CliRun failed = Run({"copy-selected", dir.File("missing-dir")});
    EXPECT_EQ(failed.status, 1);
    EXPECT_NE(failed.err.find("ERROR CREATING DESTINATION: " + dir.File("missing-dir/a.mp3")),
              std::string::npos)
        << failed.err;

    EXPECT_EQ(Run({"prune"}).status, 0);
    EXPECT_EQ(Flags(), (std::vector<int>{kPresent | kSelected | kHasTag, 0}));  // and the input row
    EXPECT_EQ(Run({"refresh", "extra"}).status, 2);
}

// refresh --tags: the rows' texts come from their files' tags again; a missing file only loses
// its present bit.
TEST_F(MaintenanceCli, RefreshTagsReadsTheTextsAgain) {
    MakeDatabase();
    const CliRun reread = Run({"refresh", "--tags"});
    EXPECT_EQ(reread.status, 0) << reread.err;
    EXPECT_EQ(reread.out, "re-read 2 rows, 2 changed\n");
    Workspace ws;
    ws.SortColumn = kSortNone;
    RecordingUi ui;
    ASSERT_TRUE(LoadDatabase(ws, ui, db, true));
    EXPECT_EQ(ws.table.Cell(1, kArtist), std::string(30, 't'));
    EXPECT_EQ(ws.table.Cell(2, kArtist), "B");
    EXPECT_EQ(Flags(), (std::vector<int>{kPresent | kHasTag, kSelected, 0}));
}

}  // namespace
}  // namespace trackfold
