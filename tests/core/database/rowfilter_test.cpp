#include "database/rowfilter.h"

#include <gtest/gtest.h>

#include "database/mouseselection.h"
#include "database/recordnavigation.h"
#include "database/selection.h"
#include "database/sorting.h"
#include "database/workspace.h"
#include "recordingui.h"

namespace trackfold {
namespace {

using testing::RecordingUi;

// Rows Abba, Bach, abbey, Cello, then the empty input row.
Workspace FourSongs() {
    Workspace ws;
    const char* artists[] = {"Abba", "Bach", "abbey", "Cello"};
    ws.table.ResizeDataRows(5);
    for (int r = 1; r <= 4; ++r) {
        ws.table.SetCell(r, kArtist, artists[r - 1]);
        ws.table.SetCell(r, kPath, "/m/" + std::to_string(r) + ".mp3");
    }
    return ws;
}

TEST(RowFilter, ShowsTheMatchingRowsAndTheInputRowAndCountsTheSongs) {
    struct Case {
        const char* text;
        std::vector<int> shown;
        const char* status;
    } cases[] = {
        {"abb", {1, 3, 5}, "2 of 4 rows"},
        {"CELLO", {4, 5}, "1 of 4 rows"},
        {"qqq", {5}, "0 of 4 rows"},
        {"", {1, 2, 3, 4, 5}, "4 of 4 rows"},
        {"artist:bach , cello", {2, 4, 5}, "2 of 4 rows"},  // a query, as search takes it
        {"abb -abbey", {1, 5}, "1 of 4 rows"},
        {"re:mix", {5}, "0 of 4 rows"},  // no query: looked for as it stands
    };
    for (const Case& c : cases) {
        Workspace ws = FourSongs();
        RecordingUi ui;
        FilterRows(ws, ui, c.text);
        EXPECT_EQ(ws.rowFilter.rows, c.shown) << c.text;
        ASSERT_FALSE(ui.statuses.empty());
        EXPECT_EQ(ui.statuses.back(), c.status) << c.text;
        EXPECT_EQ(ShownRowCount(ws), static_cast<int>(c.shown.size()));
        for (int place = 0; place < ShownRowCount(ws); ++place) {
            EXPECT_EQ(ShownPlaceOfDataRow(ws, DataRowAtShownPlace(ws, place)), place);
        }
    }
}

// Typing on looks only among the rows shown; a text that could widen the match looks at all.
TEST(RowFilter, TypingOnFindsWhatAWholeSearchFinds) {
    Workspace ws = FourSongs();
    RecordingUi ui;
    for (const char* text : {"a", "ab", "abb", "abbe", "ab", "abb , cel", "c"}) {
        FilterRows(ws, ui, text);
        Workspace fresh = FourSongs();
        FilterRows(fresh, ui, text);
        EXPECT_EQ(ws.rowFilter.rows, fresh.rowFilter.rows) << text;
    }
}

TEST(RowFilter, FollowsTheTableAndSelectsOnlyShownRowsOfARange) {
    Workspace ws = FourSongs();
    RecordingUi ui;
    FilterRows(ws, ui, "abb");
    // A Shift press from Abba to abbey selects those two, not Bach between them.
    ws.cursor.row = 1;
    GridSelectionPress(ws, ui, GridPress{.row = 1});
    ws.cursor.row = 3;
    GridSelectionPress(ws, ui, GridPress{.row = 3, .shift = true});
    EXPECT_TRUE(ws.table.Flag(1) & kSelected);
    EXPECT_FALSE(ws.table.Flag(2) & kSelected);
    EXPECT_TRUE(ws.table.Flag(3) & kSelected);

    ws.table.SetCell(2, kAlbum, "Abbey Road");
    RefilterRows(ws);
    EXPECT_EQ(ws.rowFilter.rows, (std::vector<int>{1, 2, 3, 5}));
    // A row that does not show maps to the place of the next one that does.
    FilterRows(ws, ui, "cello");
    EXPECT_EQ(ShownPlaceOfDataRow(ws, 2), 0);

    // The prior-record button steps over the rows that do not show.
    FilterRows(ws, ui, "abb");
    ws.cursor.row = 5;
    MoveToRecord(ws, ui, RecordMove::kPrior);
    EXPECT_EQ(ws.cursor.row, 3);
    ws.cursor.row = 1;
    MoveToRecord(ws, ui, RecordMove::kPrior);
    EXPECT_EQ(ws.cursor.row, 1);

    StopFilteringRows(ws);
    EXPECT_EQ(ShownRowCount(ws), 5);
    EXPECT_EQ(DataRowAtShownPlace(ws, 1), 2);
}

TEST(RowFilter, ShowsTheRowsOfOneVolumeWithOrWithoutAText) {
    Workspace ws = FourSongs();
    RecordingUi ui;
    ws.table.SetCell(1, kDrive, "ARCHIVE2");
    ws.table.SetCell(3, kDrive, "ARCHIVE2");
    ShowRowsOfVolume(ws, ui, "ARCHIVE2");
    EXPECT_EQ(ws.rowFilter.rows, (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(ui.LastStatus(), "2 of 4 rows of ARCHIVE2");
    FilterRows(ws, ui, "abbey");
    EXPECT_EQ(ws.rowFilter.rows, (std::vector<int>{3, 5}));
    FilterRows(ws, ui, "");
    ShowRowsOfVolume(ws, ui, "");
    EXPECT_FALSE(ws.rowFilter.active);
    EXPECT_EQ(ShownRowCount(ws), 5);
}

TEST(RowFilter, TypingOnSearchesTheShownRowsAndAnEditSearchesAllAgain) {
    Workspace ws = FourSongs();
    RecordingUi ui;
    FilterRows(ws, ui, "b");
    EXPECT_EQ(ws.rowFilter.rows, (std::vector<int>{1, 2, 3, 5}));
    // An edit through the grid, then the text typed on: the edited row is found.
    ws.table.SetCell(4, kAlbum, "Abbey Road");
    NoteCellEditedWhileFiltering(ws);
    FilterRows(ws, ui, "bb");
    EXPECT_EQ(ws.rowFilter.rows, (std::vector<int>{1, 3, 4, 5}));
    FilterRows(ws, ui, "BBE");
    EXPECT_EQ(ws.rowFilter.rows, (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(ui.statuses.back(), "2 of 4 rows");
    // A text that is not the one before typed on is looked for in every row.
    FilterRows(ws, ui, "ach");
    EXPECT_EQ(ws.rowFilter.rows, (std::vector<int>{2, 5}));
    // Rows removed meanwhile are not shown again.
    ws.table.RemoveRowsIf([](int row) { return row == 2; });
    FilterRows(ws, ui, "bach");
    EXPECT_EQ(ws.rowFilter.rows, (std::vector<int>{4}));
}

TEST(RowFilter, SelectingAllOrInvertingTakesOnlyTheShownSongs) {
    Workspace ws = FourSongs();
    RecordingUi ui;
    FilterRows(ws, ui, "abb");
    SelectAll(ws, ui);
    EXPECT_EQ(ui.statuses.back(), "2 rows selected!");
    const auto selected = [&ws] {
        std::vector<int> rows;
        for (int row = 1; row <= ws.table.LastRow(); ++row)
            if (ws.table.Flag(row) & kSelected) rows.push_back(row);
        return rows;
    };
    EXPECT_EQ(selected(), (std::vector<int>{1, 3}));
    // A delete now takes what the user sees selected, and nothing hidden.
    DeleteSelected(ws, ui);
    StopFilteringRows(ws);
    EXPECT_EQ(ws.table.Cell(1, kArtist), "Bach");
    EXPECT_EQ(ws.table.Cell(2, kArtist), "Cello");

    FilterRows(ws, ui, "cello");
    InvertSelection(ws, ui);
    EXPECT_EQ(ui.statuses.back(), "1 inverted!");
    EXPECT_EQ(selected(), (std::vector<int>{2}));
    StopFilteringRows(ws);
    SelectAll(ws, ui);
    EXPECT_EQ(selected(), (std::vector<int>{1, 2}));
}

TEST(RowFilter, RecordButtonsStepOverTheHiddenRows) {
    Workspace ws = FourSongs();
    RecordingUi ui;
    FilterRows(ws, ui, "abb");  // shows rows 1, 3 and the input row 5
    struct Case {
        int from;
        RecordMove move;
        int to;
    } cases[] = {
        {3, RecordMove::kPrior, 1}, {1, RecordMove::kPrior, 1}, {1, RecordMove::kNext, 3},
        {3, RecordMove::kNext, 5},  {5, RecordMove::kNext, 5},  {3, RecordMove::kFirst, 1},
        {1, RecordMove::kLast, 5},
        // From a hidden row (the table changed under the cursor) to its shown neighbours.
        {2, RecordMove::kPrior, 1}, {2, RecordMove::kNext, 3}, {4, RecordMove::kPrior, 3},
    };
    for (const Case& c : cases) {
        ws.cursor.row = c.from;
        MoveToRecord(ws, ui, c.move);
        EXPECT_EQ(ws.cursor.row, c.to) << c.from << " " << static_cast<int>(c.move);
    }
    EXPECT_EQ(ui.statuses.back(), "Moved to prior record");
}

TEST(RowFilter, KeepsTheSearchBoxShownUnderAKeyThatHidesIt) {
    for (int key : {static_cast<int>(kSortNone), static_cast<int>(kTime)}) {
        Workspace ws = FourSongs();
        RecordingUi ui;
        FilterRows(ws, ui, "abb");
        SortBy(ws, ui, key, true, false);
        EXPECT_EQ(ui.searchBoxVisible, true) << key;
        EXPECT_FALSE(ws.searchBoxVisible) << key;
    }
}

}  // namespace
}  // namespace trackfold
