/*
 * Checks the commands that renew a row's flag bits from its file, and those that select or remove
 * rows by the bits already stored. A test adds rows with chosen, often outdated, bits, runs a
 * command and compares the whole flag, so a change to a bit that should have been left alone is
 * noticed too. The fixture keeps the empty input row last, and the counts leave that row out.
 */
#include "collect/refresh.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "database/rowprimitives.h"
#include "recordingui.h"
#include "tempdir.h"

namespace trackfold {
namespace {

using namespace std::string_literals;
using testing::RecordingUi;
using testing::TempDir;
using testing::WriteFileBytes;
using StatusLines = std::vector<std::pair<int, std::string>>;

// A frame sync, some audio bytes, and optionally a memo in front and an ID3v1 tag at the end.
std::string SongBytes(bool memo, bool tag) {
    std::string bytes = memo ? "A memo line\r\n"s : ""s;
    bytes += "\xFF\xFB\x90\x64"s + std::string(600, '\x55');
    // An ID3v1 tag is the last 128 bytes of a file: "TAG" and 125 more.
    if (tag) bytes += "TAG" + std::string(125, 'x');
    return bytes;
}

struct RefreshTest : ::testing::Test {
    TempDir dir;
    Workspace ws;
    RecordingUi ui;

    RefreshTest() {
        ws.FirstActivation = false;
        ws.currentDirectory = dir.path().string();
    }
    // Inserts a row before the empty last row.
    void AddRow(const std::string& artist, const std::string& path, std::uint8_t flag) {
        RowCells cells;
        cells[kArtist] = artist;
        cells[kPath] = path;
        // The new row takes the place of the input row, which moves down by one: in an empty table
        // the new row is 1 and the input row becomes 2. The flag set afterwards at the same index
        // is therefore that of the new row.
        const int at = ws.table.LastRow();
        PutRow(ws, ui, at, cells, false, false, false, false);
        ws.table.SetFlag(at, flag);
    }
    std::uint8_t Flag(int row) const { return ws.table.Flag(row); }
};

TEST_F(RefreshTest, RefreshAllRenewsOnlyTheFileBitsAndCountsEveryRowButTheInputRow) {
    WriteFileBytes(dir.File("tagged.mp3"), SongBytes(false, true));
    WriteFileBytes(dir.File("memo.mp3"), SongBytes(true, false));
    WriteFileBytes(dir.File("gone.mp3"), SongBytes(false, false));
    // Stale bits: the first row claims a memo it lacks; the third is selected and tagged.
    AddRow("Tagged", dir.File("tagged.mp3"), kHasMemo);
    AddRow("Memo", "memo.mp3", kSelected);  // relative to the current directory
    AddRow("Gone", dir.File("gone.mp3"), kPresent | kSelected | kHasTag);
    AddRow("Typed", "", kPresent | kHasMemo);
    // The file goes after its row was added, so the stored bits claim a file that is no longer
    // there.
    std::filesystem::remove(dir.File("gone.mp3"));
    ws.Modified = false;

    RefreshAllRows(ws, ui);

    EXPECT_EQ(ui.statusLines, (StatusLines{{4, "Refreshing all"}, {5, "1 (4)"}, {5, "4 (4)"}}));
    EXPECT_EQ(ui.statuses, std::vector<std::string>{"Done"});
    EXPECT_EQ(Flag(1), kPresent | kHasTag);
    EXPECT_EQ(Flag(2), kPresent | kSelected | kHasMemo);
    EXPECT_EQ(Flag(3), kSelected | kHasTag);  // absent: memo and tag bits kept
    EXPECT_EQ(Flag(4), kPresent | kHasMemo);  // empty Path: never changed
    EXPECT_EQ(Flag(5), 0);                    // the input row
    EXPECT_EQ(ws.table.Cell(1, kArtist), "Tagged");
    EXPECT_EQ(ws.table.Cell(1, kTime), "");
    EXPECT_FALSE(ws.Modified);
    EXPECT_GE(ui.repaints, 1);
}

TEST_F(RefreshTest, ProgressIsShownForTheFirstEveryThousandTwentyFourthAndLastRow) {
    // 2049 is twice 1024 plus 1, so the last row is not itself a multiple of 1024 and needs a
    // progress line of its own. The text put in it makes it a data row; left empty it would be the
    // input row, and the total would be 2048.
    ws.table.ResizeDataRows(2049);
    ws.table.SetCell(2049, kArtist, "typed");  // no input row
    RefreshAllRows(ws, ui);
    EXPECT_EQ(ui.statusLines, (StatusLines{{4, "Refreshing all"},
                                           {5, "1 (2049)"},
                                           {5, "1024 (2049)"},
                                           {5, "2048 (2049)"},
                                           {5, "2049 (2049)"}}));
}

TEST_F(RefreshTest, RefreshSelectedCountsOnlyTheSelectedRows) {
    WriteFileBytes(dir.File("a.mp3"), SongBytes(false, true));
    AddRow("A", dir.File("a.mp3"), kSelected);
    AddRow("B", dir.File("a.mp3"), 0);
    // The file is missing: the refresh takes kPresent away, keeps kSelected and still counts the
    // row.
    AddRow("C", dir.File("missing.mp3"), kSelected | kPresent);

    RefreshSelectedRows(ws, ui);
    EXPECT_EQ(ui.statuses, (std::vector<std::string>{"Refreshing selected", "0"}));
    EXPECT_EQ(ui.statusLines, (StatusLines{{5, "1 refreshed"}, {5, "2 refreshed"}}));
    EXPECT_EQ(Flag(1), kSelected | kPresent | kHasTag);
    EXPECT_EQ(Flag(2), 0);  // not selected, not looked at
    EXPECT_EQ(Flag(3), kSelected);

    RecordingUi none;
    SelectedFlag(ws.table, 1, false, true, false);
    SelectedFlag(ws.table, 3, false, true, false);
    RefreshSelectedRows(ws, none);
    EXPECT_EQ(none.statuses, (std::vector<std::string>{"Refreshing selected", "0"}));
    EXPECT_TRUE(none.statusLines.empty());
}

TEST_F(RefreshTest, ReadOnlyFilesShowTheirTagAndMemo) {
    const std::string song = dir.File("cd.mp3");
    // The file is made read-only below. An ordinary user would then be refused an open for
    // writing, so the refresh has to do with read access.
    WriteFileBytes(song, SongBytes(true, true));
    ::chmod(song.c_str(), 0444);
    AddRow("CD", song, 0);
    RefreshRow(ws, 1);
    EXPECT_EQ(Flag(1), kPresent | kHasMemo | kHasTag);
}

TEST_F(RefreshTest, FileExistanceSelectsExactlyThePresentRowsFromTheStoredBits) {
    // None of these files exists, so the two rows counted as valid come from kPresent alone. Row 2
    // loses its selection, as the command sets the selection anew instead of adding to it.
    AddRow("A", dir.File("never-looked-at.mp3"), kPresent);
    AddRow("B", dir.File("b.mp3"), kSelected);
    AddRow("C", dir.File("c.mp3"), kPresent | kSelected);

    const PresenceCount count = SelectPresentFiles(ws, ui);
    EXPECT_EQ(count.files, 3);  // not the input row
    EXPECT_EQ(count.valid, 2);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Of 3 files, 2 are valid.\rThose files are now selected.");
    EXPECT_EQ(ui.messages[0].kind, MessageKind::Information);
    EXPECT_EQ(Flag(1), kPresent | kSelected);
    EXPECT_EQ(Flag(2), 0);
    EXPECT_EQ(Flag(3), kPresent | kSelected);
    EXPECT_EQ(Flag(4), 0);
    EXPECT_EQ(ui.busyDepth, 0);
}

TEST_F(RefreshTest, RemoveNonPresentKeepsPresentRowsInOrderAndGoesToRowOne) {
    AddRow("A", "/a.mp3", kPresent);
    AddRow("B", "/b.mp3", kSelected);
    AddRow("C", "/c.mp3", kPresent | kHasTag);
    // Row 4 is the input row now and will not exist once one of the four rows is gone, so the
    // cursor has to move.
    ws.cursor.row = 4;
    ws.Modified = false;

    EXPECT_EQ(RemoveRowsOfMissingFiles(ws, ui), 1);  // B; the input row stays
    ASSERT_EQ(ws.table.DataRowCount(), 3);
    EXPECT_EQ(ws.table.Cell(1, kArtist), "A");
    EXPECT_EQ(ws.table.Cell(2, kArtist), "C");
    EXPECT_TRUE(ws.table.IsInputRow(3));
    EXPECT_EQ(ws.cursor.row, 1);
    EXPECT_TRUE(ws.Modified);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(ui.statuses.empty());

    // With no present row to keep, the table must still end up with one empty row, without the
    // selection bit that row 1 had.
    SongTable allAbsent;
    allAbsent.SetFlag(1, kSelected);
    allAbsent.Append(SongRow{});
    ws.table = allAbsent;
    RemoveRowsOfMissingFiles(ws, ui);
    ASSERT_EQ(ws.table.DataRowCount(), 1);
    EXPECT_EQ(ws.table.Row(1), SongRow{});
}

TEST_F(RefreshTest, CommandsDoNothingWhileAnotherCommandRuns) {
    // By its flag the row's file is absent, so a removal that ran would leave one row instead of
    // two.
    AddRow("A", "/a.mp3", 0);
    ws.commandRunning = true;
    RefreshAllRows(ws, ui);
    RemoveRowsOfMissingFiles(ws, ui);
    EXPECT_TRUE(ui.statusLines.empty());
    EXPECT_EQ(ws.table.DataRowCount(), 2);
}

}  // namespace
}  // namespace trackfold
