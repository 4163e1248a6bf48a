/*
 * Sums the table's row count, selection and play times and passes them to the statistics labels.
 * ComputeStatistics walks the rows, and ShowFigures compares its result with the figures last
 * shown, which the workspace keeps, so that unchanged labels can be left alone. StatisticsTick
 * handles the row count itself and walks the table only when the setting asks for it;
 * RefreshStatistics rewrites the other three labels unconditionally.
 */
#include "database/statistics.h"

#include <string>

#include "database/timecell.h"

namespace trackfold {

namespace {

enum class Rewrite { kWhenChanged, kAlways };

// Each figure is stored as soon as it is shown, also under kAlways, so the next tick does not
// rewrite the same text. now.rowCount is not looked at here.
void ShowFigures(Workspace& ws, UserInterface& ui, const TableStatistics& now, Rewrite rewrite) {
    StatisticsCache& shown = ws.statistics;
    const bool always = rewrite == Rewrite::kAlways;
    if (always || now.totalMilliseconds != shown.totalMilliseconds) {
        ui.ShowStatistic(StatisticLabel::TotalTime, TimeText(now.totalMilliseconds));
        shown.totalMilliseconds = now.totalMilliseconds;
    }
    if (always || now.selectedCount != shown.selectedCount) {
        ui.ShowStatistic(StatisticLabel::SelectedCount, std::to_string(now.selectedCount));
        shown.selectedCount = now.selectedCount;
    }
    if (always || now.selectedMilliseconds != shown.selectedMilliseconds) {
        ui.ShowStatistic(StatisticLabel::SelectedTime, TimeText(now.selectedMilliseconds));
        shown.selectedMilliseconds = now.selectedMilliseconds;
    }
}

}  // namespace

TableStatistics ComputeStatistics(const SongTable& table) {
    TableStatistics result;
    result.rowCount = table.CatalogueRowCount();
    for (int row = 1; row <= result.rowCount; ++row) {
        const bool selected = table.HasFlag(row, kSelected);
        // Widened to 64 bits before adding; an unknown length adds 0, but its row still counts as
        // selected.
        const std::int64_t milliseconds = TimeCellMilliseconds(table.Cell(row, kTime)).value_or(0);
        result.totalMilliseconds += milliseconds;
        if (selected) {
            ++result.selectedCount;
            result.selectedMilliseconds += milliseconds;
        }
    }
    return result;
}

void StatisticsTick(Workspace& ws, UserInterface& ui) {
    const int rowCount = ws.table.CatalogueRowCount();
    if (rowCount != ws.statistics.rowCount) {
        ui.ShowStatistic(StatisticLabel::TotalRows, std::to_string(rowCount));
        ws.statistics.rowCount = rowCount;
    }
    if (ws.settings.totalsKeptUpToDate)
        ShowFigures(ws, ui, ComputeStatistics(ws.table), Rewrite::kWhenChanged);
}

void RefreshStatistics(Workspace& ws, UserInterface& ui) {
    ShowFigures(ws, ui, ComputeStatistics(ws.table), Rewrite::kAlways);
}

}  // namespace trackfold
