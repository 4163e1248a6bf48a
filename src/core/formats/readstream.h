#pragma once

#include <taglib/tiostream.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace trackfold {

// How much of each end of a file EndsCachedStream keeps.
struct CachedEnds {
    std::size_t head = 0;
    std::size_t tail = 0;
};

// A read-only TagLib stream over a descriptor that keeps the file's first and last bytes from
// one read each: TagLib looks at both ends of a file in many small steps (the headers, the
// comment, the last Ogg page), which would otherwise each be a system call. Whatever lies
// between is read when asked for. The descriptor stays the caller's.
class EndsCachedStream : public TagLib::IOStream {
  public:
    EndsCachedStream(int fd, std::uint64_t size, CachedEnds ends);
    ~EndsCachedStream() override;
    EndsCachedStream(const EndsCachedStream&) = delete;
    EndsCachedStream& operator=(const EndsCachedStream&) = delete;

    // Copies exactly the `n` bytes the file holds at `offset` into `into`, from what is kept of
    // its ends where it can; false when the file ends first. Our own walks over a format's
    // headers read through this, so that they cost no reads TagLib's own does not make.
    bool CopyAt(std::uint64_t offset, void* into, std::size_t n) const;

    // From now on the stream reads `bytes` at `offset` instead of what the file holds there: a
    // mend of a field that would mislead TagLib, made without writing the file.
    void Mend(std::uint64_t offset, std::string bytes);
    // From now on the part [movedFrom, movedTo) of the range [from, to) reads as if it stood at
    // the end of that range, the bytes after it moved up in its place: an item TagLib need not
    // read put where it steps over it. Offsets of Mend are those read after the move.
    void MoveToEnd(std::uint64_t from, std::uint64_t to, std::uint64_t movedFrom,
                   std::uint64_t movedTo);
    // Keeps the file's bytes [from, to) too, read now in one step: the middle of a file that
    // TagLib reads in many small steps (an MP4 atom tree before a cover it steps over).
    void KeepRange(std::uint64_t from, std::uint64_t to);

    TagLib::FileName name() const override { return ""; }
    TagLib::ByteVector readBlock(unsigned long length) override;
    void writeBlock(const TagLib::ByteVector&) override {}
    void insert(const TagLib::ByteVector&, unsigned long, unsigned long) override {}
    void removeBlock(unsigned long, unsigned long) override {}
    bool readOnly() const override { return true; }
    bool isOpen() const override { return true; }
    void seek(long offset, Position p = Beginning) override;
    long tell() const override { return position_; }
    long length() override { return static_cast<long>(size_); }
    void truncate(long) override {}

  private:
    // Where the cached bytes of [offset, offset + n) start; nullptr when the range is not wholly
    // inside one of the ends.
    const char* Cached(std::uint64_t offset, std::size_t n) const;
    // Puts the mended bytes that fall inside `block`, read from `offset`, into it.
    void ApplyMend(TagLib::ByteVector& block, std::uint64_t offset) const;
    // Where the byte read at `offset` lies in the file, and how many bytes from there on lie
    // in a row (MoveToEnd).
    std::pair<std::uint64_t, std::uint64_t> FileRun(std::uint64_t offset) const;
    // Reads `n` bytes of the file at `offset` into `into`, from what is cached where it can.
    std::size_t ReadFileBytes(std::uint64_t offset, char* into, std::size_t n) const;

    int fd_;
    std::uint64_t size_;
    long position_ = 0;
    // The head's bytes, then the tail's.
    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_ = 0;
    std::size_t headSize_ = 0;
    std::size_t tailSize_ = 0;
    std::uint64_t tailStart_ = 0;
    std::uint64_t mendOffset_ = 0;
    std::string mend_;
    struct Move {
        std::uint64_t from = 0, to = 0, movedFrom = 0, movedTo = 0;
    };
    std::optional<Move> move_;
    std::uint64_t keptStart_ = 0;
    std::string kept_;
};

}  // namespace trackfold
