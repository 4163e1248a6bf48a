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

}  // namespace trackfold
