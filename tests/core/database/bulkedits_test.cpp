/*
 * Runs the commands that change one column over many rows: dropping rows that repeat a value,
 * writing one value into the selected rows, and emptying the selected rows' cells. TableOf builds
 * a small table in a fresh workspace, the command works on it, and Column reads a column back as
 * plain strings to compare. A RecordingUi stands in for the user: it hands out prepared answers
 * and records prompts, beeps and repaints. Selected and unselected rows are mixed, so a write that
 * strays beyond the selection shows up.
 */
#include "database/bulkedits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/timecell.h"
#include "recordingui.h"

namespace trackfold {
namespace {

using testing::RecordingUi;

struct Rows {
    std::vector<std::string> texts;  // one row per text, in `column`
    Column column = kArtist;
};

// Rows count from 1, so texts[0] goes to row 1. The Comment, "row 1" and so on, identifies each
// row after others are removed; it is written last, so `column` must not be kComment or the texts
// would be lost.
Workspace TableOf(const Rows& rows) {
    Workspace ws;
    ws.table.ResizeDataRows(static_cast<int>(rows.texts.size()));
    for (int i = 0; i < static_cast<int>(rows.texts.size()); ++i) {
        ws.table.SetCell(i + 1, rows.column, rows.texts[static_cast<std::size_t>(i)]);
        ws.table.SetCell(i + 1, kComment, "row " + std::to_string(i + 1));
    }
    return ws;
}

// In this namespace the function's name hides the type of the same name, which is why the cast
// spells out trackfold::Column.
std::vector<std::string> Column(const Workspace& ws, int column) {
    std::vector<std::string> texts;
    for (int row = 1; row < ws.table.RowCount(); ++row)
        texts.emplace_back(ws.table.Cell(row, static_cast<trackfold::Column>(column)));
    return texts;
}

TEST(RemoveDuplicates, KeepsTheLastRowOfEachValue) {
    struct Case {
        const char* name;
        Rows rows;
        std::vector<std::string> survivors;  // by their Comment
    };
    // Values must match whole and in letter case, and an empty text counts as a value. In A B A B
    // C the last A is row 3 and the last B row 4, so rows 1 and 2 go.
    const Case cases[] = {
        {"A1 B A2", {{"A", "B", "A"}}, {"row 2", "row 3"}},
        {"all empty", {{"", "", ""}, kYear}, {"row 3"}},
        {"letter case differs", {{"x", "X", "x"}, kSongname}, {"row 2", "row 3"}},
        {"whole paths", {{"/a/1.mp3", "/a/1.mp3", "/a/1.mp3x"}, kPath}, {"row 2", "row 3"}},
        {"groups interleaved", {{"A", "B", "A", "B", "C"}, kAlbum}, {"row 3", "row 4", "row 5"}},
    };
    for (const Case& c : cases) {
        Workspace ws = TableOf(c.rows);
        // Every case removes at least one row, so this row number lies past the end afterwards and
        // the command has to bring the cursor back to a data row.
        ws.cursor.row = ws.table.LastRow();
        RecordingUi ui;
        auto removed = RemoveDuplicates(ws, ui, c.rows.column);
        ASSERT_TRUE(removed) << c.name;
        EXPECT_EQ(*removed, static_cast<int>(c.rows.texts.size() - c.survivors.size())) << c.name;
        EXPECT_EQ(Column(ws, kComment), c.survivors) << c.name;
        EXPECT_TRUE(ws.Modified) << c.name;
        EXPECT_TRUE(ws.table.IsDataRow(ws.cursor.row)) << c.name;
        EXPECT_TRUE(ui.statuses.empty()) << c.name;
    }
}

TEST(RemoveDuplicates, NothingToRemoveOrAColumnWithoutTheCommand) {
    Workspace ws = TableOf({{"A", "A", "B"}, kDrive});
    RecordingUi ui;
    // Drive holds "A" twice, yet nothing goes: nullopt means the column doesn't have the command,
    // while 0 below means it found no duplicates.
    EXPECT_EQ(RemoveDuplicates(ws, ui, kDrive), std::nullopt);
    EXPECT_EQ(RemoveDuplicates(ws, ui, kTime), std::nullopt);
    EXPECT_EQ(ws.table.DataRowCount(), 3);
    EXPECT_FALSE(ws.Modified);

    Workspace distinct = TableOf({{"A", "B"}});
    EXPECT_EQ(RemoveDuplicates(distinct, ui, kArtist), 0);
    EXPECT_FALSE(distinct.Modified);
    EXPECT_EQ(distinct.table.DataRowCount(), 2);
    EXPECT_EQ(ui.repaints, 0);
}

class Equalize : public ::testing::Test {
  protected:
    // Rows 1 and 3 are selected.
    Workspace ws = TableOf({{"C", "A", "B"}});
    RecordingUi ui;

