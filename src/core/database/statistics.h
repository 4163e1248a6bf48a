#pragma once

#include <cstdint>

#include "base/userinterface.h"
#include "database/workspace.h"

namespace trackfold {

// The figures of the four statistics labels, over the rows before the input row. Times are summed
// in 64 bits over the Time cells of exactly four bytes; other cells count as unknown, that is 0.
struct TableStatistics {
    int rowCount = 0;
    int selectedCount = 0;
    std::int64_t totalMilliseconds = 0;
    std::int64_t selectedMilliseconds = 0;

    bool operator==(const TableStatistics&) const = default;
};

TableStatistics ComputeStatistics(const SongTable& table);

// The once-a-second refresh: the row count always, the times and the selected count only under
// totalsKeptUpToDate. A label is rewritten only when its figure differs from what it shows.
void StatisticsTick(Workspace& ws, UserInterface& ui);
// A click on a statistics label: recomputes and shows the total time, the selected count and the
// selected time whatever AutoInfo says, rewriting all three (the click is the user's "update").
void RefreshStatistics(Workspace& ws, UserInterface& ui);

}  // namespace trackfold
