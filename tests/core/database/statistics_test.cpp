/*
 * Builds small tables from raw time cells and selection marks, then checks the figures
 * ComputeStatistics draws from them, the clock text TimeText makes of a sum, and which labels
 * StatisticsTick and RefreshStatistics write. RecordingUi appends each label written to its
 * statistics list, so a test clears the list before a call whose writes it wants to see alone. The
 * order in that list matters too, since it is compared as a whole.
 */
#include "database/statistics.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "database/timecell.h"
#include "recordingui.h"

namespace trackfold {
namespace {

using testing::RecordingUi;
using Shown = std::vector<std::pair<StatisticLabel, std::string>>;

// The time is the raw bytes of the cell, not a clock text, so a test can also give it a wrong
// length.
struct TimedRow {
    std::string time;
    bool selected;
};

// Row i of the list becomes table row i + 1. Every row carries kPresent, so a selected row has two
// bits set and a count has to test the kSelected bit, not compare the whole flag.
Workspace TableOf(const std::vector<TimedRow>& rows) {
    Workspace ws;
    ws.table.ResizeDataRows(static_cast<int>(rows.size()));
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const TimedRow& r = rows[static_cast<std::size_t>(i)];
        ws.table.SetCell(i + 1, kTime, r.time);
        ws.table.SetFlag(i + 1, r.selected ? kSelected | kPresent : kPresent);
    }
    return ws;
}

TEST(Statistics, SumsOnlyFourByteTimeCells) {
    const std::int64_t abcd = 0x64636261;  // "abcd" read little-endian
    Workspace ws = TableOf({{"abcd", true},
                            {"", true},
                            {"abc", false},
                            {"abcde", true},
                            {MakeTimeCell(1500), false},
                            {MakeTimeCell(-500), true}});
    // All six rows count as items and four are selected, whatever their cells hold. Cells of 0, 3
    // and 5 bytes add no time, which leaves abcd + 1500 - 500 in total and abcd - 500 for the
    // selected rows.
    EXPECT_EQ(ComputeStatistics(ws.table), (TableStatistics{6, 4, abcd + 1000, abcd - 500}));
}

// The table's input row is no item, even when a table saved long ago has it selected.
TEST(Statistics, TheInputRowIsNoItem) {
    EXPECT_EQ(ComputeStatistics(Workspace{}.table), (TableStatistics{0, 0, 0, 0}));
    Workspace ws = TableOf({{MakeTimeCell(1000), true}, {"", true}});
    ws.table.SetFlag(2, kSelected);
    EXPECT_EQ(ComputeStatistics(ws.table), (TableStatistics{1, 1, 1000, 1000}));
    RecordingUi ui;
    StatisticsTick(ws, ui);
    EXPECT_EQ(ui.statistics.front(), (std::pair{StatisticLabel::TotalRows, std::string("1")}));
}

TEST(Statistics, SumsBeyondThirtyOneBitsStayExact) {
    // The sum is 4294967294 ms, beyond a signed 32-bit integer. Cut to 4294967 seconds it is 1193
    // hours with 167 seconds left, hence 1193:02:47.
    Workspace ws = TableOf({{MakeTimeCell(INT32_MAX), true}, {MakeTimeCell(INT32_MAX), true}});
    const TableStatistics s = ComputeStatistics(ws.table);
    EXPECT_EQ(s.totalMilliseconds, 2 * static_cast<std::int64_t>(INT32_MAX));
    EXPECT_EQ(TimeText(s.selectedMilliseconds), "1193:02:47");
}

TEST(Statistics, TimeTexts) {
    // Part seconds are cut off, not rounded (59999 ms shows 59 seconds), and hours run on past two
    // digits instead of wrapping into days.
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "00:00:00"},       {59999, "00:00:59"},      {3600000, "01:00:00"},
        {3725000, "01:02:05"}, {360000000, "100:00:00"},
    };
    for (const auto& [ms, text] : cases) EXPECT_EQ(TimeText(ms), text) << ms;
}

TEST(Statistics, TickRewritesOnlyLabelsWhoseFigureChanged) {
    Workspace ws = TableOf({{MakeTimeCell(60000), true}, {MakeTimeCell(3000), false}});
    RecordingUi ui;
    StatisticsTick(ws, ui);
    EXPECT_EQ(ui.statistics, (Shown{{StatisticLabel::TotalRows, "2"},
                                    {StatisticLabel::TotalTime, "00:01:03"},
                                    {StatisticLabel::SelectedCount, "1"},
                                    {StatisticLabel::SelectedTime, "00:01:00"}}));

    ui.statistics.clear();
    StatisticsTick(ws, ui);
    EXPECT_TRUE(ui.statistics.empty());

    // Selecting the second row adds its 3 seconds to the selected 60, while the row count and
    // total time stay as they were and must not be written again.
    ws.table.SetFlag(2, kSelected);
    StatisticsTick(ws, ui);
    EXPECT_EQ(ui.statistics, (Shown{{StatisticLabel::SelectedCount, "2"},
                                    {StatisticLabel::SelectedTime, "00:01:03"}}));
}

TEST(Statistics, WithoutAutoInfoTheTickKeepsOnlyTheRowCount) {
    Workspace ws = TableOf({{MakeTimeCell(60000), true}});
    ws.settings.totalsKeptUpToDate = false;
    RecordingUi ui;
    StatisticsTick(ws, ui);
    EXPECT_EQ(ui.statistics, (Shown{{StatisticLabel::TotalRows, "1"}}));

    // A click shows the other three whatever changed, and leaves the row count alone.
    ui.statistics.clear();
    RefreshStatistics(ws, ui);
    RefreshStatistics(ws, ui);
    const Shown once = {{StatisticLabel::TotalTime, "00:01:00"},
                        {StatisticLabel::SelectedCount, "1"},
                        {StatisticLabel::SelectedTime, "00:01:00"}};
    Shown twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(ui.statistics, twice);

    // The click filled the caches, so a later tick under totalsKeptUpToDate has nothing new to
    // write.
    ws.settings.totalsKeptUpToDate = true;
    ui.statistics.clear();
    StatisticsTick(ws, ui);
    EXPECT_TRUE(ui.statistics.empty());
}

}  // namespace
}  // namespace trackfold
