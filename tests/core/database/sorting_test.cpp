#include "database/sorting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "database/rowprimitives.h"
#include "database/timecell.h"
#include "recordingui.h"

namespace trackfold {
namespace {

using testing::RecordingUi;

// Fills the table with one data row per text in the given column, flag = the row's original
// number, so a test can see where each record went.
void Fill(Workspace& ws, Column column, const std::vector<std::string>& texts) {
    ws.table.ResizeDataRows(static_cast<int>(texts.size()));
    for (int r = 1; r <= static_cast<int>(texts.size()); ++r) {
        ws.table.SetCell(r, column, texts[static_cast<std::size_t>(r - 1)]);
        ws.table.SetCell(r, kPath, "/music/" + std::to_string(r) + ".mp3");
        ws.table.SetFlag(r, static_cast<std::uint8_t>(r));
    }
}

std::vector<std::string> ColumnTexts(const Workspace& ws, Column column) {
    std::vector<std::string> texts;
    for (int r = 1; r <= ws.table.LastRow(); ++r) texts.emplace_back(ws.table.Cell(r, column));
    return texts;
}

TEST(CompareKeys, OrderOfTexts) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
    } cases[] = {
        {"", "a", -1},
        {"abc", "abc", 0},
        {"ABBA", "Abba", -1},
        {"Abba", "abba", -1},
        {"abba", "ABBA", 1},
        {"ab", "abc", -1},
        {"b", "AB", 1},
        {"1999", "200", -1},
        {"\xC4pfel", "\xE4pfel", -1},  // Windows-1252 capital A umlaut before its small form
        {"\xE4", "z", 1},              // compared as unsigned bytes after lower-casing
        {"\x8A", "\x9A", -1},          // S caron pair of the 0x80-0x9F range
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CompareKeys(c.a, c.b), c.expected) << c.a << " vs " << c.b;
        EXPECT_EQ(CompareKeys(c.b, c.a), -c.expected) << c.b << " vs " << c.a;
    }
}

TEST(SortBy, OrdersByKeyWithUpperCaseFirst) {
    Workspace ws;
    RecordingUi ui;
    Fill(ws, kArtist, {"beta", "Alpha", "alpha", "ALPHA", ""});
    ws.table.SetFlag(2, kSelected);
    SortBy(ws, ui, kArtist, true, false);
    EXPECT_EQ(ColumnTexts(ws, kArtist),
              (std::vector<std::string>{"", "ALPHA", "Alpha", "alpha", "beta"}));
    // Every record keeps its cells and flag together.
    EXPECT_EQ(ws.table.Cell(3, kPath), "/music/2.mp3");
    EXPECT_EQ(ws.table.Flag(3), kSelected);
    EXPECT_TRUE(ws.Modified);
    EXPECT_TRUE(ws.sortIndicators.on[0]);
    EXPECT_EQ(ui.searchBoxVisible, true);

    Fill(ws, kYear, {"2001", "1999", "200", ""});
    SortBy(ws, ui, kYear, true, false);
    EXPECT_EQ(ColumnTexts(ws, kYear), (std::vector<std::string>{"", "1999", "200", "2001"}));
    EXPECT_FALSE(ws.sortIndicators.on[0]);
    EXPECT_TRUE(ws.sortIndicators.on[kYear]);
}

