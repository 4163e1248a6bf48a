#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>

#include "base/filedescriptor.h"

namespace trackfold {

// An exclusive advisory lock (flock) through a lock file of its own, for work on a file that is
// replaced by a rename and so cannot carry a lock itself. The holder's process id stands in the
// lock file for whoever waits. The lock file goes when the lock ends, so none is left lying
// about; a waiter whose file was removed or replaced meanwhile starts again on the new one.
class FileLock {
  public:
    enum class Outcome {
        Taken,
        Busy,    // another process holds it (holder() names it when it could be read)
        Failed,  // the lock file could not be made or locked (error() says why)
    };

    FileLock() = default;
    ~FileLock() { Unlock(); }
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Takes the lock of the lock file `path` when it is free now.
    Outcome TryLock(const std::string& path);
    // Takes it, waiting at most `wait` for its holder to end; `waiting` is told the holder once,
    // when the lock is first found held.
    Outcome Lock(const std::string& path, std::chrono::milliseconds wait,
                 const std::function<void(pid_t holder)>& waiting = {});
    // Removes the lock file and ends the lock; nothing when none is held.
    void Unlock();

    bool Held() const { return file_.valid(); }
    const std::string& path() const { return path_; }
    // After Busy: the holder's process id, or 0 when it had not written it yet.
    pid_t holder() const { return holder_; }
    // After Failed: the system's error number.
    int error() const { return error_; }

  private:
    FileDescriptor file_;
    std::string path_;
    pid_t holder_ = 0;
    int error_ = 0;
};

}  // namespace trackfold
