#include "collect/filetrash.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <optional>

#include "base/paths.h"

namespace trackfold {

namespace {

// Longer names would leave no room for the info file's ".trashinfo" and a number.
constexpr std::size_t kMaxTrashName = 200;

std::string DeletionDateNow() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

std::optional<dev_t> DeviceOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return info.st_dev;
}

// The device of `path`, or of its nearest existing ancestor (a trash not made yet).
std::optional<dev_t> DeviceOfNearest(std::string path) {
    while (!path.empty()) {
        if (auto device = DeviceOf(path)) return device;
        if (path == "/") break;
        std::string parent = DirectoryPart(path);
        if (parent.size() > 1) parent.pop_back();
        if (parent == path) break;
        path = parent;
    }
    return std::nullopt;
}

// The top directory of the file system holding directory `directory`.
std::string TopDirectory(std::string directory, dev_t device) {
    while (directory != "/") {
        std::string parent = DirectoryPart(directory);
        if (parent.size() > 1) parent.pop_back();
        if (parent.empty() || DeviceOf(parent) != device) break;
        directory = parent;
    }
    return directory;
}

std::string Join(const std::string& directory, const std::string& name) {
    return directory.back() == '/' ? directory + name : directory + "/" + name;
}

// A directory of ours: made when missing, never a link.
bool EnsureDirectory(const std::string& path) {
    if (::mkdir(path.c_str(), 0700) == 0) return true;
    if (errno != EEXIST) return false;
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid();
}

bool EnsureDirectories(const std::string& path) {
    if (path.empty() || path == "/") return true;
    std::string parent = DirectoryPart(path);
    if (parent.size() > 1) parent.pop_back();
    struct stat info {};
    if (!parent.empty() && parent != path && ::stat(parent.c_str(), &info) != 0 &&
        !EnsureDirectories(parent))
        return false;
    return EnsureDirectory(path);
}

std::string NumberedName(const std::string& name, int n) {
    if (n == 1) return name;
    const std::string number = " (" + std::to_string(n) + ")";
    const auto dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) return name + number;
    return name.substr(0, dot) + number + name.substr(dot);
}

// Moves `path` into the trash directory `trash`, whose info file records `recordedPath`.
bool MoveInto(const std::string& trash, const std::string& path, const std::string& recordedPath) {
    const std::string files = Join(trash, "files");
    const std::string info = Join(trash, "info");
    if (!EnsureDirectories(trash) || !EnsureDirectory(files) || !EnsureDirectory(info))
        return false;
    std::string base = FileNamePart(path).substr(0, kMaxTrashName);
    const std::string text = TrashInfoText(recordedPath, DeletionDateNow());
    for (int n = 1; n < 10000; ++n) {
        const std::string name = NumberedName(base, n);
        const std::string infoFile = Join(info, name + ".trashinfo");
        // Creating the info file exclusively claims the name against other programs trashing now.
        int fd = ::open(infoFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) return false;
        const bool written =
            ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        const bool closed = ::close(fd) == 0;
        const std::string target = Join(files, name);
        struct stat existing {};
        if (::lstat(target.c_str(), &existing) == 0) {
            ::unlink(infoFile.c_str());
            continue;
        }
        if (written && closed && ::rename(path.c_str(), target.c_str()) == 0) return true;
        ::unlink(infoFile.c_str());
        return false;
    }
    return false;
}

// $topdir/.Trash/$uid is only used when .Trash is a real directory with the sticky bit, so that
// no other user can have planted it.
std::optional<std::string> SharedTrash(const std::string& top) {
    const std::string shared = Join(top, ".Trash");
    struct stat info {};
    if (::lstat(shared.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        (info.st_mode & S_ISVTX) == 0)
        return std::nullopt;
    return Join(shared, std::to_string(::getuid()));
}

}  // namespace

std::string TrashInfoText(const std::string& recordedPath, const std::string& deletionDate) {
    return "[Trash Info]\nPath=" + PercentEncodePath(recordedPath) +
           "\nDeletionDate=" + deletionDate + "\n";
}

DesktopTrash::DesktopTrash() {
    const char* data = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (data != nullptr && data[0] == '/')
        homeTrash_ = Join(data, "Trash");
    else if (home != nullptr && home[0] == '/')
        homeTrash_ = Join(home, ".local/share/Trash");
}

DesktopTrash::DesktopTrash(std::string homeTrashDirectory)
    : homeTrash_(std::move(homeTrashDirectory)) {}

bool DesktopTrash::MoveToTrash(const std::string& path) {
    if (path.empty() || path[0] != '/') return false;
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return false;
    const dev_t device = info.st_dev;

    if (!homeTrash_.empty() && DeviceOfNearest(homeTrash_) == device)
        return MoveInto(homeTrash_, path, path);

    std::string directory = DirectoryPart(path);
    if (directory.size() > 1) directory.pop_back();
    const std::string top = TopDirectory(directory, device);
    // Trashes at the top of a file system record paths relative to that top.
    std::string relative = path.substr(top == "/" ? 1 : top.size() + 1);
    if (auto shared = SharedTrash(top); shared && MoveInto(*shared, path, relative)) return true;
    return MoveInto(Join(top, ".Trash-" + std::to_string(::getuid())), path, relative);
}

}  // namespace trackfold
