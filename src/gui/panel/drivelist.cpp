/*
 * Lists the mounted volumes worth offering, finds the one that holds a path and makes the caption
 * for it. MountedDrives takes what Qt reports, drops pseudo file systems and repeated roots, makes
 * sure "/" is present and sorts by root. DriveOf gives an index into such a list, so the index
 * holds only for the very list it was given and not for one fetched later.
 */
#include "panel/drivelist.h"

#include <QFile>
#include <QStorageInfo>
#include <QStringList>
#include <algorithm>

#include "skin/widgetlook.h"

namespace trackfold {

namespace {

// A bare prefix is not enough: "/media/usb" must not claim "/media/usb2/a.mp3", so the path has to
// end there or go on with a slash. "/" needs its own case because it already ends in the slash,
// and the general test would look for a second one.
bool IsUnder(const std::string& path, const std::string& root) {
    if (root == "/") return path.starts_with('/');
    return path.starts_with(root) && (path.size() == root.size() || path[root.size()] == '/');
}

}  // namespace

bool IsPseudoFileSystem(const QString& fileSystemType, const QString& root) {
    static const QStringList kPseudo{QStringLiteral("proc"),
                                     QStringLiteral("sysfs"),
                                     QStringLiteral("devtmpfs"),
                                     QStringLiteral("devpts"),
                                     QStringLiteral("cgroup"),
                                     QStringLiteral("cgroup2"),
                                     QStringLiteral("securityfs"),
                                     QStringLiteral("pstore"),
                                     QStringLiteral("debugfs"),
                                     QStringLiteral("tracefs"),
                                     QStringLiteral("configfs"),
                                     QStringLiteral("fusectl"),
                                     QStringLiteral("mqueue"),
                                     QStringLiteral("hugetlbfs"),
                                     QStringLiteral("bpf"),
                                     QStringLiteral("autofs"),
                                     QStringLiteral("binfmt_misc"),
                                     QStringLiteral("efivarfs"),
                                     QStringLiteral("rpc_pipefs"),
                                     QStringLiteral("nsfs"),
                                     QStringLiteral("ramfs"),
                                     QStringLiteral("selinuxfs"),
                                     QStringLiteral("fuse.gvfsd-fuse"),
                                     QStringLiteral("fuse.portal"),
                                     QStringLiteral("nfsd")};
    // The type is checked before the place, so a listed type is refused even below /run/media/.
    if (kPseudo.contains(fileSystemType)) return true;
    // Desktops mount sticks and discs under /run/media/$USER: volumes of their own.
    if (root.startsWith(QStringLiteral("/run/media/"))) return false;
    for (const char* system : {"/proc", "/sys", "/dev", "/run"}) {
        const QString top = QString::fromLatin1(system);
        // The added slash limits the match to whole path parts: "/dev/shm" is refused, "/devices"
        // is not.
        if (root == top || root.startsWith(top + QLatin1Char('/'))) return true;
    }
    return false;
}

std::vector<MountedDrive> MountedDrives() {
    std::vector<MountedDrive> drives;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady()) continue;
        if (IsPseudoFileSystem(QString::fromLatin1(volume.fileSystemType()), volume.rootPath()))
            continue;
        // encodeName gives the root in the byte form used for file names, which lets DriveOf
        // compare it with a path byte by byte.
        MountedDrive drive{QFile::encodeName(volume.rootPath()).toStdString(), volume.name()};
        // When one mount point is reported more than once, the first report is kept and its label
        // with it.
        if (std::none_of(drives.begin(), drives.end(),
                         [&](const MountedDrive& d) { return d.root == drive.root; }))
            drives.push_back(std::move(drive));
    }
    // The root volume can be missing here, for instance when its type is on the pseudo list; it is
    // then added without a label.
    if (std::none_of(drives.begin(), drives.end(),
                     [](const MountedDrive& d) { return d.root == "/"; }))
        drives.push_back({"/", QString()});
    // "/" sorts first, being a prefix of every other full path, so index 0 of the result is the
    // root.
    std::sort(drives.begin(), drives.end(),
              [](const MountedDrive& a, const MountedDrive& b) { return a.root < b.root; });
    return drives;
}

// Keeps the longest root that holds the path: for "/media/usb/a.mp3", "/" matches with length 1
// and "/media/usb" then replaces it with 10. If nothing matches, the result is 0, and it is 0 for
// an empty list too, so a caller must know the list has entries before indexing with it.
std::size_t DriveOf(const std::vector<MountedDrive>& drives, const std::string& path) {
    std::size_t best = 0;
    std::size_t bestLength = 0;
    for (std::size_t i = 0; i < drives.size(); ++i)
        if (IsUnder(path, drives[i].root) && drives[i].root.size() >= bestLength) {
            best = i;
            bestLength = drives[i].root.size();
        }
    return best;
}

QString DriveCaption(const MountedDrive& drive) {
    const QString root = ShownText(drive.root);
    // A volume labelled "Music" at /media/usb reads "Music (/media/usb)"; the root is kept in the
    // caption so that two volumes with the same label can be told apart.
    if (drive.label.isEmpty()) return root;
    return drive.label + QStringLiteral(" (") + root + QLatin1Char(')');
}

}  // namespace trackfold
