// Tag writes of the desktop program taken back and made again: the file byte for byte, its rows
// cell for cell.

#include <gtest/gtest.h>

#include "collect/rowtags.h"
#include "database/rowprimitives.h"
#include "formatfiles.h"
#include "id3v2bytes.h"
#include "recordingui.h"
#include "songfiles.h"
#include "tempdir.h"

namespace trackfold::testing {
namespace {

struct TagWriteUndo : ::testing::Test {
    TempDir dir;
    Workspace ws;
    RecordingUi ui;

    TagWriteUndo() {
        ws.currentDirectory = dir.path().string();
        // With no sort column the rows stay where they were put, so the numbers Row returns keep
        // naming the same songs.
        ws.SortColumn = kSortNone;
    }
    // An MP3 with an ID3v2 tag in front and an ID3v1 tag behind.
    std::string TwoTagSong(const std::string& name) {
        SongRecipe recipe;
        recipe.tagged = true;
        recipe.tagArtist = "Abba";
        // Two text encodings and 7 bytes of padding are details that a tag rebuilt from its texts
        // alone could lose, so the byte comparisons catch an undo that merely writes the old texts
        // back.
        recipe.id3v2 = Id3v2TagBytes({.version = 3,
                                      .frames = {TextFrame("TPE1", Id3Text::Latin1, "Abba"),
                                                 TextFrame("TIT2", Id3Text::Utf16Bom, "SOS")},
                                      .padding = 7});
        return WriteSong(dir.File(name), recipe);
    }
    // Puts in a selected row marked as having a tag, without reading the file, so `artist` may
    // differ from what the file's tag says.
    int Row(const std::string& path, const std::string& artist) {
        RowCells cells;
        cells[kArtist] = artist;
        cells[kSongname] = "SOS";
        cells[kPath] = path;
        // Read before PutRow, because the new row takes this place and the table's last row then
        // moves on.
        const int at = ws.table.LastRow();
        PutRow(ws, ui, at, std::move(cells), true, true, false, true);
        return at;
    }
};

TEST_F(TagWriteUndo, UndoOfF4PutsTheFileAndTheRowBackByteForByte) {
    const std::string song = TwoTagSong("a.mp3");
    const std::string before = ReadFileBytes(song);
    // The row says "ABBA" and the file "Abba", so the save asks before writing; the single
    // prepared answer lets it go ahead.
    const int row = Row(song, "ABBA");
    const SongRow rowBefore = ws.table.Row(row);
    ui.yesNoAnswers = {true};

    SaveTagsOfSelectedRows(ws, ui);
    const std::string written = ReadFileBytes(song);
    // Without a real change on disk, the comparison after the undo would pass even if the undo did
    // nothing.
    ASSERT_NE(written, before);
    EXPECT_EQ(ws.undo.UndoDescription(), "tag write of 1 file");

    ASSERT_TRUE(ws.undo.Undo(ws));
    EXPECT_EQ(ReadFileBytes(song), before);
    EXPECT_EQ(ws.table.Row(row), rowBefore);
    ASSERT_TRUE(ws.undo.Redo(ws));
    EXPECT_EQ(ReadFileBytes(song), written);
}

TEST_F(TagWriteUndo, AFileChangedSinceIsLeftAloneAndNamed) {
    const std::string changed = TwoTagSong("a.mp3");
    const std::string kept = TwoTagSong("b.mp3");
    const std::string keptBefore = ReadFileBytes(kept);
    Row(changed, "ABBA");
    Row(kept, "ABBA");
    // Both rows differ from their files, so the save asks once for each.
    ui.yesNoAnswers = {true, true};
    // Counted after the Row calls, so that only the save's own step matters to the check at the
    // end.
    const std::size_t stepsBefore = ws.undo.UndoCount();
    SaveTagsOfSelectedRows(ws, ui);

    WriteFileBytes(changed, "another program's song");
    const Result<void> undone = ws.undo.Undo(ws);
    // Undo reports failure although it did restore b.mp3: one changed file doesn't hold back the
    // others.
    ASSERT_FALSE(undone);
    EXPECT_EQ(undone.failure().text, "Not undone: " + changed + " changed since");
    EXPECT_EQ(ReadFileBytes(changed), "another program's song");
    EXPECT_EQ(ReadFileBytes(kept), keptBefore);
    // The rest was taken back: the next undo finishes the step.
    ASSERT_TRUE(ws.undo.Undo(ws));
    // a.mp3 still isn't what the save wrote, yet the second undo succeeds and the step leaves the
    // history.
    EXPECT_EQ(ws.undo.UndoCount(), stepsBefore);
    EXPECT_EQ(ReadFileBytes(kept), keptBefore);
}

TEST_F(TagWriteUndo, TheTagEditorsSaveAndRemoveAreTakenBackByteForByte) {
    const std::string mp3 = TwoTagSong("a.mp3");
    const std::string flac = dir.File("b.flac");
    ASSERT_TRUE(MakeFormatFile(flac, ".flac", {{"artist", "Abba"}, {"title", "SOS"}}));
    TagFields texts;
    texts.Artist = "Blondie";
    texts.Songname = "Call Me";
    for (const std::string& song : {mp3, flac}) {
        SCOPED_TRACE(song);
        const std::string before = ReadFileBytes(song);
        ASSERT_TRUE(SaveEditedTagAndReread(ws, ui, song, texts, std::nullopt));
        ASSERT_NE(ReadFileBytes(song), before);
        ASSERT_TRUE(ws.undo.Undo(ws));
        EXPECT_EQ(ReadFileBytes(song), before);

        // The save has been undone by now, so the removal starts from the original bytes and
        // `before` serves for both checks.
        RemoveEditedTagAndReread(ws, ui, song);
        ASSERT_NE(ReadFileBytes(song), before);
        ASSERT_TRUE(ws.undo.Undo(ws));
        EXPECT_EQ(ReadFileBytes(song), before);
    }
}

}  // namespace
}  // namespace trackfold::testing
