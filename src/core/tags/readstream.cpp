/*
 * Serves TagLib's reads from two buffers filled on construction, falling back to pread for ranges
 * that neither holds whole. readBlock and seek share position_, which the next read starts from.
 */
#include "tags/readstream.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace trackfold {

namespace {

constexpr std::uint64_t kEndSize = 8 * 1024;

// Returns the bytes really read, fewer than `n` at the end of the file or on an error. pread
// leaves the descriptor's own offset alone.
std::size_t ReadAt(int fd, char* into, std::size_t n, std::uint64_t offset) {
    std::size_t done = 0;
    while (done < n) {
        const ssize_t got = ::pread(fd, into + done, n - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

}  // namespace

EndsCachedStream::EndsCachedStream(int fd, std::uint64_t size) : fd_(fd), size_(size) {
    head_.resize(static_cast<std::size_t>(std::min(size_, kEndSize)));
    head_.resize(ReadAt(fd_, head_.data(), head_.size(), 0));
    if (size_ > head_.size()) {
        // The tail never overlaps the head: 20000 bytes give a tail from 11808, 10000 bytes one
        // from 8192, and 5000 bytes none.
        tailStart_ = std::max<std::uint64_t>(head_.size(), size_ - kEndSize);
        tail_.resize(static_cast<std::size_t>(size_ - tailStart_));
        tail_.resize(ReadAt(fd_, tail_.data(), tail_.size(), tailStart_));
    }
}

bool EndsCachedStream::FromCache(std::uint64_t offset, std::size_t n, char* into) const {
    if (offset + n <= head_.size()) {
        std::memcpy(into, head_.data() + offset, n);
        return true;
    }
    if (!tail_.empty() && offset >= tailStart_ && offset + n <= tailStart_ + tail_.size()) {
        std::memcpy(into, tail_.data() + (offset - tailStart_), n);
        return true;
    }
    // A range that crosses from head to tail also ends here, even where the two meet.
    return false;
}

TagLib::ByteVector EndsCachedStream::readBlock(unsigned long length) {
    const auto offset = static_cast<std::uint64_t>(position_);
    if (offset >= size_ || length == 0) return {};
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(length, size_ - offset));
    TagLib::ByteVector block(static_cast<unsigned int>(n));
    std::size_t got = n;
    if (!FromCache(offset, n, block.data())) got = ReadAt(fd_, block.data(), n, offset);
    block.resize(static_cast<unsigned int>(got));
    // Moves by what was read, so a short read leaves the position right after the last byte
    // returned.
    position_ += static_cast<long>(got);
    return block;
}

void EndsCachedStream::seek(long offset, Position p) {
    long base = 0;
    if (p == Current) base = position_;
    if (p == End) base = static_cast<long>(size_);
    // Clamped at the start only; a position past the end is kept, and readBlock then returns an
    // empty block.
    position_ = std::max(0L, base + offset);
}

}  // namespace trackfold
