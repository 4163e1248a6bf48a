#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct stat;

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

// Opens `path` for reading as a regular file. The open never waits (O_NONBLOCK: a FIFO without
// a writer, a device) and makes no terminal ours; anything but a regular file is then turned
// away before a byte is read, so a FIFO, device or socket carrying a file's name neither hangs
// nor floods the caller. Invalid, with errno set (EISDIR for a directory, EINVAL for any other
// kind), when the file cannot be opened or is not a regular file; `info` receives its status.
FileDescriptor OpenRegularFile(const std::string& path, struct stat* info = nullptr);

// The reason OpenRegularFile failed with `error`: a FIFO, device or socket is "not a regular
// file", anything else the system's text.
std::string OpenFailureReason(int error);
// "Cannot open file PATH: REASON".
std::string CannotOpenMessage(const std::string& path, int error);

// Writes all of `bytes`, resuming after interruptions; false with errno set on failure.
bool WriteAll(int fd, std::string_view bytes);
// Reads exactly `n` bytes at `offset` into `into`, resuming after interruptions; false with errno
// set on failure (EIO when the file ends first).
bool ReadAllAt(int fd, void* into, std::size_t n, std::uint64_t offset);
// Writes all of `bytes` at `offset`, resuming after interruptions; false with errno set on
// failure (ENOSPC for a write that takes nothing).
bool WriteAllAt(int fd, std::string_view bytes, std::uint64_t offset);
// Reads from the current position to the end of the file into `out`; false with errno set.
bool ReadToEnd(int fd, std::string& out);

}  // namespace trackfold
