#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace trackfold {

// The label of the file system mounted at `mountRoot`, as the system's disk-by-label links name
// it; empty when it has none, or when `mountRoot` is no mount point.
std::string VolumeLabel(const std::string& mountRoot);

// One line of /proc/self/mountinfo: where a file system is mounted and its device numbers.
struct MountInfoEntry {
    std::string mountPoint;  // decoded
    unsigned long major = 0;
    unsigned long minor = 0;
};
std::optional<MountInfoEntry> ParseMountInfoLine(std::string_view line);
// A mountinfo field as the text it stands for: blanks, tabs, newlines and backslashes are
// escaped there as "\ooo".
std::string DecodeMountPoint(std::string_view text);

// A disk-by-label link's name as the label it stands for: the link names escape blanks, "/" and
// other bytes as "\xHH".
std::string DecodeLabelLinkName(std::string_view linkName);

}  // namespace trackfold
