/*
 * Swaps the leading bytes of a file for a new head that may be longer or shorter. ReplaceFileHead
 * opens and checks the file, then hands the job to SpliceFile; only the answer InPlace sends it on
 * to RewriteInPlace, which uses the same descriptor. Failures come back as text, an empty string
 * meaning success.
 */
#include "mp3/filehead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/filedescriptor.h"
#include "base/filesplice.h"

namespace trackfold {

namespace {

std::string SystemReason() {
    return std::strerror(errno);
}

// Reads `n` bytes at `offset` (fewer at the end of the file); false with errno set on failure.
bool ReadChunk(int fd, std::string& into, std::size_t n, std::uint64_t offset) {
    into.resize(n);
    ssize_t got;
    do {
        got = ::pread(fd, into.data(), n, static_cast<off_t>(offset));
    } while (got < 0 && errno == EINTR);
    if (got < 0) return false;
    into.resize(static_cast<std::size_t>(got));
    return true;
}

std::string RewriteInPlace(int fd, std::string_view head, std::uint64_t oldHeadSize,
                           std::uint64_t size) {
    // Read before anything is written, because a longer head lands on the bytes behind the old
    // one: going from 10 to 30 bytes covers the next 20.
    std::string rest;
    if (!ReadChunk(fd, rest, static_cast<std::size_t>(size - oldHeadSize), oldHeadSize))
        return SystemReason();
    const std::string whole = std::string(head) + rest;
    // The cut follows the write, since a shorter head leaves old bytes past the new end: a
    // 100-byte file whose head shrinks from 30 to 10 must end at 80.
    if (::lseek(fd, 0, SEEK_SET) != 0 || !WriteAll(fd, whole) ||
        ::ftruncate(fd, static_cast<off_t>(whole.size())) != 0 || ::fsync(fd) != 0)
        return SystemReason();
    return {};
}

}  // namespace

std::string ReplaceFileHead(const std::string& path, std::string_view head,
                            std::uint64_t oldHeadSize) {
    FileDescriptor source(::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    struct stat st {};
    if (!source.valid() || ::fstat(source.get(), &st) != 0) return SystemReason();
    if (!S_ISREG(st.st_mode)) return "not a regular file";
    const auto size = static_cast<std::uint64_t>(st.st_size);
    // Also keeps the unsigned subtraction in RewriteInPlace from wrapping round.
    if (oldHeadSize > size) return "the file is shorter than its tag";
    const SpliceResult spliced = SpliceFile(path, source.get(), 0, oldHeadSize, head);
    switch (spliced.status) {
        case SpliceResult::Status::Done:
            return {};
        case SpliceResult::Status::InPlace:
            return RewriteInPlace(source.get(), head, oldHeadSize, size);
        case SpliceResult::Status::Failed:
            break;
    }
    return spliced.reason;
}

}  // namespace trackfold
