#pragma once

#include <sys/stat.h>

#include <string>

namespace trackfold {

// Read-only as the user sees it: the owner may not write the file, or its file system is mounted
// read-only. Asked of the mode bits and the mount flags rather than of access() or open(), so the
// answer is the same when running as root.
bool IsReadOnly(const struct stat& info, const std::string& path);
// The same for a file already open as `fd`.
bool IsReadOnly(const struct stat& info, int fd);
// The same for the file named `path`; false when it cannot be looked at.
bool IsReadOnlyFile(const std::string& path);
// Whether `path` names a directory, through links; false when it cannot be looked at.
bool IsDirectory(const std::string& path);

// What tells a file from the same file changed, or another file put at its name: a writer that
// began from one of these and sees another before it puts its copy in place would undo what
// someone else did meanwhile.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    struct timespec modified {};
    struct timespec changed {};

    explicit FileIdentity(const struct stat& info)
        : device(info.st_dev),
          inode(info.st_ino),
          size(info.st_size),
          modified(info.st_mtim),
          changed(info.st_ctim) {}
    bool operator==(const FileIdentity& other) const;
};

}  // namespace trackfold
