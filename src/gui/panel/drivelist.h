#pragma once

#include <QString>
#include <string>
#include <vector>

namespace trackfold {

// A mounted volume the drive box offers.
struct MountedDrive {
    std::string root;  // the mount point, a full path
    QString label;     // the volume's name; empty when it has none

    bool operator==(const MountedDrive&) const = default;
};

// The mounted volumes that hold files, ordered by root; "/" is always among them.
std::vector<MountedDrive> MountedDrives();

// The drive whose root holds `path` most closely (the longest root that is a prefix).
std::size_t DriveOf(const std::vector<MountedDrive>& drives, const std::string& path);

// How the drive box names a drive: its label and its root, or the root alone.
QString DriveCaption(const MountedDrive& drive);

}  // namespace trackfold
