/*
 * Adds files and folders to a workspace the way a drop does, then reads back the path cells of the
 * rows made. The fixture's temporary directory is also the workspace's current directory, so a
 * relative name such as "album" resolves inside it.
 */
#include "collect/droppedpaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "recordingui.h"
#include "songfiles.h"
#include "tempdir.h"

namespace trackfold {
namespace {

using testing::RecordingUi;
using testing::TempDir;
using testing::WriteSong;

class DroppedPathsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        decoder.Load();
        ws.currentDirectory = dir.path().string();
        std::filesystem::create_directories(dir.File("album/disc2"));
    }
    std::vector<std::string> Paths() const {
        std::vector<std::string> paths;
        for (int r = 1; r <= ws.table.LastRow(); ++r)
            if (!ws.table.Cell(r, kPath).empty()) paths.emplace_back(ws.table.Cell(r, kPath));
        // Sorted so that the tests do not depend on the order in which folders are walked.
        std::sort(paths.begin(), paths.end());
        return paths;
    }

    TempDir dir;
    Workspace ws;
    RecordingUi ui;
    Decoder decoder;
};

TEST_F(DroppedPathsTest, FoldersAndFilesAreAddedOnceEach) {
    const std::string first = WriteSong(dir.File("album/01.mp3"));
    const std::string second = WriteSong(dir.File("album/disc2/02.mp3"));
    const std::string loose = WriteSong(dir.File("loose.mp3"));
    // A folder, a file inside it, the same folder by a relative name, and a file beside it.
    const int added = AddDroppedPaths(ws, ui, decoder, {dir.File("album"), first, "album", loose});
    // The four arguments reach the songs six times in all: two through each spelling of the
    // folder, and one each for the files named. Three rows must come of it.
    EXPECT_EQ(added, 3);
    EXPECT_EQ(Paths(), (std::vector<std::string>{first, second, loose}));
    EXPECT_EQ(ui.statuses.back(), "Done");
}

TEST_F(DroppedPathsTest, NothingStartsWhileAnotherCommandRuns) {
    WriteSong(dir.File("album/01.mp3"));
    ws.commandRunning = true;
    EXPECT_EQ(AddDroppedPaths(ws, ui, decoder, {dir.File("album")}), 0);
    EXPECT_TRUE(Paths().empty());
}

}  // namespace
}  // namespace trackfold
