// Rows that follow their files' tags: after a write of the desktop program, on "Re-read tags",
// and the question before F4 writes a row over a tag another program changed since.

#include "collect/rowtags.h"

#include <gtest/gtest.h>

#include <deque>

#include "collect/addfile.h"
#include "database/rowprimitives.h"
#include "database/textsasread.h"
#include "database/undocommands.h"
#include "recordingui.h"
#include "songfiles.h"
#include "tempdir.h"

namespace trackfold::testing {
namespace {

struct RowTags : ::testing::Test {
    TempDir dir;
    Workspace ws;
    RecordingUi ui;

    RowTags() {
        ws.currentDirectory = dir.path().string();
        ws.SortColumn = kSortNone;
    }
    // A song whose ID3v1 tag names `artist`, or an untagged one for an empty artist; writing it
    // again is what another program's tag write looks like.
    std::string Song(const std::string& name, const std::string& artist) {
        SongRecipe recipe;
        recipe.tagged = !artist.empty();
        recipe.tagArtist = artist;
        return WriteSong(dir.File(name), recipe);
    }
    // A row of `path` with the texts adding it would give, or `typed` for a file without a tag.
    int Row(const std::string& path, bool selected = false, const std::string& typed = "Typed") {
        RowCells cells;
        const auto texts = ReadRowTexts(ws.settings, path);
        cells[kArtist] = texts ? texts->Artist : typed;
        cells[kSongname] = texts ? texts->Songname : typed;
        if (texts) {
            cells[kAlbum] = texts->Album;
            cells[kYear] = texts->Year;
            cells[kMusicStyle] = texts->Genre;
            cells[kComment] = texts->Comment;
        }
        cells[kPath] = path;
        const int at = ws.table.LastRow();
        PutRow(ws, ui, at, std::move(cells), true, selected, false, texts.has_value());
        return at;
    }
    std::string Artist(int row) { return std::string(ws.table.Cell(row, kArtist)); }
    std::string FileArtist(const std::string& path) {
        const auto texts = ReadRowTexts(ws.settings, path);
        return texts ? texts->Artist : "(no tag)";
    }
    void EditByHand(int row, Column column, const std::string& text) {
        KeepTextsBeforeEdit(ws, row, column);
        ws.table.SetCell(row, column, text);
    }
};

TEST_F(RowTags, EveryRowOfAWrittenFileTakesWhatItHoldsNow) {
    const std::string a = Song("a.mp3", "Abba");
    const std::string untagged = Song("u.mp3", "");
    const int first = Row(a);
    const int twin = Row(a);
    const int other = Row(Song("b.mp3", "Blondie"));
    const int typed = Row(untagged);
    ws.Modified = false;

    Song("a.mp3", "ABBA");  // the tag editor wrote it
    EXPECT_EQ(RowsFollowTagWrite(ws, ui, a), 2);
    EXPECT_EQ(Artist(first), "ABBA");
    EXPECT_EQ(Artist(twin), "ABBA");
    EXPECT_EQ(Artist(other), "Blondie");
    EXPECT_TRUE(ws.Modified);

    // A file left without a tag keeps its rows' texts; only their tag bit follows.
    Song("a.mp3", "");
    EXPECT_EQ(RowsFollowTagWrite(ws, ui, a), 2);
    EXPECT_EQ(Artist(first), "ABBA");
    EXPECT_FALSE(ws.table.HasFlag(first, kHasTag));
    ws.Modified = false;
    EXPECT_EQ(RowsFollowTagWrite(ws, ui, untagged), 0);
    EXPECT_EQ(Artist(typed), "Typed");
    EXPECT_FALSE(ws.Modified);
}

TEST_F(RowTags, RemovingTagsFromRowsOrFromTheFileListClearsTheRowsTagBits) {
    const std::string a = Song("a.mp3", "Abba");
    const std::string b = Song("b.mp3", "Blondie");
    const int rowA = Row(a, true);
    const int rowB = Row(b);
    RemoveId3v1TagsOfSelectedRowsAndReread(ws, ui);
    EXPECT_FALSE(ws.table.HasFlag(rowA, kHasTag));
    EXPECT_EQ(Artist(rowA), "Abba");
    EXPECT_TRUE(ws.table.HasFlag(rowB, kHasTag));

    FileListSelection list;
    list.directory = dir.path().string();
    list.entries = {{"a.mp3", false}, {"b.mp3", true}};
    list.focused = 1;
    RemoveId3v1TagsOfSelectedListFilesAndReread(ws, ui, list);
    EXPECT_EQ(FileArtist(b), "(no tag)");
    EXPECT_FALSE(ws.table.HasFlag(rowB, kHasTag));
    EXPECT_EQ(Artist(rowB), "Blondie");
}

TEST_F(RowTags, F4AsksBeforeWritingOverATagThatChangedSinceTheRowWasRead) {
    const struct {
        const char* name;
        const char* fileArtist;    // the tag when the row was read ("" for none)
        const char* changedTo;     // what another program wrote since, or nullptr
        const char* editedTo;      // what the user typed into the row, or nullptr
        std::deque<bool> answers;  // to the question, when there is one
        bool asked;
        const char* fileAfter;
    } cases[] = {
        {"the user's edit over an unchanged file", "Abba", nullptr, "Edited", {}, false, "Edited"},
        {"an unchanged row over an unchanged file", "Abba", nullptr, nullptr, {}, false, "Abba"},
        {"a changed file, No", "Abba", "Other", nullptr, {false}, true, "Other"},
        {"a changed file, Yes", "Abba", "Other", nullptr, {true}, true, "Abba"},
        {"a changed file under an edited row, Yes",
         "Abba",
         "Other",
         "Edited",
         {true},
         true,
         "Edited"},
        {"a file that holds the row's texts already",
         "Abba",
         "Edited",
         "Edited",
         {},
         false,
         "Edited"},
        {"a file without a tag", "", nullptr, "Edited", {}, false, "Edited"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ws = Workspace{};
        ws.currentDirectory = dir.path().string();
        ws.SortColumn = kSortNone;
        ui = RecordingUi{};
        const std::string a = Song("a.mp3", c.fileArtist);
        const int row = Row(a);
        const int twin = Row(a);
        ws.cursor.row = row;
        if (c.changedTo) Song("a.mp3", c.changedTo);
        if (c.editedTo) EditByHand(row, kArtist, c.editedTo);
        ui.yesNoAnswers = c.answers;

        SaveTagsOfSelectedRows(ws, ui);
        ASSERT_EQ(ui.questions.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_EQ(ui.questions[0].text, a + kTagChangedQuestion);
        }
        EXPECT_EQ(FileArtist(a), c.fileAfter);
        // A written file's other rows hold what was written.
        if (std::string(c.fileAfter) == Artist(row)) {
            EXPECT_EQ(Artist(twin), Artist(row));
            EXPECT_TRUE(ws.table.HasFlag(twin, kHasTag));
        }
    }
}

TEST_F(RowTags, ReReadTagsReadsTheSelectedRowsOrTheCurrentOne) {
    const std::string a = Song("a.mp3", "Abba");
    const std::string b = Song("b.mp3", "Blondie");
    const int rowA = Row(a, true);
    const int rowB = Row(b);
    const int typed = Row(Song("u.mp3", ""), true);
    Song("a.mp3", "Other A");
    Song("b.mp3", "Other B");

    RereadOutcome outcome = RereadTags(ws, ui, RereadRows::SelectedOrCurrent);
    EXPECT_EQ(outcome.rows, 2);
    EXPECT_EQ(outcome.changed, 1);
    EXPECT_EQ(ui.LastStatus(), "Tags re-read: 1 of 2 rows changed");
    EXPECT_EQ(Artist(rowA), "Other A");
    EXPECT_EQ(Artist(rowB), "Blondie");
    EXPECT_EQ(Artist(typed), "Typed");  // its file has no tag
    ASSERT_TRUE(UndoLastChange(ws, ui));
    EXPECT_EQ(ui.LastStatus(), "Undid re-read of tags in 1 row");
    EXPECT_EQ(Artist(rowA), "Abba");
    ASSERT_TRUE(RedoLastChange(ws, ui));
    EXPECT_EQ(Artist(rowA), "Other A");

    for (int r = 1; r <= ws.table.LastRow(); ++r) SelectedFlag(ws.table, r, false, true, false);
    ws.cursor.row = rowB;
    outcome = RereadTags(ws, ui, RereadRows::SelectedOrCurrent);
    EXPECT_EQ(outcome.rows, 1);
    EXPECT_EQ(Artist(rowB), "Other B");
    EXPECT_EQ(RereadTags(ws, ui, RereadRows::Selected).rows, 0);
}

}  // namespace
}  // namespace trackfold::testing
