#pragma once

#include <sys/types.h>

#include <string>

#include "base/filedescriptor.h"

namespace trackfold {

// Holds a file for one read-change-write, so that two writers of the same song (two commands, or
// a command and the desktop program) take turns and neither undoes the other's change. The hold
// is an exclusive flock on the file the path names: a writer that waited for a file another one
// then replaced by a new file takes the new file instead. A thread that holds a file already may
// take it again (an inner write of the same command). Taking waits as long as another writer
// holds it; a file that cannot be opened is not held (held() false), and the write then fails on
// its own terms.
class SongWriteLock {
  public:
    explicit SongWriteLock(const std::string& path);
    ~SongWriteLock();
    SongWriteLock(const SongWriteLock&) = delete;
    SongWriteLock& operator=(const SongWriteLock&) = delete;

    bool held() const { return held_; }

  private:
    FileDescriptor file_;
    dev_t device_ = 0;
    ino_t inode_ = 0;
    bool held_ = false;
    bool outermost_ = false;
};

}  // namespace trackfold
