#include "base/filelock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <thread>

namespace trackfold {

namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(20);
// A lock file replaced this often in a row under our hands is not worth chasing further.
constexpr int kMaxReopens = 100;

pid_t ReadHolder(int fd) {
    char text[24] = {};
    const ssize_t got = ::pread(fd, text, sizeof text - 1, 0);
    pid_t pid = 0;
    if (got > 0) std::from_chars(text, text + got, pid);
    return pid > 0 ? pid : 0;
}

// Whether `fd` is still the file at `path`: a holder that ended removed it, and a waiter that
// locked the removed file holds nothing.
bool StillAtPath(int fd, const std::string& path) {
    struct stat held {}, named {};
    return ::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

}  // namespace

FileLock::FileLock(FileLock&& other) noexcept
    : file_(std::move(other.file_)),
      path_(std::move(other.path_)),
      holder_(other.holder_),
      error_(other.error_) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        Unlock();
        file_ = std::move(other.file_);
        path_ = std::move(other.path_);
        holder_ = other.holder_;
        error_ = other.error_;
    }
    return *this;
}

FileLock::Outcome FileLock::TryLock(const std::string& path) {
    Unlock();
    holder_ = 0;
    error_ = 0;
    for (int attempt = 0; attempt < kMaxReopens; ++attempt) {
        int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
        // Another user's lock file can still be locked, only not signed.
        if (fd < 0 && errno == EACCES) fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            error_ = errno;
            return Outcome::Failed;
        }
        FileDescriptor file(fd);
        int locked;
        do {
            locked = ::flock(fd, LOCK_EX | LOCK_NB);
        } while (locked != 0 && errno == EINTR);
        if (locked != 0) {
            if (errno != EWOULDBLOCK) {
                error_ = errno;
                return Outcome::Failed;
            }
            holder_ = ReadHolder(fd);
            return Outcome::Busy;
        }
        if (!StillAtPath(fd, path)) continue;
        const std::string pid = std::to_string(::getpid()) + "\n";
        if (::ftruncate(fd, 0) == 0) static_cast<void>(WriteAll(fd, pid));
        file_ = std::move(file);
        path_ = path;
        return Outcome::Taken;
    }
    error_ = EAGAIN;
    return Outcome::Failed;
}

FileLock::Outcome FileLock::Lock(const std::string& path, std::chrono::milliseconds wait,
                                 const std::function<void(pid_t)>& waiting) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    bool told = false;
    for (int attempt = 1;; ++attempt) {
        const Outcome outcome = TryLock(path);
        if (outcome != Outcome::Busy) return outcome;
        // A holder that has only just made the file may not have signed it yet.
        if (!told && waiting && (holder_ != 0 || attempt > 1)) {
            waiting(holder_);
            told = true;
        }
        if (std::chrono::steady_clock::now() >= deadline) return outcome;
        std::this_thread::sleep_for(kPollInterval);
    }
}

void FileLock::Unlock() {
    if (!file_.valid()) return;
    // Removed while still held: whoever opens the name next makes a new file and locks that.
    ::unlink(path_.c_str());
    file_ = FileDescriptor();
    path_.clear();
}

}  // namespace trackfold
