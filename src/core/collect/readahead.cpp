#include "collect/readahead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

#include "base/filedescriptor.h"

namespace trackfold {

namespace {

constexpr int kMostThreads = 8;
// How often the read-ahead looks whether it pays, in files added.
constexpr std::size_t kLookEvery = 32;
// A head and tail read from the page cache takes some microseconds, from a disk a hundred and
// more; adding a cached file takes some tens.
constexpr std::chrono::microseconds kCachedRead{50};
constexpr std::chrono::microseconds kSlowAdd{100};

// Brings the file's head and tail into the page cache: the hint lets the kernel start both
// reads at once, the reads wait for them so that the file is in the cache when adding comes.
void ReadHeadAndTail(const std::string& path, unsigned char* buffer) {
    struct stat st {};
    FileDescriptor file = OpenRegularFile(path, &st);
    if (!file.valid()) return;
    const auto size = static_cast<std::uint64_t>(st.st_size);
    const std::uint64_t head = std::min<std::uint64_t>(size, ReadAhead::kHeadBytes);
    const std::uint64_t tail = std::min<std::uint64_t>(size - head, ReadAhead::kTailBytes);
    ::posix_fadvise(file.get(), 0, static_cast<off_t>(head), POSIX_FADV_WILLNEED);
    if (tail > 0)
        ::posix_fadvise(file.get(), static_cast<off_t>(size - tail), static_cast<off_t>(tail),
                        POSIX_FADV_WILLNEED);
    // A file that cannot be read is adding's to report; here it only is not read ahead.
    (void)ReadAllAt(file.get(), buffer, static_cast<std::size_t>(head), 0);
    if (tail > 0) (void)ReadAllAt(file.get(), buffer, static_cast<std::size_t>(tail), size - tail);
}

}  // namespace

int ReadThreadCount(const Settings& settings) {
    if (settings.readThreads > 0) return std::min(settings.readThreads, kMostThreads);
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cores, 1, kMostThreads);
}

ReadAhead::ReadAhead(int threads) {
    if (threads < 2) return;
    for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { Work(); });
}

ReadAhead::~ReadAhead() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        waiting_.clear();
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
}

void ReadAhead::Schedule(std::string path) {
    if (threads_.empty()) return;
    {
        std::lock_guard lock(mutex_);
        waiting_.push_back(std::move(path));
    }
    wake_.notify_one();
}

void ReadAhead::Drain() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return waiting_.empty() && reading_ == 0; });
}

void ReadAhead::Added(std::chrono::nanoseconds took) {
    if (threads_.empty()) return;
    if (!wanted_) addTime_ += took;
    if (++addedSinceLook_ < kLookEvery) return;
    if (wanted_) {
        std::lock_guard lock(mutex_);
        if (reads_ > 0 && readTime_ / reads_ < kCachedRead) wanted_ = false;
        readTime_ = {};
        reads_ = 0;
    } else if (addTime_ / addedSinceLook_ > kSlowAdd) {
        wanted_ = true;
    }
    addedSinceLook_ = 0;
    addTime_ = {};
}

void ReadAhead::Work() {
    const auto buffer = std::make_unique_for_overwrite<unsigned char[]>(kHeadBytes);
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
        if (stopping_) return;
        const std::string path = std::move(waiting_.front());
        waiting_.pop_front();
        ++reading_;
        lock.unlock();
        const auto start = std::chrono::steady_clock::now();
        ReadHeadAndTail(path, buffer.get());
        const auto took = std::chrono::steady_clock::now() - start;
        lock.lock();
        readTime_ += std::chrono::duration_cast<std::chrono::nanoseconds>(took);
        ++reads_;
        --reading_;
        if (waiting_.empty() && reading_ == 0) idle_.notify_all();
    }
}

}  // namespace trackfold
