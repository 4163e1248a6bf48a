/*
 * Builds the entries of the drive box and words their captions. The mounted volumes come first;
 * the catalogue's volumes are then matched to them by mount point, and those without a match are
 * added at the end with an empty root, which marks them as offline. DriveOf and DriveCaption work
 * on the finished list and rely on that mark.
 */
#include "panel/drivelist.h"

#include <QLocale>
#include <algorithm>

#include "base/mountedvolumes.h"
#include "database/timecell.h"
#include "skin/widgetlook.h"

namespace trackfold {

std::vector<MountedDrive> MountedDrives() {
    std::vector<MountedDrive> drives;
    for (const MountedVolume& volume : MountedVolumes())
        drives.push_back({volume.mountPoint, ShownText(volume.identity.label)});
    // Putting "/" in front keeps the order by root and ensures that the list is not empty, so
    // index 0, DriveOf's answer when nothing matches, refers to a real entry.
    if (std::none_of(drives.begin(), drives.end(),
                     [](const MountedDrive& d) { return d.root == "/"; }))
        drives.insert(drives.begin(), {"/", QString()});
    return drives;
}

QString CatalogueFacts(const VolumeSummary& volume) {
    QString facts = QString::number(volume.rows) +
                    (volume.rows == 1 ? QStringLiteral(" row, ") : QStringLiteral(" rows, ")) +
                    QString::fromStdString(TimeText(volume.totalMilliseconds)) +
                    QStringLiteral(", ") +
                    QLocale::c().formattedDataSize(static_cast<qint64>(volume.bytes));
    const std::string refreshed = VolumeTimeText(volume.lastRefreshed);
    if (!refreshed.empty())
        facts += QStringLiteral(", refreshed ") + QString::fromStdString(refreshed);
    return facts;
}

std::vector<MountedDrive> DrivesOfCatalogue(const Workspace& ws) {
    std::vector<MountedDrive> drives = MountedDrives();
    for (const VolumeSummary& volume : SummariseVolumes(ws.table, VolumesNow::Find(ws))) {
        // The search also runs over the offline entries added by earlier rounds, whose root is
        // empty. Without the test for an empty mount point, a second offline volume would match
        // the first and overwrite it.
        const auto mounted = std::find_if(drives.begin(), drives.end(), [&](const MountedDrive& d) {
            return !volume.mountedAt.empty() && d.root == volume.mountedAt;
        });
        if (mounted != drives.end()) {
            // The catalogue's label replaces the system's. rowsDrive keeps the raw label, because
            // rows are looked up by it, while the shown label goes through ShownText.
            mounted->label = ShownText(volume.label);
            mounted->catalogue = CatalogueFacts(volume);
            mounted->rowsDrive = volume.label;
        } else {
            drives.push_back({{}, ShownText(volume.label), CatalogueFacts(volume), volume.label});
        }
    }
    return drives;
}

std::size_t DriveOf(const std::vector<MountedDrive>& drives, const std::string& path) {
    std::size_t best = 0;
    std::size_t bestLength = 0;
    // For "/media/disk/a.mp3" both "/" (length 1) and "/media/disk" (length 11) match, and the
    // longer one wins. Offline entries are skipped, and of two equal roots the later is taken.
    for (std::size_t i = 0; i < drives.size(); ++i)
        if (!drives[i].root.empty() && IsPathBelow(path, drives[i].root) &&
            drives[i].root.size() >= bestLength) {
            best = i;
            bestLength = drives[i].root.size();
        }
    return best;
}

// An offline volume labelled Backup with 87 rows reads "Backup (offline): 87 rows, …"; a mounted
// one without label or rows is just its root.
QString DriveCaption(const MountedDrive& drive) {
    const QString root = drive.root.empty() ? QStringLiteral("offline") : ShownText(drive.root);
    QString caption =
        drive.label.isEmpty() ? root : drive.label + QStringLiteral(" (") + root + QLatin1Char(')');
    if (!drive.catalogue.isEmpty()) caption += QStringLiteral(": ") + drive.catalogue;
    return caption;
}

}  // namespace trackfold
