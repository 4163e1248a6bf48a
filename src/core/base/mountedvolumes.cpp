/*
 * Lists the mounted file systems that are volumes of their own, with label and UUID where a block
 * device gives them, and finds the one that holds a path. MountedVolumes parses
 * /proc/self/mountinfo, drops pseudo file systems and partial mounts, and sends sources under /dev
 * to IdentifyBlockDevice. That tries the udev links first, then the device's leading bytes, then
 * libblkid. VolumeHolding searches a list the caller already has, while VolumeLabel reads the
 * mount table anew on each call.
 */
#include "base/mountedvolumes.h"

#include <blkid.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>

#include "base/filedescriptor.h"
#include "base/hexdigit.h"

namespace trackfold {

namespace {

// The names of the links in `directory` (/dev/disk/by-…) that lead to the block device `device`,
// decoded.
std::string LinkNameFor(const std::string& directory, dev_t device) {
    DIR* dir = ::opendir(directory.c_str());
    if (dir == nullptr) return {};
    std::string found;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        struct stat st {};
        // stat follows the link, so st_rdev is the number of the device it leads to; st_dev would
        // belong to the file system that holds the node. The name is appended directly, so
        // `directory` has to end in a slash.
        if (::stat((directory + name).c_str(), &st) == 0 && S_ISBLK(st.st_mode) &&
            st.st_rdev == device) {
            found = DecodeLabelLinkName(name);
            break;
        }
    }
    ::closedir(dir);
    return found;
}

// The first bytes of the block device at `path`, when it is the device `device` and may be read.
std::optional<std::string> DeviceHead(const std::string& path, dev_t device) {
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valid()) return std::nullopt;
    struct stat st {};
    // The name comes from the mount table and may lead to another device here, whose bytes would
    // give this volume a wrong label.
    if (::fstat(fd.get(), &st) != 0 || !S_ISBLK(st.st_mode) || st.st_rdev != device)
        return std::nullopt;
    std::string head(kVolumeHeadBytes, '\0');
    std::size_t got = 0;
    while (got < head.size()) {
        const ssize_t n =
            ::pread(fd.get(), head.data() + got, head.size() - got, static_cast<off_t>(got));
        // A read error ends the loop just as the end of the device does, so the head may come back
        // short or even empty.
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    head.resize(got);
    return head;
}

// The block-device library, for the file systems our decoders do not read.
VolumeIdentity ProbedIdentity(const std::string& path) {
    VolumeIdentity id;
    blkid_probe probe = blkid_new_probe_from_filename(path.c_str());
    if (probe == nullptr) return id;
    blkid_probe_enable_superblocks(probe, 1);
    blkid_probe_set_superblocks_flags(probe, BLKID_SUBLKS_LABEL | BLKID_SUBLKS_UUID);
    // Any other result means that nothing was recognised, that signatures conflict or that reading
    // failed; the identity then stays empty.
    if (blkid_do_safeprobe(probe) == 0) {
        const char* value = nullptr;
        std::size_t length = 0;
        if (blkid_probe_lookup_value(probe, "LABEL", &value, &length) == 0 && value != nullptr)
            id.label = value;
        if (blkid_probe_lookup_value(probe, "UUID", &value, &length) == 0 && value != nullptr)
            id.uuid = value;
    }
    blkid_free_probe(probe);
    return id;
}

VolumeIdentity IdentifyBlockDevice(const std::string& path, dev_t device) {
    VolumeIdentity id;
    id.label = LinkNameFor("/dev/disk/by-label/", device);
    id.uuid = LinkNameFor("/dev/disk/by-uuid/", device);
    // Only the UUID decides. A volume without a label has no by-label link, so an empty label
    // alone is no reason to read the device.
    if (!id.uuid.empty()) return id;
    // No links (no udev in a container, a label-less disk): the device's own bytes.
    const std::optional<std::string> head = DeviceHead(path, device);
    if (!head) return id;
    std::optional<VolumeIdentity> read = DecodeVolumeHead(*head);
    if (!read) read = ProbedIdentity(path);
    // A label found through the links wins over the one read; the UUID is known to be empty at
    // this point.
    if (id.label.empty()) id.label = read->label;
    id.uuid = read->uuid;
    return id;
}

}  // namespace

std::string DecodeMountPoint(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The kernel writes a space, tab, newline or backslash in a path as a backslash and three
        // octal digits: \040 gives 0 * 64 + 4 * 8 + 0 = 32, a space. A backslash without three
        // such digits after it is copied as it stands.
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
    std::istringstream fields{std::string(line)};
    std::string id, parent, numbers, fsRoot, mountPoint;
    // White space can separate the fields because blanks inside a path are still escaped, so
    // decoding has to wait until after this split.
    if (!(fields >> id >> parent >> numbers >> fsRoot >> mountPoint)) return std::nullopt;
    const auto colon = numbers.find(':');
    if (colon == std::string::npos) return std::nullopt;
    MountInfoEntry entry;
    entry.mountPoint = DecodeMountPoint(mountPoint);
    entry.fileSystemRoot = DecodeMountPoint(fsRoot);
    // strtoul stops at the colon: "8:17" gives 8 here and 17 from the character after it.
    entry.major = std::strtoul(numbers.c_str(), nullptr, 10);
    entry.minor = std::strtoul(numbers.c_str() + colon + 1, nullptr, 10);
    // Optional fields of any number come before the lone "-".
    std::string word;
    // This also skips the mount options. A line without the dash still yields an entry, with type
    // and source left unset.
    while (fields >> word)
        if (word == "-") {
            std::string type, source;
            fields >> type >> source;
            entry.fileSystemType = DecodeMountPoint(type);
            entry.source = DecodeMountPoint(source);
            break;
        }
    return entry;
}

