/*
 * Answers questions about a file from its stat data and its volume's mount flags, and compares two
 * FileIdentity snapshots field by field.
 */
#include "base/fileattributes.h"

#include <sys/statvfs.h>

namespace trackfold {

bool IsReadOnly(const struct stat& info, const std::string& path) {
    if ((info.st_mode & S_IWUSR) == 0) return true;
    struct statvfs volume {};
    // A statvfs that fails yields false here, so false does not prove that a write will succeed.
    return ::statvfs(path.c_str(), &volume) == 0 && (volume.f_flag & ST_RDONLY) != 0;
}

bool IsReadOnly(const struct stat& info, int fd) {
    if ((info.st_mode & S_IWUSR) == 0) return true;
    struct statvfs volume {};
    return ::fstatvfs(fd, &volume) == 0 && (volume.f_flag & ST_RDONLY) != 0;
}

bool IsReadOnlyFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && IsReadOnly(info, path);
}

bool IsDirectory(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool FileIdentity::operator==(const FileIdentity& other) const {
    auto same = [](const struct timespec& a, const struct timespec& b) {
        return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
    };
    // The change time also catches an edit that put size and modification time back, because
    // setting a file's times moves it.
    return device == other.device && inode == other.inode && size == other.size &&
           same(modified, other.modified) && same(changed, other.changed);
}

}  // namespace trackfold