    void SetUp() override {
        ws.table.SetFlag(1, kSelected);
        ws.table.SetFlag(3, kSelected);
        // The tests write other columns than this one unless they set the sort column themselves,
        // so rows 1 and 3 stay in place.
        ws.SortColumn = kSongname;
    }
};

TEST_F(Equalize, AsksBesideTheMainWindowAndCancelChangesNothing) {
    ui.mainWindow = Placement{10, 20};
    ui.valueAnswers = {std::nullopt};
    // The fixture's class hides the function of the same name, so the call has to be qualified.
    trackfold::Equalize(ws, ui, kAlbum);
    ASSERT_EQ(ui.valuePrompts.size(), 1u);
    ASSERT_TRUE(ui.valuePrompts[0]);
    // The prompt opens 150 right of and 100 below the main window's corner: 10 + 150 and 20 + 100.
    EXPECT_EQ(ui.valuePrompts[0]->left, 160);
    EXPECT_EQ(ui.valuePrompts[0]->top, 120);
    EXPECT_EQ(Column(ws, kAlbum), Column(TableOf({{"C", "A", "B"}}), kAlbum));
    EXPECT_EQ(ui.repaints, 0);
    EXPECT_FALSE(ws.Modified);

    // Without a main window there is no position to derive, so the prompt is asked for without
    // one.
    RecordingUi windowless;
    windowless.valueAnswers = {std::string("Gold")};
    trackfold::Equalize(ws, windowless, kAlbum);
    ASSERT_EQ(windowless.valuePrompts.size(), 1u);
    EXPECT_FALSE(windowless.valuePrompts[0]);
    EXPECT_EQ(Column(ws, kAlbum), (std::vector<std::string>{"Gold", "", "Gold"}));
}

TEST_F(Equalize, CutsToTheFieldLengthsOnlyUnderRestrictToId3) {
    ws.settings.editBoxesFitId3v1 = true;
    ASSERT_TRUE(EqualizeWith(ws, ui, kYear, "19999"));
    EXPECT_EQ(Column(ws, kYear), (std::vector<std::string>{"1999", "", "1999"}));
    // ID3v1 has no field for a path, so the restriction must leave all 300 characters.
    const std::string longPath(300, 'p');
    ASSERT_TRUE(EqualizeWith(ws, ui, kPath, longPath));
    EXPECT_EQ(ws.table.Cell(3, kPath), longPath);

    ws.settings.editBoxesFitId3v1 = false;
    ASSERT_TRUE(EqualizeWith(ws, ui, kYear, "19999"));
    EXPECT_EQ(ws.table.Cell(1, kYear), "19999");
    EXPECT_EQ(ui.busyDepth, 0);
    // One repaint for each of the three writes.
    EXPECT_EQ(ui.repaints, 3);
    EXPECT_TRUE(ws.Modified);
}

// The field lengths count characters, as ID3v1 stores them, and never split one.
TEST_F(Equalize, RestrictToId3CountsCharacters) {
    ws.settings.editBoxesFitId3v1 = true;
    std::string e31;
    for (int i = 0; i < 31; ++i) e31 += "\xc3\xa9";
    ASSERT_TRUE(EqualizeWith(ws, ui, kAlbum, e31));
    // Each of the 31 letters takes two bytes in UTF-8, so the 30 characters that fit are 60 bytes;
    // a cut at 30 bytes would keep only 15.
    EXPECT_EQ(ws.table.Cell(1, kAlbum), e31.substr(0, 60));
}

TEST_F(Equalize, OnTheSortColumnSortsAgainAndRefreshesTheEditBoxes) {
    ws.SortColumn = kArtist;
    ws.cursor = {2, kArtist};
    ASSERT_TRUE(EqualizeWith(ws, ui, kArtist, "Z"));
    // Rows 1 and 3 turn C A B into Z A Z, and sorting again gives A Z Z.
    EXPECT_EQ(Column(ws, kArtist), (std::vector<std::string>{"A", "Z", "Z"}));
    EXPECT_FALSE(ui.fieldTexts.empty());

    // Another column leaves the order alone.
    RecordingUi other;
    ASSERT_TRUE(EqualizeWith(ws, other, kAlbum, "0"));
    EXPECT_EQ(Column(ws, kArtist), (std::vector<std::string>{"A", "Z", "Z"}));
    EXPECT_TRUE(other.fieldTexts.empty());
}

TEST_F(Equalize, ReadsTimeTextAsALength) {
    struct Case {
        const char* text;
        // An empty string is a valid answer that empties the cell, so refusal needs the separate
        // nullopt.
        std::optional<std::string> cell;  // empty: refused
    };
    // Cells are made from milliseconds: 3:25 is 205 seconds, or 205000, and 1:02:03 is 3600 + 120
    // + 3 seconds. A number without colons is taken as milliseconds already.
    const Case cases[] = {
        {"3:25", MakeTimeCell(205000)},
        {"1:02:03", MakeTimeCell(3723000)},
        {"215000", MakeTimeCell(215000)},
        {"", std::string()},
        {"abc", std::nullopt},
        {"abcd", std::nullopt},
    };
    for (const Case& c : cases) {
        // Set afresh for each case, so a refused text can be seen to leave row 1 at 1000 and not
        // at the previous case's value.
        ws.table.SetCell(1, kTime, MakeTimeCell(1000));
        ws.table.SetCell(2, kTime, MakeTimeCell(2000));
        RecordingUi ui2;
        EXPECT_EQ(EqualizeWith(ws, ui2, kTime, c.text), c.cell.has_value()) << c.text;
        EXPECT_EQ(ws.table.Cell(1, kTime), c.cell.value_or(MakeTimeCell(1000))) << c.text;
        EXPECT_EQ(ws.table.Cell(2, kTime), MakeTimeCell(2000)) << c.text;
        EXPECT_EQ(ui2.beeps, c.cell ? 0 : 1) << c.text;
    }
}

TEST(ClearFields, EmptiesTheColumnOfSelectedRowsOnly) {
    Workspace ws = TableOf({{"A", "B", "C"}});
    // The second flag is there to show that clearing the cell leaves the row's flags as they were.
    ws.table.SetFlag(2, kSelected | kPresent);
    ws.table.SetFlag(3, kSelected);
    ClearFields(ws, kArtist);
    EXPECT_EQ(Column(ws, kArtist), (std::vector<std::string>{"A", "", ""}));
    EXPECT_EQ(ws.table.Flag(2), kSelected | kPresent);
}

}  // namespace
}  // namespace trackfold