std::string DecodeLabelLinkName(std::string_view linkName) {
    std::string out;
    for (std::size_t i = 0; i < linkName.size(); ++i) {
        // udev escapes bytes in link names as \x and two hex digits: "My\x20Disc" gives 2 * 16 + 0
        // = 32, a space. Anything that does not fit this form is copied unchanged.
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

bool IsPseudoFileSystem(std::string_view fileSystemType, std::string_view mountPoint) {
    static constexpr std::array<std::string_view, 25> kPseudo{
        "proc",     "sysfs",       "devtmpfs",        "devpts",      "cgroup",
        "cgroup2",  "securityfs",  "pstore",          "debugfs",     "tracefs",
        "configfs", "fusectl",     "mqueue",          "hugetlbfs",   "bpf",
        "autofs",   "binfmt_misc", "efivarfs",        "rpc_pipefs",  "nsfs",
        "ramfs",    "selinuxfs",   "fuse.gvfsd-fuse", "fuse.portal", "nfsd"};
    // Tested before the place, so a listed type stays pseudo even below /run/media.
    if (std::find(kPseudo.begin(), kPseudo.end(), fileSystemType) != kPseudo.end()) return true;
    // Desktops mount sticks and discs under /run/media/$USER: volumes of their own.
    if (mountPoint.starts_with("/run/media/")) return false;
    // tmpfs is not in the list: one at /dev/shm is dropped here by its place, while one at /tmp
    // counts as a volume.
    for (const std::string_view system : {"/proc", "/sys", "/dev", "/run"})
        if (IsPathBelow(mountPoint, system)) return true;
    return false;
}

bool IsPathBelow(std::string_view path, std::string_view directory) {
    // The root already ends in the slash that the test below looks for after the prefix; for
    // "/home" that test would find the "h".
    if (directory == "/") return path.starts_with('/');
    // The character after the prefix keeps "/media/disk2" from counting as below "/media/disk". A
    // path equal to the directory does count.
    return path.starts_with(directory) &&
           (path.size() == directory.size() || path[directory.size()] == '/');
}

std::vector<MountedVolume> MountedVolumes() {
    std::map<std::string, MountInfoEntry> byPoint;
    std::ifstream info("/proc/self/mountinfo");
    std::string line;
    // When two mounts share a point, the later line replaces the earlier, so each point appears
    // once. The map also puts the result in order of mount point.
    while (std::getline(info, line))
        if (auto entry = ParseMountInfoLine(line)) byPoint[entry->mountPoint] = std::move(*entry);
    std::vector<MountedVolume> volumes;
    for (const auto& [point, entry] : byPoint) {
        // A root other than "/" marks a bind mount or a subvolume, which shows only part of a file
        // system.
        if (entry.fileSystemRoot != "/" || IsPseudoFileSystem(entry.fileSystemType, point))
            continue;
        MountedVolume volume;
        volume.mountPoint = point;
        volume.fileSystemType = entry.fileSystemType;
        volume.device =
            makedev(static_cast<unsigned>(entry.major), static_cast<unsigned>(entry.minor));
        // Sources such as "tmpfs" or a network share name no device node, so their identity stays
        // empty.
        if (entry.source.starts_with("/dev/"))
            volume.identity = IdentifyBlockDevice(entry.source, volume.device);
        volumes.push_back(std::move(volume));
    }
    return volumes;
}

std::optional<MountedVolume> VolumeHolding(const std::vector<MountedVolume>& volumes,
                                           const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    const MountedVolume* best = nullptr;
    // The device number and the path prefix must both fit, and the longest mount point wins. stat
    // follows links but the prefix test sees `path` as written, so a path that crosses onto
    // another volume through a link usually finds nothing; resolve it first.
    for (const MountedVolume& volume : volumes)
        if (volume.device == st.st_dev && IsPathBelow(path, volume.mountPoint) &&
            (best == nullptr || volume.mountPoint.size() > best->mountPoint.size()))
            best = &volume;
    if (best == nullptr) return std::nullopt;
    return *best;
}

std::string VolumeLabel(const std::string& mountRoot) {
    std::error_code error;
    // The mount table holds resolved paths, so links and ".." have to go before the exact
    // comparison below. A path that cannot be resolved gives an empty label.
    const std::string root = std::filesystem::canonical(mountRoot, error).string();
    if (error) return {};
    for (const MountedVolume& volume : MountedVolumes())
        if (volume.mountPoint == root) return volume.identity.label;
    return {};
}

}  // namespace trackfold
