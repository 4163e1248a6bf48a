/*
 * Serves TagLib, and our own header walks, with a file's bytes from a few large reads. The
 * constructor fills one buffer with the head and the tail, KeepRange can add a middle range, and
 * Cached answers from these before pread is asked. readBlock and seek share position_, and
 * readBlock lays the move and then the mend over what the file holds; CopyAt uses neither and
 * shows the file as it is. Buffers pass from a destroyed stream to the next one on the same
 * thread.
 */
#include "formats/readstream.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace trackfold {

namespace {

std::size_t ReadAt(int fd, char* into, std::size_t n, std::uint64_t offset) {
    std::size_t done = 0;
    while (done < n) {
        // pread takes its own offset, so the descriptor's file position is neither used nor
        // changed.
        const ssize_t got = ::pread(fd, into + done, n - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        // End of file and a real error both stop the loop, so callers must compare the count with
        // what they asked for.
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

// The buffer of the stream that went last on this thread. Files are read one after another, and
// a fresh buffer of some KiB per file costs more than TagLib's parsing of a small one: it is
// taken from the allocator's large pool, which first tidies up every small block TagLib freed.
struct SpareBuffer {
    std::unique_ptr<char[]> buffer;
    std::size_t capacity = 0;
};
thread_local SpareBuffer spare;
// The same for a range kept beside the ends (KeepRange).
thread_local std::string spareKept;

}  // namespace

EndsCachedStream::EndsCachedStream(int fd, std::uint64_t size, CachedEnds ends)
    : fd_(fd), size_(size) {
    headSize_ = static_cast<std::size_t>(std::min<std::uint64_t>(size_, ends.head));
    // The tail is taken from what the head left over, so the two never overlap. With 64 KiB and 1
    // KiB asked of a file of 65600 bytes, the head takes 65536 and the tail the last 64, from
    // offset 65536.
    const std::uint64_t rest = size_ - headSize_;
    tailSize_ = static_cast<std::size_t>(std::min<std::uint64_t>(rest, ends.tail));
    tailStart_ = size_ - tailSize_;
    const std::size_t needed = headSize_ + tailSize_;
    if (spare.capacity >= needed) {
        buffer_ = std::move(spare.buffer);
        // Setting the spare capacity to 0 matters when two streams live at once on a thread: the
        // second then allocates its own buffer instead of trusting one that has moved away.
        capacity_ = std::exchange(spare.capacity, 0);
    } else {
        buffer_ = std::make_unique_for_overwrite<char[]>(needed);
        capacity_ = needed;
    }
    // headSize_ becomes the count really read, before the tail is placed right behind it. Cached
    // relies on that layout to find the tail's bytes.
    headSize_ = ReadAt(fd_, buffer_.get(), headSize_, 0);
    if (tailSize_ > 0) tailSize_ = ReadAt(fd_, buffer_.get() + headSize_, tailSize_, tailStart_);
}

EndsCachedStream::~EndsCachedStream() {
    // The larger buffer is kept, so the spare grows to the largest need met on this thread.
    if (capacity_ > spare.capacity) {
        spare.buffer = std::move(buffer_);
        spare.capacity = capacity_;
    }
    if (kept_.capacity() > spareKept.capacity()) spareKept = std::move(kept_);
}

const char* EndsCachedStream::Cached(std::uint64_t offset, std::size_t n) const {
    // A range must lie wholly in one kept part. One that starts in the head and ends beyond it
    // gives nullptr, even if the tail holds the remainder.
    if (offset + n <= headSize_) return buffer_.get() + offset;
    if (offset >= tailStart_ && offset + n <= tailStart_ + tailSize_)
        return buffer_.get() + headSize_ + (offset - tailStart_);
    if (offset >= keptStart_ && offset + n <= keptStart_ + kept_.size())
        return kept_.data() + (offset - keptStart_);
    return nullptr;
}

bool EndsCachedStream::CopyAt(std::uint64_t offset, void* into, std::size_t n) const {
    // Subtracting from size_, rather than adding n to offset, keeps the check from wrapping round
    // on huge values.
    if (offset > size_ || n > size_ - offset) return false;
    if (const char* cached = Cached(offset, n)) {
        std::memcpy(into, cached, n);
        return true;
    }
    return ReadAt(fd_, static_cast<char*>(into), n, offset) == n;
}

void EndsCachedStream::Mend(std::uint64_t offset, std::string bytes) {
    // One mend is held at a time: a second call replaces the first, and empty bytes switch it off.
    mendOffset_ = offset;
    mend_ = std::move(bytes);
}

void EndsCachedStream::MoveToEnd(std::uint64_t from, std::uint64_t to, std::uint64_t movedFrom,
                                 std::uint64_t movedTo) {
    move_ = Move{from, to, movedFrom, movedTo};
}

void EndsCachedStream::KeepRange(std::uint64_t from, std::uint64_t to) {
    if (from >= to || to > size_) return;
    kept_ = std::move(spareKept);
    kept_.resize(static_cast<std::size_t>(to - from));
    // Shrinks to what was really read, so a short read never makes Cached hand out filler bytes.
    kept_.resize(ReadAt(fd_, kept_.data(), kept_.size(), from));
    keptStart_ = from;
}

std::pair<std::uint64_t, std::uint64_t> EndsCachedStream::FileRun(std::uint64_t offset) const {
    // With from 100, to 200 and [120, 150) moved, moved is 30. Offset 110 reads in place for 10
    // bytes, 120 reads file offset 150 for 50 bytes, and 170 reads file offset 120 for 30. Callers
    // must have checked that move_ is set.
    const Move& m = *move_;
    const std::uint64_t moved = m.movedTo - m.movedFrom;
    if (offset < m.from || offset >= m.to)
        return {offset, offset < m.from ? m.from - offset : size_};
    if (offset < m.movedFrom) return {offset, m.movedFrom - offset};
    if (offset < m.to - moved) return {offset + moved, m.to - moved - offset};
    return {m.movedFrom + (offset - (m.to - moved)), m.to - offset};
}

std::size_t EndsCachedStream::ReadFileBytes(std::uint64_t offset, char* into, std::size_t n) const {
    if (const char* cached = Cached(offset, n)) {
        std::memcpy(into, cached, n);
        return n;
    }
    return ReadAt(fd_, into, n, offset);
}

TagLib::ByteVector EndsCachedStream::readBlock(unsigned long length) {
    const auto offset = static_cast<std::uint64_t>(position_);
    if (offset >= size_ || length == 0) return {};
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(length, size_ - offset));
    if (move_) {
        TagLib::ByteVector block(static_cast<unsigned int>(n));
        std::size_t done = 0;
        while (done < n) {
            const auto [at, run] = FileRun(offset + done);
            // Past the moved range FileRun answers size_ as the run, more than can remain, so the
            // cut to n - done is needed.
            const auto take = static_cast<std::size_t>(std::min<std::uint64_t>(run, n - done));
            const std::size_t got = ReadFileBytes(at, block.data() + done, take);
            done += got;
            if (got < take) break;
        }
        block.resize(static_cast<unsigned int>(done));
        // The position advances by the bytes delivered, not those asked for, here and in the paths
        // below.
        position_ += static_cast<long>(done);
        if (!mend_.empty()) ApplyMend(block, offset);
        return block;
    }
    if (const char* cached = Cached(offset, n)) {
        position_ += static_cast<long>(n);
        TagLib::ByteVector block(cached, static_cast<unsigned int>(n));
        if (!mend_.empty()) ApplyMend(block, offset);
        return block;
    }
    TagLib::ByteVector block(static_cast<unsigned int>(n));
    const std::size_t got = ReadAt(fd_, block.data(), n, offset);
    block.resize(static_cast<unsigned int>(got));
    position_ += static_cast<long>(got);
    if (!mend_.empty()) ApplyMend(block, offset);
    return block;
}

void EndsCachedStream::ApplyMend(TagLib::ByteVector& block, std::uint64_t offset) const {
    // Mend and block may overlap in part: four mended bytes at 100 and a block read from 102 put
    // the mend's last two bytes into block[0] and block[1].
    const std::uint64_t end = offset + block.size();
    for (std::size_t i = 0; i < mend_.size(); ++i)
        if (mendOffset_ + i >= offset && mendOffset_ + i < end)
            block[static_cast<unsigned int>(mendOffset_ + i - offset)] = mend_[i];
}

void EndsCachedStream::seek(long offset, Position p) {
    long base = 0;
    if (p == Current) base = position_;
    if (p == End) base = static_cast<long>(size_);
    // A target before the start becomes 0. One past the end is kept, and readBlock answers it with
    // an empty block.
    position_ = std::max(0L, base + offset);
}

}  // namespace trackfold
