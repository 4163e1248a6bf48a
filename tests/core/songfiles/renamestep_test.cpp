/*
 * Runs a rename of three files and then takes it back and repeats it through the workspace's undo
 * list. The fixture writes files whose content is their number, so reading a file shows which one
 * it was, whatever its name is now. The tests compare disk and path cells after each move,
 * including when a name is taken or a file is gone halfway. The rule kept throughout is that a
 * row's path cell names the place where its file really is, even after an undo or redo that
 * stopped early.
 */
#include "songfiles/renamestep.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "recordingui.h"
#include "songfiles/filenames.h"
#include "tempdir.h"

namespace trackfold {
namespace {

using testing::ReadFileBytes;
using testing::RecordingUi;
using testing::TempDir;
using testing::WriteFileBytes;

class RenameUndoTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ws.settings.renameToArtistSongname = false;
        // The parts are joined in order and "Songname" is replaced by the cell, so the row with
        // "song1" gets "song1.mp3".
        ws.settings.fileNamePattern = {"", "Songname", "", "", "", "", ".mp3"};
        ws.currentDirectory = dir.path().string();
        // The journal is made beside the database under its name plus ".journal", so the path must
        // lie in the temporary folder.
        ws.settings.databasePath = dir.File("db.qtb");
        for (const char* name : {"1", "2", "3"}) {
            WriteFileBytes(dir.File(std::string(name) + ".mp3"), name);
            SongRow row;
            row.cells[kSongname] = std::string("song") + name;
            row.cells[kPath] = dir.File(std::string(name) + ".mp3");
            // The first song fills the blank row 1 and the others are appended, so row n belongs
            // to file n.
            if (ws.table.Cell(1, kPath).empty())
                ws.table.SetRow(1, row);
            else
                ws.table.Append(row);
        }
    }
    bool Exists(const std::string& name) const { return std::filesystem::exists(dir.File(name)); }
    std::string PathCell(int row) const { return std::string(ws.table.Cell(row, kPath)); }

    TempDir dir;
    Workspace ws;
    RecordingUi ui;
};

TEST_F(RenameUndoTest, UndoAndRedoRenameTheFilesAndTheirCells) {
    ASSERT_EQ(RenameAllFiles(ws, ui).renamed, 3);
    EXPECT_EQ(ws.undo.UndoDescription(), "rename of 3 files");
    // Cleared so that the check after the undo proves that Undo itself marks the table as changed.
    ws.Modified = false;

    ASSERT_TRUE(ws.undo.Undo(ws));
    for (int row = 1; row <= 3; ++row) {
        const std::string name = std::to_string(row) + ".mp3";
        EXPECT_TRUE(Exists(name));
        // The content proves that each file got its own old name back, not that of a neighbour.
        EXPECT_EQ(ReadFileBytes(dir.File(name)), std::to_string(row));
        EXPECT_EQ(PathCell(row), dir.File(name));
    }
    EXPECT_TRUE(ws.Modified);

    ASSERT_TRUE(ws.undo.Redo(ws));
    for (int row = 1; row <= 3; ++row) {
        EXPECT_FALSE(Exists(std::to_string(row) + ".mp3"));
        EXPECT_EQ(PathCell(row), dir.File("song" + std::to_string(row) + ".mp3"));
    }
    // Every rename either way went through the journal first.
    EXPECT_TRUE(Exists("db.qtb.journal"));
}

TEST_F(RenameUndoTest, ANameTakenMeanwhileStopsTheUndoWithFilesAndRowsInStep) {
    ASSERT_EQ(RenameAllFiles(ws, ui).renamed, 3);
    // Takes the old name of the second file, so the undo gets through file 3 and stops at file 2.
    WriteFileBytes(dir.File("2.mp3"), "someone else's");

    // The last rename is taken back first; the second finds its old name taken.
    const Result<void> stopped = ws.undo.Undo(ws);
    ASSERT_FALSE(stopped);
    EXPECT_EQ(stopped.failure().text, "Not undone: " + dir.File("2.mp3") + " exists");
    EXPECT_EQ(ReadFileBytes(dir.File("2.mp3")), "someone else's");
    EXPECT_EQ(ReadFileBytes(dir.File("song2.mp3")), "2");
    EXPECT_EQ(PathCell(3), dir.File("3.mp3"));
    EXPECT_TRUE(Exists("3.mp3"));
    // Rows 2 and 1 still show the new names, because their files were not moved back.
    EXPECT_EQ(PathCell(2), dir.File("song2.mp3"));
    EXPECT_EQ(PathCell(1), dir.File("song1.mp3"));

    // What is left can be taken back once the name is free.
    EXPECT_EQ(ws.undo.UndoDescription(), "rename of 2 files");
    std::filesystem::remove(dir.File("2.mp3"));
    ASSERT_TRUE(ws.undo.Undo(ws));
    EXPECT_EQ(ReadFileBytes(dir.File("2.mp3")), "2");
    EXPECT_EQ(ReadFileBytes(dir.File("1.mp3")), "1");
    EXPECT_EQ(PathCell(2), dir.File("2.mp3"));
    EXPECT_EQ(PathCell(1), dir.File("1.mp3"));
    // The rest of the step is used up once both remaining files are back.
    EXPECT_FALSE(ws.undo.CanUndo());
}

TEST_F(RenameUndoTest, ANameTakenBeforeRedoStopsItTheSameWay) {
    ASSERT_EQ(RenameAllFiles(ws, ui).renamed, 3);
    ASSERT_TRUE(ws.undo.Undo(ws));
    WriteFileBytes(dir.File("song1.mp3"), "taken");
    const Result<void> stopped = ws.undo.Redo(ws);
    ASSERT_FALSE(stopped);
    EXPECT_EQ(stopped.failure().text, "Not redone: " + dir.File("song1.mp3") + " exists");
    // The redo stopped at row 1, so its cell and its file both keep the old name.
    EXPECT_EQ(PathCell(1), dir.File("1.mp3"));
    EXPECT_TRUE(Exists("1.mp3"));
    EXPECT_EQ(ReadFileBytes(dir.File("song1.mp3")), "taken");

    // A file moved away meanwhile is named too.
    std::filesystem::remove(dir.File("song1.mp3"));
    // A redo that failed stays available and goes through once the name is free.
    ASSERT_TRUE(ws.undo.Redo(ws));
    std::filesystem::rename(dir.File("song1.mp3"), dir.File("elsewhere.mp3"));
    const Result<void> missing = ws.undo.Undo(ws);
    ASSERT_FALSE(missing);
    // Here the source is missing rather than the target taken, so the system's error text takes
    // the place of "exists".
    EXPECT_EQ(missing.failure().text,
              "Not undone: " + dir.File("song1.mp3") + ": " + std::strerror(ENOENT));
}

}  // namespace
}  // namespace trackfold
