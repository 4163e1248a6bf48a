#pragma once

#include <string>
#include <string_view>

namespace trackfold {

// An open file descriptor, closed when the object goes.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    ~FileDescriptor();
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closes now, so that a late write error (a full disk on a network file system) is seen;
    // 0 on success, -1 with errno set otherwise.
    int Close();

  private:
    int fd_;
};

// Writes all of `bytes`, resuming after interruptions; false with errno set on failure.
bool WriteAll(int fd, std::string_view bytes);
// Reads from the current position to the end of the file into `out`; false with errno set.
bool ReadToEnd(int fd, std::string& out);

}  // namespace trackfold