TEST(SortBy, NoneKeyMovesNothingAndHidesTheSearchBox) {
    Workspace ws;
    RecordingUi ui;
    Fill(ws, kArtist, {"b", "a"});
    SortBy(ws, ui, kSortNone, false, false);
    EXPECT_EQ(ColumnTexts(ws, kArtist), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(ws.SortColumn, kSortNone);
    EXPECT_TRUE(ws.sortIndicators.on[kNoSortIndicator]);
    EXPECT_EQ(ui.searchBoxVisible, false);
    EXPECT_FALSE(ws.Modified);
}

// Every key and direction against a plain stable sort of the rows on the key chain: ties of
// the key go to the secondary keys, and rows equal on all of them keep their order.
TEST(SortBy, StableWithSecondaryKeysInBothDirections) {
    std::mt19937 random(7);
    const std::vector<std::string> pool = {"", "a", "A", "ab", "Ab", "b", "\xE9", "\xC9"};
    const std::vector<std::string> times = {"", MakeTimeCell(1000), MakeTimeCell(-5),
                                            MakeTimeCell(61000)};
    for (int round = 0; round < 400; ++round) {
        const int key = round % kSortNone;
        const bool descending = (round / kSortNone) % 2 == 1;
        const int rows = 1 + static_cast<int>(random() % 40);
        Workspace ws;
        RecordingUi ui;
        ws.settings.sortDescending = descending;
        ws.table.ResizeDataRows(rows);
        for (int r = 1; r <= rows; ++r) {
            ws.table.SetFlag(r, static_cast<std::uint8_t>(r));
            for (Column c : {kArtist, kSongname, kAlbum, kDrive, kYear, kMusicStyle, kComment})
                ws.table.SetCell(r, c, pool[random() % 3]);  // few values: many ties
            ws.table.SetCell(r, kPath, pool[random() % pool.size()]);
            ws.table.SetCell(r, kTime, times[random() % times.size()]);
            ws.table.SetCell(r, kSongname, std::to_string(r));  // tells equal rows apart
        }
        std::vector<SongRow> expected;
        for (int r = 1; r <= rows; ++r) expected.push_back(ws.table.Row(r));
        const SortOrder order = SortOrderOf(key, descending);
        auto cellOrder = [](Column c, const std::string& a, const std::string& b) {
            if (c != kTime) return CompareKeys(a, b);
            auto ms = [](const std::string& t) { return TimeCellMilliseconds(t); };
            return ms(a) == ms(b) ? 0 : (ms(a) < ms(b) ? -1 : 1);
        };
        std::stable_sort(expected.begin(), expected.end(), [&](const SongRow& a, const SongRow& b) {
            for (Column c : order.keys) {
                const int r = cellOrder(c, a.cells[c], b.cells[c]);
                if (r != 0) return descending ? r > 0 : r < 0;
            }
            return false;
        });
        SortBy(ws, ui, key, false, false);
        for (int r = 1; r <= rows; ++r)
            ASSERT_EQ(ws.table.Row(r), expected[static_cast<std::size_t>(r - 1)])
                << "key " << key << (descending ? " descending" : "") << " row " << r;
        EXPECT_TRUE(RowsInOrder(ws.table, order, 1, rows));
    }
}

TEST(SortBy, KeepsAnArtistsAlbumsTogetherAndTheirFilesInOrder) {
    Workspace ws;
    RecordingUi ui;
    const std::vector<std::array<const char*, 3>> rows = {
        {"Abba", "Gold", "/m/Gold/02.mp3"},   {"Cream", "Fresh", "/m/Fresh/01.mp3"},
        {"Abba", "Arrival", "/m/Arr/02.mp3"}, {"Abba", "Gold", "/m/Gold/01.mp3"},
        {"Abba", "Arrival", "/m/Arr/01.mp3"},
    };
    ws.table.ResizeDataRows(static_cast<int>(rows.size()));
    for (int r = 1; r <= static_cast<int>(rows.size()); ++r) {
        ws.table.SetCell(r, kArtist, rows[r - 1][0]);
        ws.table.SetCell(r, kAlbum, rows[r - 1][1]);
        ws.table.SetCell(r, kPath, rows[r - 1][2]);
    }
    SortBy(ws, ui, kArtist, true, false);
    EXPECT_EQ(ColumnTexts(ws, kPath),
              (std::vector<std::string>{"/m/Arr/01.mp3", "/m/Arr/02.mp3", "/m/Gold/01.mp3",
                                        "/m/Gold/02.mp3", "/m/Fresh/01.mp3"}));

    // The artist button again turns the order round, and the indicator says so.
    ChooseSortKey(ws, ui, kArtist);
    EXPECT_TRUE(ws.settings.sortDescending);
    EXPECT_TRUE(ws.sortIndicators.descending);
    EXPECT_EQ(ColumnTexts(ws, kPath),
              (std::vector<std::string>{"/m/Fresh/01.mp3", "/m/Gold/02.mp3", "/m/Gold/01.mp3",
                                        "/m/Arr/02.mp3", "/m/Arr/01.mp3"}));
    // The search box finds in the order as it is.
    EXPECT_EQ(FindRow(ws, "Abba"), 2);
    EXPECT_EQ(FindRow(ws, "C"), 1);
    ChooseSortKey(ws, ui, kArtist);
    EXPECT_FALSE(ws.settings.sortDescending);

    // Lengths sort by their value, unknown ones first, and hide the search box.
    ws.table.SetCell(1, kTime, MakeTimeCell(90000));
    ws.table.SetCell(2, kTime, MakeTimeCell(5000));
    SortBy(ws, ui, kTime, true, false);
    EXPECT_EQ(ws.table.Cell(4, kTime), MakeTimeCell(5000));
    EXPECT_EQ(ws.table.Cell(5, kTime), MakeTimeCell(90000));
    EXPECT_EQ(ui.searchBoxVisible, false);
    EXPECT_FALSE(std::any_of(ws.sortIndicators.on.begin(), ws.sortIndicators.on.end(),
                             [](bool on) { return on; }));
}

// Rows whose cells are all empty, like the table's input row, end the table on every key, and the
// check a load makes before sorting sees an empty row above a song as out of order.
TEST(SortBy, EmptyRowsEndTheTableWhateverTheKey) {
    std::mt19937 random(11);
    const std::vector<std::string> pool = {"", "a", "A", "b", "\xE9"};
    for (int round = 0; round < 200; ++round) {
        const auto key = static_cast<Column>(round % kTime);  // the keys of text
        Workspace ws;
        RecordingUi ui;
        const int rows = 1 + static_cast<int>(random() % 30);
        ws.table.ResizeDataRows(rows);
        for (int r = 1; r <= rows; ++r) {
            ws.table.SetFlag(r, static_cast<std::uint8_t>(r));
            if (random() % 4 == 0) continue;  // an empty row
            // A key cell may be empty in a row that holds a path.
            ws.table.SetCell(r, key, pool[random() % pool.size()]);
            ws.table.SetCell(r, kPath, "/music/" + std::to_string(r) + ".mp3");
        }
        SortBy(ws, ui, key, false, false);
        ASSERT_TRUE(RowsInOrder(ws.table, SortOrderOf(key, false), 1, rows)) << "round " << round;
        std::vector<bool> seen(static_cast<std::size_t>(rows) + 1, false);
        bool emptySeen = false;
        for (int r = 1; r <= rows; ++r) {
            const bool empty = ws.table.Cell(r, kPath).empty();
            ASSERT_EQ(empty, ws.table.IsEmptyRow(r));
            ASSERT_FALSE(emptySeen && !empty) << "round " << round << " row " << r;
            emptySeen = emptySeen || empty;
            if (!empty && r > 1 && !ws.table.IsEmptyRow(r - 1)) {
                ASSERT_LE(CompareKeys(ws.table.Cell(r - 1, key), ws.table.Cell(r, key)), 0);
            }
            seen[ws.table.Flag(r)] = true;
        }
        EXPECT_EQ(std::count(seen.begin() + 1, seen.end(), true), rows);  // every record kept
    }

    // The order a table saved with its input row first comes back to.
    Workspace ws;
    RecordingUi ui;
    ws.table.ResizeDataRows(3);
    ws.table.SetCell(2, kArtist, "b");
    ws.table.SetCell(3, kArtist, "a");
    EXPECT_FALSE(RowsInOrder(ws.table, SortOrderOf(kArtist, false), 1, 3));
    SortBy(ws, ui, kArtist, false, false);
    EXPECT_EQ(ColumnTexts(ws, kArtist), (std::vector<std::string>{"a", "b", ""}));
    EXPECT_TRUE(ws.table.IsInputRow(3));
    EXPECT_EQ(ws.table.CatalogueRowCount(), 2);
}

TEST(SortBy, FollowCurrentRowKeepsTheCursorOnItsRecord) {
    Workspace ws;
    RecordingUi ui;
    Fill(ws, kArtist, {"c", "a", "b", "a"});
    ws.cursor.row = 1;  // "c"
    SortBy(ws, ui, kArtist, false, true);
    EXPECT_EQ(ws.table.Cell(ws.cursor.row, kArtist), "c");

    Fill(ws, kArtist, {"c", "a", "b"});
    ws.cursor.row = 1;
    SortBy(ws, ui, kArtist, false, false);
    EXPECT_EQ(ws.cursor.row, 1);
}

TEST(Resort, SortsOnlyWhenTheKeyColumnHoldsText) {
    Workspace ws;
    RecordingUi ui;
    Fill(ws, kSongname, {"b", "a"});
    ws.SortColumn = kArtist;  // the Artist column is empty everywhere
    Resort(ws, ui, false);
    EXPECT_EQ(ColumnTexts(ws, kSongname), (std::vector<std::string>{"b", "a"}));
    EXPECT_FALSE(ws.Modified);
    EXPECT_EQ(ui.fieldTexts.size(), 1u);  // the edit boxes are refreshed all the same

    ws.SortColumn = kSongname;
    Resort(ws, ui, true);
    EXPECT_EQ(ColumnTexts(ws, kSongname), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(ui.fieldTexts.size(), 1u);

    // An empty key column still sends an empty row above a song to the end.
    ws.table.Insert(1, SongRow{});
    ws.SortColumn = kArtist;
    Resort(ws, ui, false);
    EXPECT_TRUE(ws.table.IsInputRow(3));
}

TEST(FindRow, JumpsToTheFirstRowStartingWithTheText) {
    Workspace ws;
    RecordingUi ui;
    Fill(ws, kArtist, {"Abba", "Abba", "AC/DC", "Beatles", "Cream"});
    SortBy(ws, ui, kArtist, true, false);
    struct Case {
        const char* text;
        int row;
    } cases[] = {
        {"", 1},
        {"A", 1},
        {"Ab", 1},
        {"Abba", 1},
        {"AC", 3},
        {"B", 4},
        {"Cream", 5},
        {"abba", 2},  // exact matching: lower case lands beside the Abba
                      // rows, not on the first
        {"Zz", 5},    // no match: next to where it would sort
    };
    for (const Case& c : cases) EXPECT_EQ(FindRow(ws, c.text), c.row) << c.text;

    // Empty rows after the last song, the input row among them, never mislead the search.
    for (int i = 0; i < 4; ++i) ws.table.Append(SongRow{});
    for (const Case& c : cases) {
        const int row = FindRow(ws, c.text);
        if (ws.table.Cell(c.row, kArtist).starts_with(c.text)) {
            EXPECT_EQ(row, c.row) << c.text;
        }
        EXPECT_LE(row, 6) << c.text;
    }
}

TEST(SortCommands, NoneAndTitlePressesAlwaysAct) {
    Workspace ws;
    RecordingUi ui;
    Fill(ws, kArtist, {"b", "a"});
    TitleRowSortPress(ws, ui, kArtist);
    EXPECT_EQ(ColumnTexts(ws, kArtist), (std::vector<std::string>{"a", "b"}));
    TitleRowSortPress(ws, ui, kComment);
    EXPECT_EQ(ws.SortColumn, kArtist);

    NoneIndicatorPressed(ws, ui);
    const int repaints = ui.repaints;
    NoneIndicatorPressed(ws, ui);
    EXPECT_EQ(ui.repaints, repaints + 1);
    EXPECT_TRUE(ws.sortIndicators.on[kNoSortIndicator]);
    EXPECT_EQ(ui.searchBoxVisible, false);
}

}  // namespace
}  // namespace trackfold
