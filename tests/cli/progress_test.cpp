#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <utility>
#include <sstream>

#include "processrun.h"
#include "progressline.h"
#include "songfiles.h"
#include "tempdir.h"

namespace trackfold {
namespace {

using namespace std::chrono_literals;
using cli::ProgressLine;

TEST(ProgressLine, ShowsOnATerminalOnlyAfterTwoSecondsAndAtMostTenTimesASecond) {
    struct Step {
        std::chrono::milliseconds at;
        int done;
        std::string drawn;  // what the step adds to stderr
    };
    const std::string erase = "\r\033[K";
    const Step steps[] = {
        {0ms, 1, ""},
        {1900ms, 40, ""},
        {2000ms, 41, erase + "41 files  /music/Abba/"},
        {2050ms, 42, ""},
        {2150ms, 45, erase + "45 files  /music/Abba/"},
    };
    for (bool terminal : {true, false}) {
        std::ostringstream err;
        ProgressLine::Clock::time_point now{};
        ProgressLine line(err, terminal, [&] { return now; });
        std::string expected;
        for (const Step& step : steps) {
            now = ProgressLine::Clock::time_point{} + step.at;
            line.Show(step.done, "/music/Abba/One.mp3");
            if (terminal) expected += step.drawn;
            EXPECT_EQ(err.str(), expected) << step.at.count();
        }
        line.Clear();
        EXPECT_EQ(err.str(), terminal ? expected + erase : "");
    }
}

// Ctrl+C, SIGTERM or SIGHUP while adding: the program stops after the file it is on, keeps and
// saves the rows it added, and ends as a shell reports that signal. The signal waits at the start
// so its moment is always the same.
TEST(Interrupt, StopsAfterTheCurrentFileAndSavesWhatWasDone) {
    const std::pair<int, int> stops[] = {{SIGINT, 130}, {SIGTERM, 143}, {SIGHUP, 129}};
    for (const auto& [signal, status] : stops) {
        SCOPED_TRACE(signal);
        testing::TempDir dir;
        std::filesystem::create_directory(dir.File("music"));
        for (const char* name : {"a.mp3", "b.mp3", "c.mp3"})
            testing::WriteSong(dir.File(std::string("music/") + name));
        const std::vector<std::string> common = {"--settings", dir.File("TRKFOLD.INI"), "--db",
                                                 dir.File("songs.qtb")};
        auto with = [&](std::vector<std::string> tail) {
            std::vector<std::string> args = common;
            args.insert(args.end(), tail.begin(), tail.end());
            return args;
        };
        const auto stopped = testing::RunProgram(
            TRACKFOLD_CLI_PATH, with({"add", dir.File("music")}), {.signalWaiting = signal});
        EXPECT_EQ(stopped.status, status);
        EXPECT_EQ(stopped.out, "added 1, skipped 0\n");
        EXPECT_EQ(stopped.err, "Stopped.\n");  // and no progress line: stderr is no terminal
        const auto stats = testing::RunProgram(TRACKFOLD_CLI_PATH, with({"stats"}));
        EXPECT_EQ(stats.out.substr(0, 7), "rows 1\n");
    }
}

}  // namespace
}  // namespace trackfold
