#pragma once

#include <optional>
#include <string>

#include "base/mountedvolumes.h"
#include "database/volumesnow.h"
#include "database/workspace.h"

namespace trackfold {

// The volume an add of the directory `fullPath` takes its rows from, when it is worth knowing:
// a mounted volume other than the root file system that carries a label or a UUID. The name it
// proposes for the Drive cell is its label, else its UUID.
struct VolumeForAdding {
    MountedVolume volume;
    std::string proposedDrive;
};
std::optional<VolumeForAdding> VolumeToRecord(const std::string& fullPath);

// Keeps `volume` as the catalogue's volume `driveCell` (replacing what was kept under that
// name), seen now, with the size of its rows' files.
void RecordVolume(Workspace& ws, const MountedVolume& volume, const std::string& driveCell);

// After a refresh of its rows: each mounted volume of `now` with a row in `refreshed` (true for
// the rows refreshed, by row number) was seen now; its size is taken again.
void MarkVolumesSeen(Workspace& ws, const VolumesNow& now, const std::vector<bool>& refreshed);

// Moves the paths of every row of a volume mounted elsewhere than its rows say to where it is
// mounted now, as one change that Undo takes back, and keeps the new place as the volume's. The
// number of rows whose path changed.
int RelocateMovedVolumes(Workspace& ws, VolumesNow& now);

}  // namespace trackfold
