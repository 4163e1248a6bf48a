#pragma once

#include <taglib/tiostream.h>

#include <cstdint>
#include <vector>

namespace trackfold {

// A read-only TagLib stream over a descriptor that keeps the file's first and last 8 KiB from
// one read each: TagLib looks at both ends of a file in many small steps (the headers, the
// comment, the last Ogg page), which would otherwise each be a system call. Whatever lies
// between is read when asked for. The descriptor stays the caller's.
class EndsCachedStream : public TagLib::IOStream {
  public:
    EndsCachedStream(int fd, std::uint64_t size);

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
    // Copies what the cached ends hold of [offset, offset + n) into `into`; false when the range
    // is not wholly inside one of them.
    bool FromCache(std::uint64_t offset, std::size_t n, char* into) const;

    int fd_;
    std::uint64_t size_;
    long position_ = 0;
    std::vector<char> head_;
    std::vector<char> tail_;
    std::uint64_t tailStart_ = 0;
};

}  // namespace trackfold
