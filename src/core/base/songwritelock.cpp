#include "base/songwritelock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <utility>
#include <vector>

namespace trackfold {

namespace {

// The files this thread holds, so that an inner write of the same command does not wait for
// itself (a second flock through another open of the file would).
thread_local std::vector<std::pair<dev_t, ino_t>> heldByThisThread;

bool HeldHere(dev_t device, ino_t inode) {
    return std::find(heldByThisThread.begin(), heldByThisThread.end(), std::pair(device, inode)) !=
           heldByThisThread.end();
}

}  // namespace

SongWriteLock::SongWriteLock(const std::string& path) {
    // Each turn ends when the name still names the file locked; a writer that renamed a new file
    // over it meanwhile sends us round again, to the new file. Another program that keeps
    // replacing the file cannot hold us here for ever.
    for (int attempt = 0; attempt < 100; ++attempt) {
        file_ = FileDescriptor(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
        struct stat locked {};
        if (!file_.valid() || ::fstat(file_.get(), &locked) != 0 || !S_ISREG(locked.st_mode)) {
            file_ = FileDescriptor();
            return;
        }
        device_ = locked.st_dev;
        inode_ = locked.st_ino;
        if (HeldHere(device_, inode_)) {
            held_ = true;
            file_ = FileDescriptor();
            return;
        }
        int taken;
        do {
            taken = ::flock(file_.get(), LOCK_EX);
        } while (taken != 0 && errno == EINTR);
        struct stat named {};
        if (taken == 0 && ::stat(path.c_str(), &named) == 0 && named.st_dev == device_ &&
            named.st_ino == inode_) {
            held_ = true;
            outermost_ = true;
            heldByThisThread.emplace_back(device_, inode_);
            return;
        }
        if (taken != 0) break;
    }
    file_ = FileDescriptor();
}

SongWriteLock::~SongWriteLock() {
    if (!outermost_) return;
    const auto at =
        std::find(heldByThisThread.begin(), heldByThisThread.end(), std::pair(device_, inode_));
    if (at != heldByThisThread.end()) heldByThisThread.erase(at);
    // Closing the descriptor lets the next writer in.
}

}  // namespace trackfold
