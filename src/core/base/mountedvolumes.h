#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/volumesuperblock.h"

namespace trackfold {

// One line of /proc/self/mountinfo.
struct MountInfoEntry {
    std::string mountPoint;  // decoded
    // The directory of the file system that is mounted there: "/" for a whole volume, another
    // one for a bind mount of a directory.
    std::string fileSystemRoot;
    unsigned long major = 0;
    unsigned long minor = 0;
    std::string fileSystemType;  // empty when the line has no " - " part
    std::string source;          // "/dev/sdb1", or whatever a pseudo file system calls itself
};
std::optional<MountInfoEntry> ParseMountInfoLine(std::string_view line);
// A mountinfo field as the text it stands for: blanks, tabs, newlines and backslashes are
// escaped there as "\ooo".
std::string DecodeMountPoint(std::string_view text);

// A disk-by-label link's name as the label it stands for: the link names escape blanks, "/" and
// other bytes as "\xHH".
std::string DecodeLabelLinkName(std::string_view linkName);

// True for the kernel's and the desktop's pseudo file systems (proc, sysfs, cgroups, …) and for
// anything mounted below /proc, /sys, /dev or /run: nothing there holds songs. Removable and user
// mounts (/run/media/…, /media/…, /mnt/…) are volumes.
bool IsPseudoFileSystem(std::string_view fileSystemType, std::string_view mountPoint);

// A file system mounted now that can hold songs.
struct MountedVolume {
    std::string mountPoint;
    std::string fileSystemType;
    dev_t device = 0;
    // Empty for file systems that carry none (tmpfs, overlay, network shares).
    VolumeIdentity identity;
};

// The mounted volumes, ordered by mount point: pseudo file systems and bind mounts of a
// directory are left out, and of several mounts at one point only the last, the one seen there.
// Each block device's label and UUID come from the system's disk-by-uuid and disk-by-label
// links, else from its first bytes through our own decoders (as root, or for a user who may
// read the device), else from the block-device library.
std::vector<MountedVolume> MountedVolumes();

// The volume of `volumes` that holds the existing file or directory `path` (by its device
// number; of several mounts of one device, the one whose mount point is the longest prefix of
// the path); nothing when none does.
std::optional<MountedVolume> VolumeHolding(const std::vector<MountedVolume>& volumes,
                                           const std::string& path);

// Whether `path` is `directory` or lies below it.
bool IsPathBelow(std::string_view path, std::string_view directory);

// The label of the file system mounted at `mountRoot`; empty when it has none, or when
// `mountRoot` is no mount point.
std::string VolumeLabel(const std::string& mountRoot);

}  // namespace trackfold
