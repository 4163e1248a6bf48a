/*
 * Owns open descriptors and wraps the raw read and write calls, so that callers deal with whole
 * transfers rather than partial ones. The loops advance by what each call moved and start again
 * after EINTR. A failure leaves its reason in errno, which the caller has to read before its next
 * system call. The positioned variants leave the descriptor's own offset alone, while WriteAll and
 * ReadToEnd move it.
 */
#include "base/filedescriptor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace trackfold {

FileDescriptor::~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

int FileDescriptor::Close() {
    const int result = ::close(fd_);
    // Forgotten even when close fails: Linux has released the number by then, and a second close
    // in the destructor could hit a descriptor opened since.
    fd_ = -1;
    return result;
}

FileDescriptor OpenRegularFile(const std::string& path, struct stat* info) {
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!file.valid()) return file;
    struct stat st {};
    if (::fstat(file.get(), &st) != 0) return FileDescriptor();
    // Filled in before the type check, so the caller also gets the status of a directory or device
    // that is turned away.
    if (info != nullptr) *info = st;
    if (!S_ISREG(st.st_mode)) {
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return FileDescriptor();
    }
    return file;
}

std::string OpenFailureReason(int error) {
    return error == EINVAL ? std::string("not a regular file") : std::strerror(error);
}

std::string CannotOpenMessage(const std::string& path, int error) {
    return "Cannot open file " + path + ": " + OpenFailureReason(error);
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t put = ::write(fd, bytes.data(), bytes.size());
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
    return true;
}

bool ReadAllAt(int fd, void* into, std::size_t n, std::uint64_t offset) {
    auto* at = static_cast<char*>(into);
    while (n > 0) {
        const ssize_t got = ::pread(fd, at, n, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            // End of file sets no errno, so without this the caller would report a stale one.
            if (got == 0) errno = EIO;
            return false;
        }
        at += got;
        n -= static_cast<std::size_t>(got);
        offset += static_cast<std::uint64_t>(got);
    }
    return true;
}


bool ReadToEnd(int fd, std::string& out) {
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got == 0) return true;
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        // Appended, so what `out` held before stays in front, and after a failure it keeps the
        // blocks read so far.
        out.append(buffer, static_cast<std::size_t>(got));
    }
}

bool WriteAllAt(int fd, std::string_view bytes, std::uint64_t offset) {
    while (!bytes.empty()) {
        const ssize_t put = ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
        if (put < 0 && errno == EINTR) continue;
        if (put == 0) errno = ENOSPC;
        if (put <= 0) return false;
        // If 4096 of 10000 bytes at offset 100 were taken, the next round writes the remaining
        // 5904 at offset 4196.
        bytes.remove_prefix(static_cast<std::size_t>(put));
        offset += static_cast<std::uint64_t>(put);
    }
    return true;
}


}  // namespace trackfold
