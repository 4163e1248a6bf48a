#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace trackfold {

// What a file is on disk at one moment, to tell later whether it was changed or replaced since:
// a save elsewhere renames a new file over it (another inode), an edit in place changes its size
// or modification time.
struct FileState {
    bool found = false;  // false for a missing file or a directory
    dev_t device = 0;
    ino_t inode = 0;
    std::size_t size = 0;
    std::int64_t modifiedNs = 0;

    bool operator==(const FileState&) const = default;
};

// The state of the file at `path` now.
FileState FileStateOf(const std::string& path);

}  // namespace trackfold
