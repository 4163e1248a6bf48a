#include "tags/copyrewrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "base/fileattributes.h"
#include "base/filedescriptor.h"
#include "base/paths.h"

namespace trackfold {

namespace {

std::string SystemReason() {
    return std::strerror(errno);
}

// Copies the whole of `from` into `to`, in the kernel where it can.
bool CopyContents(int from, int to, std::uint64_t size) {
    std::uint64_t done = 0;
    while (done < size) {
        const ssize_t n = ::copy_file_range(from, nullptr, to, nullptr, size - done, 0);
        if (n > 0) {
            done += static_cast<std::uint64_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n == 0 || errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)
            break;
        return false;
    }
    std::vector<char> buffer(1 << 16);
    while (done < size) {
        const ssize_t n = ::pread(from, buffer.data(), buffer.size(), static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n == 0 && done == size;
        if (::pwrite(to, buffer.data(), static_cast<std::size_t>(n), static_cast<off_t>(done)) != n)
            return false;
        done += static_cast<std::uint64_t>(n);
    }
    return true;
}

void SyncDirectory(const std::string& directory) {
    FileDescriptor dir(
        ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.valid()) ::fsync(dir.get());
}

// Owner, group, permission bits and times of `info` onto `fd`. Only root may give a file away;
// anyone else's copy is theirs already, and a group they are not in is left as it falls.
bool KeepAttributes(int fd, const struct stat& info) {
    if (::fchown(fd, info.st_uid, info.st_gid) != 0 && ::geteuid() == 0) return false;
    if (::fchmod(fd, info.st_mode & 07777) != 0) return false;
    const struct timespec times[2] = {info.st_atim, info.st_mtim};
    return ::futimens(fd, times) == 0;
}

}  // namespace

std::string RewriteThroughCopy(const std::string& path,
                               const std::function<std::string(int fd)>& edit) {
    std::error_code error;
    const auto resolved = std::filesystem::canonical(path, error);
    const std::string target = error ? path : resolved.string();

    FileDescriptor original(::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!original.valid()) return SystemReason();
    struct stat info {};
    if (::fstat(original.get(), &info) != 0) return SystemReason();
    if (!S_ISREG(info.st_mode)) return "not a regular file";
    if (IsReadOnly(info, target)) return "the file is read-only";

    if (info.st_nlink > 1) {
        FileDescriptor file(::open(target.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
        if (!file.valid()) return SystemReason();
        std::string reason = edit(file.get());
        if (reason.empty() && ::fsync(file.get()) != 0 && errno != EINVAL) reason = SystemReason();
        return reason;
    }

    // The name a killed process leaves behind is the one later saves clear away.
    static std::atomic<unsigned> counter = 0;
    const std::string directory = DirectoryPart(target);
    std::string temporary;
    FileDescriptor copy;
    for (int attempt = 0; attempt < 100 && !copy.valid(); ++attempt) {
        temporary = directory + ".trackfold-" + std::to_string(::getpid()) + "-" +
                    std::to_string(++counter) + ".tmp";
        copy =
            FileDescriptor(::open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (!copy.valid() && errno != EEXIST) break;
    }
    if (!copy.valid()) return SystemReason();

    std::string reason;
    if (!CopyContents(original.get(), copy.get(), static_cast<std::uint64_t>(info.st_size)))
        reason = SystemReason();
    if (reason.empty()) reason = edit(copy.get());
    if (reason.empty() && !KeepAttributes(copy.get(), info)) reason = SystemReason();
    if (reason.empty() && ::fsync(copy.get()) != 0 && errno != EINVAL) reason = SystemReason();
    if (reason.empty() && copy.Close() != 0) reason = SystemReason();
    if (reason.empty() && ::rename(temporary.c_str(), target.c_str()) != 0) reason = SystemReason();
    if (!reason.empty()) {
        copy = FileDescriptor();
        ::unlink(temporary.c_str());
        return reason;
    }
    SyncDirectory(directory);
    return {};
}

}  // namespace trackfold
