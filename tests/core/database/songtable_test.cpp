#include <gtest/gtest.h>

#include "database/rowprimitives.h"
#include "database/workspace.h"
#include "recordingui.h"

namespace trackfold {
namespace {

using testing::RecordingUi;

RowCells Cells(const std::string& artist) {
    RowCells cells;
    cells[kArtist] = artist;
    return cells;
}

TEST(SongTable, EmptyTableHasOneEmptyDataRow) {
    SongTable table;
    EXPECT_EQ(table.RowCount(), 2);
    EXPECT_EQ(table.Cell(kArtist, 0), "Artist");
    EXPECT_EQ(table.Cell(kTime, 0), "Time");
    EXPECT_EQ(table.Row(1), SongRow{});
}

TEST(SongTable, PutRowBeforeTheEmptyRowKeepsItLast) {
    Workspace ws;
    RecordingUi ui;
    PutRow(ws, ui, 1, Cells("A"), true, true, false, true);
    EXPECT_TRUE(ws.Modified);
    ASSERT_EQ(ws.table.RowCount(), 3);
    EXPECT_EQ(ws.table.Cell(kArtist, 1), "A");
    EXPECT_EQ(ws.table.Flag(1), kPresent | kSelected | kHasTag);
    EXPECT_EQ(ws.table.Row(2), SongRow{});
}

TEST(SongTable, PutRowAtTitleRowIsReportedAndIgnored) {
    Workspace ws;
    RecordingUi ui;
    PutRow(ws, ui, 0, Cells("A"), true, true, true, true);
    EXPECT_EQ(ws.table.RowCount(), 2);
    EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{"Ooooops! E-mail this!!! Error: 1902!"});
}

TEST(SongTable, DeletingRows) {
    Workspace ws;
    RecordingUi ui;
    PutRow(ws, ui, 1, Cells("A"), true, true, false, false);
    ws.Modified = false;
    DeleteRow(ws, 1);  // two data rows: the row goes
    EXPECT_TRUE(ws.Modified);
    EXPECT_EQ(ws.table.RowCount(), 2);
    EXPECT_EQ(ws.table.Row(1), SongRow{});

    ws.table.SetCell(kArtist, 1, "B");
    ws.table.SetFlag(1, kSelected);
    DeleteRow(ws, 1);  // the only data row becomes the empty row
    EXPECT_EQ(ws.table.RowCount(), 2);
    EXPECT_EQ(ws.table.Row(1), SongRow{});
}

TEST(SongTable, FlagAccessors) {
    SongTable table;
    table.SetFlag(1, kPresent | kSelected);
    SelectedFlag(table, 1, false, true, true);
    EXPECT_EQ(table.Flag(1), 192);
    SelectedFlag(table, 1, false, true, false);
    EXPECT_EQ(table.Flag(1), 128);
    TagFlag(table, 1, true, false, false);
    EXPECT_EQ(table.Flag(1), 144);
    EXPECT_TRUE(TagFlag(table, 1, false, false, false));
    EXPECT_FALSE(MemoFlag(table, 1, false, false, true));
    EXPECT_FALSE(SelectedFlag(table, 0, false, false, false));
}

TEST(SongTable, LoadCurrentRowRemembersToggledColumnsAndBeepsAtTheLimit) {
    Workspace ws;
    RecordingUi ui;
    ws.table.SetCell(kYear, 1, "1999");
    ws.table.SetCell(kArtist, 1, "Abba");
    ws.rememberToggles[kArtist] = true;
    ws.settings.RestrictToID3 = true;
    ws.cursor = {1, kYear};
    LoadCurrentRow(ws, ui);
    EXPECT_EQ(ui.beeps, 1);
    EXPECT_EQ(ws.RememberedValues[kArtist], "Abba");
    EXPECT_EQ(ws.RememberedValues[kYear], "");
    ASSERT_EQ(ui.fieldTexts.size(), 1u);
    EXPECT_EQ(ui.fieldTexts[0][kYear], "1999");

    ws.cursor.column = kPath;
    ws.table.SetCell(kPath, 1, std::string(400, 'p'));
    LoadCurrentRow(ws, ui);
    EXPECT_EQ(ui.beeps, 1);

    InsertRememberedRow(ws, ui);
    EXPECT_EQ(ws.table.Cell(kArtist, 1), "Abba");
    EXPECT_EQ(ws.table.Cell(kYear, 1), "");
    EXPECT_EQ(ws.table.Flag(1), 0);
}

}  // namespace
}  // namespace trackfold
