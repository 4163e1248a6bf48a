#include "panel/drivelist.h"

#include <algorithm>

#include "base/mountedvolumes.h"

#include "skin/widgetlook.h"

namespace trackfold {

std::vector<MountedDrive> MountedDrives() {
    std::vector<MountedDrive> drives;
    for (const MountedVolume& volume : MountedVolumes())
        drives.push_back({volume.mountPoint, ShownText(volume.identity.label)});
    if (std::none_of(drives.begin(), drives.end(),
                     [](const MountedDrive& d) { return d.root == "/"; }))
        drives.insert(drives.begin(), {"/", QString()});
    return drives;
}

std::size_t DriveOf(const std::vector<MountedDrive>& drives, const std::string& path) {
    std::size_t best = 0;
    std::size_t bestLength = 0;
    for (std::size_t i = 0; i < drives.size(); ++i)
        if (IsPathBelow(path, drives[i].root) && drives[i].root.size() >= bestLength) {
            best = i;
            bestLength = drives[i].root.size();
        }
    return best;
}

QString DriveCaption(const MountedDrive& drive) {
    const QString root = ShownText(drive.root);
    if (drive.label.isEmpty()) return root;
    return drive.label + QStringLiteral(" (") + root + QLatin1Char(')');
}

}  // namespace trackfold
