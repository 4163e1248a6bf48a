/*
 * Finds a volume label by matching device numbers: the mount root is looked up in the kernel's
 * mount table to get its device, then the by-label links are searched for a block device with the
 * same number. Both sources escape special bytes in their own way, octal in the mount table and
 * hexadecimal in the link names, so each has its decoder. A lookup that fails or finds nothing
 * gives an empty label.
 */
#include "collect/volumelabel.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

#include "base/hexdigit.h"

namespace trackfold {

namespace {

// The device number of the file system mounted at `root`; the last mount there is the one seen.
std::optional<dev_t> MountedDevice(const std::string& root) {
    std::ifstream info("/proc/self/mountinfo");
    std::optional<dev_t> device;
    std::string line;
    while (std::getline(info, line)) {
        const auto entry = ParseMountInfoLine(line);
        if (entry && entry->mountPoint == root)
            device = makedev(static_cast<unsigned>(entry->major),
                             static_cast<unsigned>(entry->minor));
    }
    return device;
}

}  // namespace

std::string DecodeMountPoint(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Needs three characters after the backslash: "\040" gives 0*64 + 4*8 + 0 = 32, a blank. A
        // backslash without three octal digits is copied as it stands.
        if (text[i] == '\\' && i + 3 < text.size()) {
            const std::string_view digits = text.substr(i + 1, 3);
            if (digits.find_first_not_of("01234567") == std::string_view::npos) {
                out += static_cast<char>((digits[0] - '0') * 64 + (digits[1] - '0') * 8 +
                                         (digits[2] - '0'));
                i += 3;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

std::optional<MountInfoEntry> ParseMountInfoLine(std::string_view line) {
    // Splitting at blanks works only because those inside a path are still escaped here, so
    // decoding has to come after it.
    std::istringstream fields{std::string(line)};
    std::string id, parent, numbers, fsRoot, mountPoint;
    if (!(fields >> id >> parent >> numbers >> fsRoot >> mountPoint)) return std::nullopt;
    const auto colon = numbers.find(':');
    if (colon == std::string::npos) return std::nullopt;
    MountInfoEntry entry;
    entry.mountPoint = DecodeMountPoint(mountPoint);
    // strtoul stops at the colon: "8:1" gives major 8 here and minor 1 below.
    entry.major = std::strtoul(numbers.c_str(), nullptr, 10);
    entry.minor = std::strtoul(numbers.c_str() + colon + 1, nullptr, 10);
    return entry;
}

std::string DecodeLabelLinkName(std::string_view linkName) {
    std::string out;
    for (std::size_t i = 0; i < linkName.size(); ++i) {
        // "\x20" gives 2*16 + 0 = 32, a blank; without two hex digits the backslash is copied as
        // it stands.
        if (linkName[i] == '\\' && i + 3 < linkName.size() && linkName[i + 1] == 'x') {
            const int high = HexDigitValue(linkName[i + 2]);
            const int low = HexDigitValue(linkName[i + 3]);
            if (high >= 0 && low >= 0) {
                out += static_cast<char>(high * 16 + low);
                i += 3;
                continue;
            }
        }
        out += linkName[i];
    }
    return out;
}

std::string VolumeLabel(const std::string& mountRoot) {
    std::error_code error;
    // Links are resolved first because the mount point is compared as text.
    const std::string root = std::filesystem::canonical(mountRoot, error).string();
    if (error) return {};
    const auto device = MountedDevice(root);
    if (!device) return {};
    const std::string links = "/dev/disk/by-label/";
    DIR* dir = ::opendir(links.c_str());
    if (dir == nullptr) return {};
    std::string label;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        struct stat st {};
        // stat follows the link to the device node; st_rdev is the device that node stands for,
        // while st_dev would be the file system holding the node.
        if (::stat((links + name).c_str(), &st) == 0 && S_ISBLK(st.st_mode) &&
            st.st_rdev == *device) {
            label = DecodeLabelLinkName(name);
            break;
        }
    }
    ::closedir(dir);
    return label;
}

}  // namespace trackfold
