/*
 * Forks a process that takes a file lock and steers it through two pipes. One brings back a byte
 * telling whether the lock was taken, so the constructor returns only once it is held; closing the
 * other ends the holder's wait.
 */
#include "lockholder.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

#include "base/filelock.h"

namespace trackfold::testing {

LockHeldElsewhere::LockHeldElsewhere(const std::string& path, std::chrono::milliseconds holdFor) {
    int taken[2], release[2];
    if (::pipe(taken) != 0 || ::pipe(release) != 0) throw std::runtime_error("pipe failed");
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        ::close(taken[0]);
        ::close(release[1]);
        FileLock lock;
        const char answer = lock.TryLock(path) == FileLock::Outcome::Taken ? 'y' : 'n';
        if (::write(taken[1], &answer, 1) != 1 || answer != 'y') ::_exit(1);
        // The poll also returns on hang-up, which is reported without being asked for.
        pollfd wait{release[0], POLLIN, 0};
        ::poll(&wait, 1, static_cast<int>(holdFor.count()));
        lock.Unlock();
        ::_exit(0);
    }
    ::close(taken[1]);
    ::close(release[0]);
    release_ = release[1];
    char answer = 'n';
    const bool held = ::read(taken[0], &answer, 1) == 1 && answer == 'y';
    ::close(taken[0]);
    if (!held) {
        // A throwing constructor runs no destructor, so the child is reaped here.
        Release();
        throw std::runtime_error("the holder could not take the lock " + path);
    }
}

// Resetting both members makes a second call, such as the destructor's, do nothing.
void LockHeldElsewhere::Release() {
    if (release_ >= 0) ::close(release_);
    release_ = -1;
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

}  // namespace trackfold::testing
