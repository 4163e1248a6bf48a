#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>

namespace trackfold::testing {

// Another process that holds the lock file `path` (a FileLock) from construction until Release,
// the object's end or, when given, `holdFor` has passed.
class LockHeldElsewhere {
  public:
    explicit LockHeldElsewhere(const std::string& path,
                               std::chrono::milliseconds holdFor = std::chrono::hours(1));
    ~LockHeldElsewhere() { Release(); }
    LockHeldElsewhere(const LockHeldElsewhere&) = delete;
    LockHeldElsewhere& operator=(const LockHeldElsewhere&) = delete;

    pid_t pid() const { return pid_; }
    // Ends the holder and waits for it; the lock is free afterwards.
    void Release();

  private:
    pid_t pid_ = -1;
    int release_ = -1;  // closing it tells the holder to end
};

}  // namespace trackfold::testing
