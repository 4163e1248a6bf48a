// Memo writes of the desktop program taken back and made again, byte for byte.

#include <gtest/gtest.h>

#include "database/rowprimitives.h"
#include "id3v2bytes.h"
#include "recordingui.h"
#include "songfiles.h"
#include "songfiles/filelistcommands.h"
#include "songfiles/tagcommands.h"
#include "tempdir.h"

namespace trackfold::testing {
namespace {

struct MemoUndo : ::testing::Test {
    TempDir dir;
    Workspace ws;
    RecordingUi ui;

    // Makes the temporary directory the workspace's current one, so the commands do not start from
    // the directory the tests run in.
    MemoUndo() { ws.currentDirectory = dir.path().string(); }
    // An MP3 with an ID3v2 tag, a memo (or none) and an ID3v1 tag, catalogued and selected.
    std::string SelectedSong(const std::string& name, const std::string& memo) {
        SongRecipe recipe;
        recipe.memo = memo;
        recipe.tagged = true;
        recipe.id3v2 = Id3v2TagBytes({.frames = {TextFrame("TIT2", Id3Text::Latin1, "SOS")}});
        const std::string path = WriteSong(dir.File(name), recipe);
        RowCells cells;
        cells[kPath] = path;
        // Passes whether the song has a memo along with the row, so the table agrees with the file
        // just written. The path is the only cell filled in.
        PutRow(ws, ui, ws.table.LastRow(), std::move(cells), true, true, !memo.empty(), true);
        return path;
    }
};

TEST_F(MemoUndo, WritesAndRemovalsOfMemosAreTakenBackByteForByte) {
    const std::string withMemo = SelectedSong("a.mp3", "An old memo\r\n");
    const std::string without = SelectedSong("b.mp3", "");
    const std::string firstBefore = ReadFileBytes(withMemo);
    const std::string secondBefore = ReadFileBytes(without);
    // Row 1 belongs to the first song. It is kept because undo must restore the table row as well
    // as the bytes of the file.
    const SongRow rowBefore = ws.table.Row(1);

    ws.memoText = {"A new memo", "of two lines"};
    ASSERT_TRUE(SaveMemoToSelectedRows(ws, ui).ok());
    const std::string firstWritten = ReadFileBytes(withMemo);
    // Without this check, a save that wrote nothing would let the undo checks below pass.
    ASSERT_NE(firstWritten, firstBefore);
    ASSERT_NE(ReadFileBytes(without), secondBefore);
    // Both files form one step, so the single Undo that follows has to restore the two of them.
    EXPECT_EQ(ws.undo.UndoDescription(), "memo write of 2 files");

    ASSERT_TRUE(ws.undo.Undo(ws));
    EXPECT_EQ(ReadFileBytes(withMemo), firstBefore);
    EXPECT_EQ(ReadFileBytes(without), secondBefore);
    EXPECT_EQ(ws.table.Row(1), rowBefore);
    ASSERT_TRUE(ws.undo.Redo(ws));
    EXPECT_EQ(ReadFileBytes(withMemo), firstWritten);

    // Takes the redone write back, so the removal starts from the old memo and firstBefore is
    // again the state to return to.
    ASSERT_TRUE(ws.undo.Undo(ws));
    ASSERT_TRUE(RemoveMemosOfSelectedRows(ws, ui).ok());
    ASSERT_NE(ReadFileBytes(withMemo), firstBefore);
    // Both rows are selected, but b.mp3 has no memo to remove, so only a.mp3 counts in the step.
    EXPECT_EQ(ws.undo.UndoDescription(), "memo removal of 1 file");
    ASSERT_TRUE(ws.undo.Undo(ws));
    EXPECT_EQ(ReadFileBytes(withMemo), firstBefore);
}

TEST_F(MemoUndo, TheFileListsMemoWriteIsAStepToo) {
    const std::string song = SelectedSong("a.mp3", "An old memo\r\n");
    const std::string before = ReadFileBytes(song);
    FileListSelection list;
    // The directory carries its closing slash and the entry only the bare file name. The command
    // picks its files from this list, not from the selected table rows.
    list.directory = dir.path().string() + "/";
    list.entries = {{.name = "a.mp3", .selected = true}};
    ws.memoText = {"From the list"};
    SaveMemoToSelectedListFiles(ws, ui, list);
    // The command's own outcome is not looked at here; the changed bytes show that it wrote the
    // memo.
    ASSERT_NE(ReadFileBytes(song), before);
    ASSERT_TRUE(ws.undo.Undo(ws));
    EXPECT_EQ(ReadFileBytes(song), before);
}

}  // namespace
}  // namespace trackfold::testing
