#include "base/filestate.h"

#include <sys/stat.h>

namespace trackfold {

FileState FileStateOf(const std::string& path) {
    struct stat info {};
    // A directory is no file to load, as the file dialogs see it.
    if (::stat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return {};
    return {.found = true,
            .device = info.st_dev,
            .inode = info.st_ino,
            .size = static_cast<std::size_t>(info.st_size),
            .modifiedNs = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 +
                          info.st_mtim.tv_nsec};
}

}  // namespace trackfold
