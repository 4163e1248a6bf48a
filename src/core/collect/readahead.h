#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "settings/settings.h"

namespace trackfold {

// How many threads read ahead for adding: the setting ReadThreads, 0 meaning the number of cores
// and never more than eight; 1 reads nothing ahead.
int ReadThreadCount(const Settings& settings);

// Reads the heads and tails of the files an add will read next on a few threads of its own, so
// that a disk, a CD or a network share serves them side by side instead of one after another:
// each file is asked for with a read-ahead hint and then read, into the page cache. Adding itself
// still reads and catalogues each file on its own thread in the walk's order, from the cache, so
// its rows are those of an add without it, byte for byte. Nothing here touches the table.
class ReadAhead {
  public:
    // What is read of each file: the parts adding reads (headers, tags, first frames; trailing
    // tags and the last Ogg page).
    static constexpr std::size_t kHeadBytes = 64 * 1024;
    static constexpr std::size_t kTailBytes = 16 * 1024;

    // No threads for a count below 2.
    explicit ReadAhead(int threads);
    // Drops what is still waiting and ends the threads after the files they are reading.
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // Whether there are threads and reading ahead pays now (Added).
    bool Active() const { return !threads_.empty() && wanted_; }
    // How far ahead of the file being added the caller should keep asking.
    std::size_t Window() const { return 4 * threads_.size(); }
    // Asks for `path` to be read ahead; a path that names no regular file is passed over.
    void Schedule(std::string path);
    // Waits until every file asked for has been read (for tests and benchmarks).
    void Drain();
    // Told how long adding each file took. Reading ahead pays only while the files have to come
    // from the disk: when those read ahead lately were in the page cache already, asking costs
    // adding more than it spares (every file opened twice), and the read-ahead rests until
    // adding a file takes long again.
    void Added(std::chrono::nanoseconds took);

  private:
    void Work();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::string> waiting_;
    std::size_t reading_ = 0;
    bool stopping_ = false;
    // How long the reads ahead took since the last look, under mutex_.
    std::chrono::nanoseconds readTime_{0};
    std::size_t reads_ = 0;
    // The adding thread's own.
    bool wanted_ = true;
    std::size_t addedSinceLook_ = 0;
    std::chrono::nanoseconds addTime_{0};
    std::vector<std::thread> threads_;
};

}  // namespace trackfold
