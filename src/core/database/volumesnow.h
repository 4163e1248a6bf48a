#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/mountedvolumes.h"
#include "database/knownvolumes.h"
#include "database/songtable.h"

namespace trackfold {

struct Workspace;

// Where the catalogue's volumes are at one moment: each known volume matched against the
// mounted ones, by its UUID when it has one, else by its label; the volume mounted at the
// recorded directory whose identity cannot be read counts as the known one. A known volume
// found nowhere is offline: its rows are kept as they were when last seen.
class VolumesNow {
  public:
    static constexpr int kNoVolume = -1;

    VolumesNow(const std::vector<KnownVolume>& known, const std::vector<MountedVolume>& mounted);
    // The workspace's volumes against what is mounted now (nothing is read from the system when
    // the workspace knows no volume).
    static VolumesNow Find(const Workspace& ws);

    // The index of the known volume `row` belongs to, else kNoVolume.
    int VolumeOfRow(const SongTable& table, int row) const;
    bool IsOffline(int volume) const {
        return mountedAt_[static_cast<std::size_t>(volume)].empty();
    }
    bool IsRowOffline(const SongTable& table, int row) const;
    // Where the volume is mounted now; empty when it is offline.
    const std::string& MountedAt(int volume) const {
        return mountedAt_[static_cast<std::size_t>(volume)];
    }
    // Mounted, but not where its rows' paths say.
    bool IsMoved(int volume) const;
    // Where the file `recordedPath` of `volume`'s row is now: the same place below the directory
    // the volume is mounted at now. Offline volumes' and other rows' paths stay as recorded.
    std::string PathNow(int volume, std::string_view recordedPath) const;
    std::string RowPathNow(const SongTable& table, int row) const;

    const std::vector<KnownVolume>& known() const { return known_; }
    // After the rows of the moved volumes were given their new paths: each volume's rows are
    // where it is mounted now.
    void TakeCurrentMounts();

    VolumesNow(VolumesNow&&) = default;
    VolumesNow& operator=(VolumesNow&&) = default;
    // The label index points into the volumes held, so a copy would point into the original.
    VolumesNow(const VolumesNow&) = delete;
    VolumesNow& operator=(const VolumesNow&) = delete;

  private:
    std::vector<KnownVolume> known_;
    std::vector<std::string> mountedAt_;
    std::unordered_map<std::string_view, int> byLabel_;
};

// Where the file of `row` is now: its Path cell, below the current mount of its volume when that
// volume is mounted elsewhere than the cell says. What playing, tagging and exporting one row
// open.
std::string RowPathNow(const Workspace& ws, int row);

}  // namespace trackfold
