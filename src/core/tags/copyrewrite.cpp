#include "tags/copyrewrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/fileattributes.h"
#include "base/filedescriptor.h"
#include "base/replacementfile.h"

namespace trackfold {

std::string RewriteThroughCopy(const std::string& path,
                               const std::function<std::string(int fd)>& edit) {
    struct stat info {};
    FileDescriptor original = OpenRegularFile(path, &info);
    if (!original.valid()) return errno ? std::strerror(errno) : "not a regular file";
    if (IsReadOnly(info, path)) return "the file is read-only";

    // Every name of a file with several links must keep seeing it: only an edit in place does.
    if (info.st_nlink > 1) {
        FileDescriptor file(::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
        if (!file.valid()) return std::strerror(errno);
        std::string reason = edit(file.get());
        if (reason.empty() && ::fsync(file.get()) != 0 && errno != EINVAL)
            reason = std::strerror(errno);
        return reason;
    }

    ReplacementFile copy(path, ReplacementOptions{.keepTimes = true});
    if (!copy.Open()) return copy.Reason();
    copy.CopyFrom(original.get(), 0, static_cast<std::uint64_t>(info.st_size));
    const int fd = copy.EditableFd();
    if (fd < 0) return copy.Reason();
    // A failed edit leaves the copy unused: the destructor removes it.
    if (std::string reason = edit(fd); !reason.empty()) return reason;
    if (!copy.Commit()) return copy.Reason();
    return {};
}

}  // namespace trackfold
