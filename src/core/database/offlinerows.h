#pragma once

#include <string>
#include <vector>

#include "database/volumesnow.h"

namespace trackfold {

// The rows a command passed over because their volume is not mounted, for the line that says
// so: "87 rows of 1 volume not mounted: ARCHIVE2".
class OfflineRows {
  public:
    explicit OfflineRows(const VolumesNow& volumes) : volumes_(volumes) {}

    // True (and counted) when `row` belongs to a volume that is offline.
    bool Skips(const SongTable& table, int row);
    int rows() const { return rows_; }
    // Empty when no row was passed over.
    std::string Note() const;

  private:
    const VolumesNow& volumes_;
    int rows_ = 0;
    std::vector<bool> volumeMet_;
};

// The note on the rows (with `selectedOnly`, the selected rows) of the volumes not mounted now;
// empty when there are none.
std::string OfflineRowsNote(const Workspace& ws, bool selectedOnly);

}  // namespace trackfold
