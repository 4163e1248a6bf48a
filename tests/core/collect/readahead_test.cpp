/*
 * Checks how a setting becomes a thread count and that ReadAhead copes with the paths it is given.
 * Paths go in through Schedule, Drain follows, and the destructor has to end the threads even with
 * work still queued. What was read is not compared, so a large part of the second test is that it
 * comes to an end.
 */
#include "collect/readahead.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "tempdir.h"

namespace trackfold {
namespace {

using testing::TempDir;

TEST(ReadAhead, TheThreadCountFollowsTheSetting) {
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    // Zero and below mean the number of cores, held between 1 and 8; hardware_concurrency may
    // return 0, hence the lower bound. Larger settings are cut to 8.
    const struct {
        int setting;
        int threads;
    } cases[] = {{0, std::clamp(cores, 1, 8)}, {1, 1}, {3, 3}, {8, 8}, {64, 8},
                 {-2, std::clamp(cores, 1, 8)}};
    for (const auto& c : cases) {
        Settings settings;
        settings.readThreads = c.setting;
        EXPECT_EQ(ReadThreadCount(settings), c.threads) << c.setting;
    }
}

// Run under ThreadSanitizer too (make test-tsan): the threads share only the queue.
TEST(ReadAhead, FilesOfEveryKindAreReadAheadOrPassedOverAndTheThreadsEnd) {
    TempDir dir;
    std::vector<std::string> paths;
    for (int i = 0; i < 40; ++i) {
        paths.push_back(dir.File("song" + std::to_string(i) + ".mp3"));
        testing::WriteFileBytes(paths.back(), std::string(static_cast<std::size_t>(i) * 4000, 'x'));
    }
    paths.push_back(dir.File("missing.mp3"));
    paths.push_back(dir.path().string());
    // Nobody opens this FIFO for writing, so a thread that opened it the ordinary way would wait
    // and never end.
    ASSERT_EQ(::mkfifo(dir.File("fifo.mp3").c_str(), 0600), 0);
    paths.push_back(dir.File("fifo.mp3"));

    {
        ReadAhead ahead(4);
        ASSERT_TRUE(ahead.Active());
        EXPECT_EQ(ahead.Window(), 16u);
        for (const std::string& path : paths) ahead.Schedule(path);
        ahead.Drain();
        // More work after a drain, left waiting when the read-ahead goes.
        for (int round = 0; round < 20; ++round)
            for (const std::string& path : paths) ahead.Schedule(path);
    }
    // One thread means no read-ahead, and both calls must still return.
    ReadAhead none(1);
    EXPECT_FALSE(none.Active());
    none.Schedule(paths.front());
    none.Drain();
}

}  // namespace
}  // namespace trackfold
