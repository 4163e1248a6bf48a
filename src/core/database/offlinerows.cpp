/*
 * Counts the rows whose volume is offline and words the line that reports them. Skips does the
 * counting row by row and Note reads the totals, so Note comes after the last row. The VolumesNow
 * is held by reference and must outlive the OfflineRows.
 */
#include "database/offlinerows.h"

#include "database/workspace.h"

namespace trackfold {

bool OfflineRows::Skips(const SongTable& table, int row) {
    const int volume = volumes_.VolumeOfRow(table, row);
    if (volume == VolumesNow::kNoVolume || !volumes_.IsOffline(volume)) return false;
    // Sized at the first offline row; later calls with the same volumes change nothing.
    volumeMet_.resize(volumes_.known().size());
    volumeMet_[static_cast<std::size_t>(volume)] = true;
    ++rows_;
    return true;
}

std::string OfflineRows::Note() const {
    if (rows_ == 0) return {};
    std::string labels;
    int volumes = 0;
    // Labels follow the order of the known volumes, not that in which their rows were met.
    for (std::size_t i = 0; i < volumeMet_.size(); ++i) {
        if (!volumeMet_[i]) continue;
        labels += (volumes++ == 0 ? "" : ", ") + volumes_.known()[i].label;
    }
    return std::to_string(rows_) + (rows_ == 1 ? " row" : " rows") + " of " +
           std::to_string(volumes) + (volumes == 1 ? " volume" : " volumes") +
           " not mounted: " + labels;
}

std::string OfflineRowsNote(const Workspace& ws, bool selectedOnly) {
    const VolumesNow volumes = VolumesNow::Find(ws);
    OfflineRows offline(volumes);
    // Skips is called for its counting alone; its answer is not needed.
    for (int row = 1; row <= ws.table.CatalogueRowCount(); ++row)
        if (!selectedOnly || ws.table.HasFlag(row, kSelected)) offline.Skips(ws.table, row);
    return offline.Note();
}

}  // namespace trackfold
