/*
 * Checks how rows of a song table are gathered into groups of duplicates and what is then done
 * with those groups. The path leads from the keys to groups of ascending row numbers, from a group
 * to the row it keeps, and from the rows beside the kept ones to a selection or to a removal that
 * can be undone. Rows are numbered from 1 throughout, so group members, content keys and the
 * argument of the size function all name table rows directly.
 */
#include "database/duplicategroups.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "database/timecell.h"
#include "recordingui.h"

namespace trackfold {
namespace {

struct Song {
    std::string artist;
    std::string songname;
    std::string album;
    int ms = -1;  // no Time cell
    std::uint8_t flag = 0;
};

// Row n of the result holds songs[n - 1]. Each song goes in before the last row, so the blank
// input row of a new table stays at the end.
SongTable TableOf(const std::vector<Song>& songs) {
    SongTable table;
    for (const Song& s : songs) {
        SongRow row;
        row.cells[kArtist] = s.artist;
        row.cells[kSongname] = s.songname;
        row.cells[kAlbum] = s.album;
        if (s.ms >= 0) row.cells[kTime] = MakeTimeCell(s.ms);
        row.flag = s.flag;
        table.Insert(table.LastRow(), row);
    }
    return table;
}

// Rows 1-3 are one song at three lengths, 4-5 one song in two scripts' cases and encodings,
// 6-7 hold no text, 8-9 the same letters split differently between the columns, 10 a song whose
// length is unknown.
const std::vector<Song> kSongs = {
    {"ABBA", "Waterloo", "Gold", 180000},
    {"abba", "WATERLOO", "gold", 181500},
    {"Abba", "Waterloo", "Gold", 185000},
    {"Björk", "Jóga", "", 300000},
    {"BJ\xD6RK", "J\xD3GA", "", 300000},  // Windows-1252
    {"", "", "", 1000},
    {"", "", "", 1000},
    {"ab", "c", "", 1000},
    {"a", "bc", "", 1000},
    {"Abba", "Waterloo", "Gold"},
};

DuplicateKeys Keys(std::vector<Column> columns, bool time = false, int tolerance = 0) {
    return {std::move(columns), time, tolerance};
}

TEST(DuplicateGroups, RowsAreAlikeInTheirKeysAsSearchComparesThem) {
    const SongTable table = TableOf(kSongs);
    // Groups come in the order of their first rows, and a row without a partner is in none. At a
    // tolerance of 2000 row 2 joins row 1 (1500 ms apart) but row 3 does not (5000 ms). Row 10
    // drops out once lengths count. Rows 4-9 have no album, and blank keys do not make them alike,
    // so the album alone gives a single group.
    const struct {
        DuplicateKeys keys;
        DuplicateGroups groups;
    } cases[] = {
        {Keys({kArtist, kSongname, kAlbum}, true, 2000), {{1, 2}, {4, 5}}},
        {Keys({kArtist, kSongname}), {{1, 2, 3, 10}, {4, 5}}},
        {Keys({kArtist, kSongname}, true), {{4, 5}}},
        // The tolerance counts from the group's first row, so a chain of close lengths does not
        // drift: 180.0, 181.5 and 185.0 s are one group at 5 s and two at 2 s.
        {Keys({kArtist}, true, 5000), {{1, 2, 3}, {4, 5}}},
        {Keys({kArtist}, true, 4999), {{1, 2}, {4, 5}}},
        {Keys({kAlbum}), {{1, 2, 3, 10}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GroupDuplicates(table, c.keys), c.groups)
            << c.keys.columns.size() << " columns, time " << c.keys.time << " ~"
            << c.keys.timeToleranceMs;
    }
}

TEST(DuplicateGroups, ContentKeysMustMatchAsWellAndAnEmptyOneLeavesTheRowOut) {
    const SongTable table = TableOf(kSongs);
    // Indexed by row number, so entry 0 goes unused; the rows left empty below can join no group.
    std::vector<std::string> content(static_cast<std::size_t>(table.RowCount()));
    content[1] = content[3] = content[6] = "same audio";
    content[2] = "other audio";
    content[7] = "same audio";
    // Without columns the content decides alone, so even the textless rows 6 and 7 are grouped.
    // Adding the artist drops them, and only 1 and 3 remain.
    EXPECT_EQ(GroupDuplicates(table, Keys({}), content), (DuplicateGroups{{1, 3, 6, 7}}));
    EXPECT_EQ(GroupDuplicates(table, Keys({kArtist}), content), (DuplicateGroups{{1, 3}}));
}

TEST(DuplicateGroups, TheKeptRowFollowsTheRule) {
    const SongTable table = TableOf({
        {"A", "S", "", 1000, 0},
        {"A", "S", "", 1000, kPresent},
        {"A", "S", "", 1000, kPresent | kHasTag},
        {"A", "S", "", 1000, kPresent | kHasTag},
        {"A", "S", "", 1000, kPresent},
    });
    const std::vector<int> group = {1, 2, 3, 4, 5};
    const auto sizes = [](int row) { return row == 4 ? std::uint64_t{900} : std::uint64_t{800}; };
    EXPECT_EQ(KeptRow(table, group, KeepRule::First, sizes), 1);
    EXPECT_EQ(KeptRow(table, group, KeepRule::Last, sizes), 5);
    // Rows 3 and 4 carry the same flags, so the larger file wins; with equal sizes the earlier of
    // the two is kept.
    EXPECT_EQ(KeptRow(table, group, KeepRule::Best, sizes), 4);
    EXPECT_EQ(KeptRow(table, group, KeepRule::Best, [](int) { return std::uint64_t{0}; }), 3);
}

TEST(DuplicateGroups, TheRowsBesideTheKeptOnesAreRemovedOrSelected) {
    const DuplicateGroups groups = {{1, 2, 3}, {4, 5}};
    const std::vector<int> others = RowsBesideKept(groups, std::vector<int>{2, 4});
    EXPECT_EQ(others, (std::vector<int>{1, 3, 5}));

    Workspace ws;
    ws.table = TableOf(kSongs);
    // Row 9 is selected beforehand and must end up unselected: the duplicates replace the
    // selection instead of adding to it.
    ws.table.SetFlag(9, kSelected);
    testing::RecordingUi ui;
    EXPECT_EQ(SelectDuplicateRows(ws, ui, others), 3);
    for (int row = 1; row <= ws.table.CatalogueRowCount(); ++row)
        EXPECT_EQ(ws.table.HasFlag(row, kSelected), row == 1 || row == 3 || row == 5) << row;

    // Copied after the selection was made, so the undo is measured against the table just as the
    // removal found it.
    const SongTable before = ws.table;
    EXPECT_EQ(RemoveDuplicateRows(ws, ui, others), 3);
    EXPECT_TRUE(ws.Modified);
    ASSERT_EQ(ws.table.CatalogueRowCount(), 7);
    // With 1, 3 and 5 gone, the old rows 2 and 4 move up to 1 and 2.
    EXPECT_EQ(ws.table.Cell(1, kSongname), "WATERLOO");
    EXPECT_EQ(ws.table.Cell(2, kArtist), "Björk");
    const SongTable after = ws.table;

    // One step of the history, taken back and made again.
    EXPECT_EQ(ws.undo.UndoDescription(), "removal of 3 duplicate rows");
    ASSERT_TRUE(ws.undo.Undo(ws));
    ASSERT_EQ(ws.table.RowCount(), before.RowCount());
    for (int row = 1; row < before.RowCount(); ++row) EXPECT_EQ(ws.table.Row(row), before.Row(row));
    ASSERT_TRUE(ws.undo.Redo(ws));
    ASSERT_EQ(ws.table.RowCount(), after.RowCount());
    for (int row = 1; row < after.RowCount(); ++row) EXPECT_EQ(ws.table.Row(row), after.Row(row));
}

TEST(DuplicateGroups, RemovingEveryRowIsTakenBackWhole) {
    Workspace ws;
    ws.table = TableOf({{"A", "S", "", 1000, 0}, {"A", "S", "", 1000, 0}});
    ws.table.ResizeDataRows(2);  // no input row
    const SongTable before = ws.table;
    testing::RecordingUi ui;
    EXPECT_EQ(RemoveDuplicateRows(ws, ui, std::vector<int>{1, 2}), 2);
    ASSERT_TRUE(ws.undo.Undo(ws));
    // Any blank row that stood in for the removed ones must be gone after the undo, or the counts
    // differ.
    ASSERT_EQ(ws.table.RowCount(), before.RowCount());
    for (int row = 1; row < before.RowCount(); ++row) EXPECT_EQ(ws.table.Row(row), before.Row(row));
}

}  // namespace
}  // namespace trackfold
