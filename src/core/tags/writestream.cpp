/*
 * Gives TagLib positioned reads and writes on one file descriptor and remembers the first error,
 * because calls such as insert and truncate return no status. Sequential access goes through
 * position_, while insert and removeBlock take offsets and let ShiftTail move the rest of the
 * file. Once failure_ is set no new shift starts, so a half-moved tail is not moved again or cut
 * off.
 */
#include "tags/writestream.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "base/filedescriptor.h"

namespace trackfold {

namespace {

constexpr unsigned long kShiftBlock = 1 << 20;

}  // namespace

// Keeps the first error, as later ones may only follow from it. A zero becomes EIO, because
// failure_ == 0 means that nothing went wrong.
void WriteCheckedStream::Fail(int error) {
    if (failure_ == 0) failure_ = error != 0 ? error : EIO;
}

// Continues after short reads and takes end of file as no failure: 100 bytes asked for with 40
// left return 40 and advance position_ by 40.
TagLib::ByteVector WriteCheckedStream::readBlock(unsigned long length) {
    TagLib::ByteVector block(static_cast<unsigned>(length), '\0');
    std::size_t done = 0;
    while (done < length) {
        const ssize_t got = ::pread(fd_, block.data() + done, length - done,
                                    static_cast<off_t>(position_) + static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) Fail(errno);
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
    }
    block.resize(static_cast<unsigned>(done));
    position_ += static_cast<long>(done);
    return block;
}

bool WriteCheckedStream::WriteAt(const char* data, std::size_t n, unsigned long offset) {
    if (WriteAllAt(fd_, std::string_view(data, n), offset)) return true;
    Fail(errno);
    return false;
}

void WriteCheckedStream::writeBlock(const TagLib::ByteVector& data) {
    if (WriteAt(data.data(), data.size(), static_cast<unsigned long>(position_)))
        position_ += static_cast<long>(data.size());
}

void WriteCheckedStream::ShiftTail(unsigned long from, long by) {
    const long end = length();
    if (failure_ != 0 || end < 0 || static_cast<unsigned long>(end) <= from) return;
    const unsigned long size = static_cast<unsigned long>(end);
    std::vector<char> block(std::min(kShiftBlock, size - from));
    auto move = [&](unsigned long at, unsigned long n) {
        if (!ReadAllAt(fd_, block.data(), n, at)) {
            Fail(errno);
            return false;
        }
        return WriteAt(block.data(), n, static_cast<unsigned long>(static_cast<long>(at) + by));
    };
    // Old and new place may overlap, so a move towards the end starts with the last block;
    // starting at the front would overwrite bytes not yet read.
    if (by > 0) {
        for (unsigned long at = size; at > from && failure_ == 0;) {
            const unsigned long n = std::min<unsigned long>(block.size(), at - from);
            at -= n;
            if (!move(at, n)) return;
        }
    } else {
        // Towards the start the front block goes first, for the same reason.
        for (unsigned long at = from; at < size && failure_ == 0;) {
            const unsigned long n = std::min<unsigned long>(block.size(), size - at);
            if (!move(at, n)) return;
            at += n;
        }
    }
}

void WriteCheckedStream::insert(const TagLib::ByteVector& data, unsigned long start,
                                unsigned long replace) {
    const unsigned long size = data.size();
    // Ten bytes replacing four at 100 first push the tail from 104 to 110. Four replacing ten are
    // written first, then the six left over at 104 are removed.
    if (size > replace) ShiftTail(start + replace, static_cast<long>(size - replace));
    if (failure_ != 0) return;
    if (WriteAt(data.data(), size, start)) position_ = static_cast<long>(start + size);
    if (size < replace) removeBlock(start + size, replace - size);
}

void WriteCheckedStream::removeBlock(unsigned long start, unsigned long length) {
    const long end = this->length();
    if (failure_ != 0 || end < 0 || static_cast<unsigned long>(end) <= start) return;
    // A length reaching past the end is cut to what is there, so the file then simply ends at
    // `start`.
    length = std::min(length, static_cast<unsigned long>(end) - start);
    ShiftTail(start + length, -static_cast<long>(length));
    // Cuts only after a complete shift; until then the last bytes may exist nowhere else.
    if (failure_ == 0) truncate(end - static_cast<long>(length));
}

void WriteCheckedStream::seek(long offset, Position p) {
    long base = 0;
    if (p == Current) base = position_;
    if (p == End) base = length();
    if (base < 0) return;
    // TagLib looks before the start of small files when it probes for a tag; that is no failure,
    // and the position stays, as with a plain file.
    if (base + offset >= 0) position_ = base + offset;
}

long WriteCheckedStream::length() {
    struct stat info {};
    if (::fstat(fd_, &info) != 0) {
        Fail(errno);
        return -1;
    }
    return static_cast<long>(info.st_size);
}

void WriteCheckedStream::truncate(long length) {
    int done;
    do {
        done = ::ftruncate(fd_, static_cast<off_t>(length));
    } while (done != 0 && errno == EINTR);
    if (done != 0) Fail(errno);
}

}  // namespace trackfold
