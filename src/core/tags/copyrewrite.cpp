/*
 * Lets `edit` change a song file through a descriptor, on a full copy that replaces the original,
 * or directly in the file when the replacement reports InPlace. An empty string means success, any
 * other text is the reason for failure. The write lock is held across both ways.
 */
#include "tags/copyrewrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/fileattributes.h"
#include "base/filedescriptor.h"
#include "base/filesplice.h"
#include "base/songwritelock.h"

namespace trackfold {

std::string RewriteThroughCopy(const std::string& path,
                               const std::function<std::string(int fd)>& edit) {
    const SongWriteLock lock(path);
    struct stat info {};
    FileDescriptor original = OpenRegularFile(path, &info);
    if (!original.valid()) return errno ? std::strerror(errno) : "not a regular file";
    // Checked before any copy is made, since replacing a file by renaming does not need write
    // permission on the file itself.
    if (IsReadOnly(info, path)) return "the file is read-only";

    const SpliceResult replaced = ReplaceFileWith(path, info, [&](ReplacementFile& copy) {
        copy.CopyFrom(original.get(), 0, static_cast<std::uint64_t>(info.st_size));
        const int fd = copy.EditableFd();
        return fd < 0 ? copy.Reason() : edit(fd);
    });
    if (replaced.status != SpliceResult::Status::InPlace) return replaced.reason;
    // A file that must stay the same file (several links, someone else's, a directory that takes
    // no new file) is edited where it is.
    FileDescriptor file(::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!file.valid()) return std::strerror(errno);
    std::string reason = edit(file.get());
    // Synced only after a successful edit, so the edit's own reason is kept. EINVAL means the file
    // does not support syncing and is no failure.
    if (reason.empty() && ::fsync(file.get()) != 0 && errno != EINVAL)
        reason = std::strerror(errno);
    return reason;
}

}  // namespace trackfold
