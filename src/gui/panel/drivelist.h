#pragma once

#include <QString>
#include <string>
#include <vector>

#include "database/volumesummary.h"
#include "database/workspace.h"

namespace trackfold {

// A volume the drive box offers: a mounted one, or one of the catalogue that is not mounted.
struct MountedDrive {
    std::string root;  // the mount point, a full path; empty for a volume that is not mounted
    QString label;     // the volume's name; empty when it has none
    // What the catalogue knows of it ("87 rows, 5:12:33, 1.2 GB, refreshed …"); empty for a
    // volume the catalogue has no rows of.
    QString catalogue = {};
    // The Drive cell of the catalogue's rows of it; empty for a volume it has no rows of.
    std::string rowsDrive = {};

    bool operator==(const MountedDrive&) const = default;
};

// The mounted volumes that hold files, ordered by root; "/" is always among them.
std::vector<MountedDrive> MountedDrives();

// The mounted volumes, each with what the catalogue `ws` knows of it, and after them the
// catalogue's volumes that are not mounted now.
std::vector<MountedDrive> DrivesOfCatalogue(const Workspace& ws);

// The drive box's words for what the catalogue knows of a volume.
QString CatalogueFacts(const VolumeSummary& volume);

// The drive whose root holds `path` most closely (the longest root that is a prefix).
std::size_t DriveOf(const std::vector<MountedDrive>& drives, const std::string& path);

// How the drive box names a drive: its label and its root, or the root alone, or "offline" for
// a volume that is not mounted; then what the catalogue knows of it.
QString DriveCaption(const MountedDrive& drive);

}  // namespace trackfold
