#include "database/rowfilter.h"

#include <gtest/gtest.h>

#include "database/mouseselection.h"
#include "database/recordnavigation.h"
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

}  // namespace
}  // namespace trackfold
