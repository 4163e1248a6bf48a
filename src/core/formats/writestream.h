#pragma once

#include <taglib/tiostream.h>

namespace trackfold {

// TagLib's stream for the copy a tag is written into. TagLib's own file stream drops the result
// of every write, seek and truncate, so a full disk, a quota or an I/O error in the middle of a
// save leaves a damaged file behind a save() that says true. This one keeps the first failure
// (short writes included) for the caller to see before the copy is put in place. The descriptor
// stays the caller's.
class WriteCheckedStream : public TagLib::IOStream {
  public:
    explicit WriteCheckedStream(int fd) : fd_(fd) {}

    // The system's error number of the first failure, 0 when there was none.
    int failure() const { return failure_; }

    TagLib::FileName name() const override { return ""; }
    TagLib::ByteVector readBlock(unsigned long length) override;
    void writeBlock(const TagLib::ByteVector& data) override;
    void insert(const TagLib::ByteVector& data, unsigned long start = 0,
                unsigned long replace = 0) override;
    void removeBlock(unsigned long start = 0, unsigned long length = 0) override;
    bool readOnly() const override { return false; }
    bool isOpen() const override { return true; }
    void seek(long offset, Position p = Beginning) override;
    long tell() const override { return position_; }
    long length() override;
    void truncate(long length) override;

  private:
    void Fail(int error);
    // Moves the bytes from `from` to the end of the file by `by` bytes (towards the end when
    // positive), in blocks, starting at the end that is not overwritten before it is read.
    void ShiftTail(unsigned long from, long by);
    bool WriteAt(const char* data, std::size_t n, unsigned long offset);

    int fd_;
    long position_ = 0;
    int failure_ = 0;
};

}  // namespace trackfold
