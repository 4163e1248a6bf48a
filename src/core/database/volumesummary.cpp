/*
 * Makes one summary for each known volume, then walks the table once and adds every matching row
 * to its volume's counts.
 */
#include "database/volumesummary.h"

#include "database/timecell.h"

namespace trackfold {

std::vector<VolumeSummary> SummariseVolumes(const SongTable& table, const VolumesNow& volumes) {
    std::vector<VolumeSummary> summaries;
    for (std::size_t i = 0; i < volumes.known().size(); ++i) {
        const KnownVolume& known = volumes.known()[i];
        summaries.push_back({known.label, 0, 0, known.bytes, volumes.MountedAt(static_cast<int>(i)),
                             known.lastRefreshed});
    }
    if (summaries.empty()) return summaries;
    for (int row = 1; row <= table.CatalogueRowCount(); ++row) {
        const int volume = volumes.VolumeOfRow(table, row);
        if (volume == VolumesNow::kNoVolume) continue;
        // Summaries were filled in the order of known(), so the volume's index fits both.
        VolumeSummary& summary = summaries[static_cast<std::size_t>(volume)];
        ++summary.rows;
        // A time cell that yields no value adds 0, though its row is counted.
        summary.totalMilliseconds += TimeCellMilliseconds(table.Cell(row, kTime)).value_or(0);
    }
    return summaries;
}

}  // namespace trackfold
