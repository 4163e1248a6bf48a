// The lock that writers of one file take turns with, held by real processes.

#include "base/filelock.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "lockholder.h"
#include "tempdir.h"

namespace trackfold::testing {
namespace {

using namespace std::chrono_literals;

TEST(FileLockTest, OneHolderAtATimeWhoseProcessIdWaitersSee) {
    TempDir dir;
    const std::string path = dir.File("songs.qtb.lock");
    {
        LockHeldElsewhere other(path);
        FileLock lock;
        EXPECT_EQ(lock.TryLock(path), FileLock::Outcome::Busy);
        EXPECT_EQ(lock.holder(), other.pid());
        EXPECT_FALSE(lock.Held());
        // A wait that runs out ends like an unsuccessful try, with Busy and not with Failed.
        EXPECT_EQ(lock.Lock(path, 60ms), FileLock::Outcome::Busy);
    }
    FileLock lock;
    ASSERT_EQ(lock.TryLock(path), FileLock::Outcome::Taken);
    EXPECT_EQ(ReadFileBytes(path), std::to_string(::getpid()) + "\n");
    // Another open of the file is another holder, in this process too.
    FileLock second;
    // Record locks that belong to the process would let this second try succeed, so the lock has
    // to belong to the open file.
    EXPECT_EQ(second.TryLock(path), FileLock::Outcome::Busy);
    lock.Unlock();
    // Unlocking removes the file, so the next holder has to make it again.
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(second.TryLock(path), FileLock::Outcome::Taken);
}

TEST(FileLockTest, AWaiterTakesTheLockWhenItsHolderEndsAndIsToldWhomItWaitsFor) {
    TempDir dir;
    const std::string path = dir.File("songs.qtb.lock");
    LockHeldElsewhere other(path, 150ms);
    std::vector<pid_t> told;
    FileLock lock;
    EXPECT_EQ(lock.Lock(path, 10s, [&](pid_t holder) { told.push_back(holder); }),
              FileLock::Outcome::Taken);
    // The holder lets go after 150 ms, well within the 10 s; however often the waiter tries until
    // then, it is told once.
    EXPECT_EQ(told, std::vector<pid_t>{other.pid()});
}

TEST(FileLockTest, ADirectoryThatTakesNoFileFailsWithTheReason) {
    TempDir dir;
    FileLock lock;
    // Waiting would not help where the lock file cannot be made, so the outcome is not Busy, and
    // error() keeps the errno.
    EXPECT_EQ(lock.TryLock(dir.File("missing/songs.qtb.lock")), FileLock::Outcome::Failed);
    EXPECT_EQ(lock.error(), ENOENT);
}

}  // namespace
}  // namespace trackfold::testing
