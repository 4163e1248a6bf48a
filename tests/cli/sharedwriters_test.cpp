// Real trackfold-cli processes at work on one database at once: writers take turns through the
// database's lock, so no row is lost whatever the order; a reader never waits; a rename killed at
// any moment leaves rows and files that the next command puts in step.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cliui.h"
#include "database/databasefile.h"
#include "database/databaselock.h"
#include "database/renamejournal.h"
#include "database/workspace.h"
#include "lockholder.h"
#include "processrun.h"
#include "songfiles.h"
#include "tempdir.h"

namespace trackfold::testing {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// A test directory with a database and two folders of three tagged songs each.
class SharedWriters : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* folder : {"first", "second"}) {
            fs::create_directory(dir.File(folder));
            for (int n = 1; n <= 3; ++n)
                WriteSong(dir.File(std::string(folder) + "/" + std::to_string(n) + ".mp3"),
                          {.tagged = true,
                           .tagArtist = std::string(folder) + " artist",
                           .tagSongname = "song " + std::to_string(n)});
        }
    }

    ProgramRun Cli(const std::vector<std::string>& words, const ProgramSetup& setup = {}) const {
        std::vector<std::string> args = {"--settings", dir.File("none.ini"), "--db", db};
        args.insert(args.end(), words.begin(), words.end());
        return RunProgram(TRACKFOLD_CLI_PATH, args, setup);
    }

    // The Path cells of the rows (the empty input row left out).
    std::vector<std::string> Paths() const {
        const ProgramRun run = Cli({"list", "--columns", "path"});
        EXPECT_EQ(run.status, 0) << run.err;
        std::vector<std::string> paths;
        std::istringstream lines(run.out);
        for (std::string line; std::getline(lines, line);)
            if (!line.empty()) paths.push_back(line);
        std::sort(paths.begin(), paths.end());
        return paths;
    }

    // The song files on disk in `folders`, by full path.
    std::vector<std::string> Songs(std::vector<const char*> folders = {"first", "second"}) const {
        std::vector<std::string> songs;
        for (const char* folder : folders)
            for (const auto& entry : fs::directory_iterator(dir.File(folder)))
                songs.push_back(entry.path().string());
        std::sort(songs.begin(), songs.end());
        return songs;
    }

    TempDir dir;
    const std::string db = dir.File("songs.qtb");
};

// Runs both at once and waits for both.
std::pair<ProgramRun, ProgramRun> Together(const std::function<ProgramRun()>& one,
                                           const std::function<ProgramRun()>& other) {
    ProgramRun second;
    std::thread thread([&] { second = other(); });
    ProgramRun first = one();
    thread.join();
    return {first, second};
}

TEST_F(SharedWriters, TwoWritersAtOnceLoseNoRow) {
    struct Race {
        const char* what;
        bool firstFolderAdded;  // before the race
        std::vector<std::string> one;
        std::vector<std::string> other;
    };
    const Race races[] = {
        {"add || add", false, {"add", "first"}, {"add", "second"}},
        {"rename || add", true, {"rename"}, {"add", "second"}},
        {"add || select", true, {"add", "second"}, {"select", "none"}},
    };
    constexpr int kTries = 20;
    for (const Race& race : races) {
        SCOPED_TRACE(race.what);
        const auto deadline = std::chrono::steady_clock::now() + 15s;
        for (int t = 0; t < kTries && std::chrono::steady_clock::now() < deadline; ++t) {
            SCOPED_TRACE(t);
            fs::remove(db);
            for (const char* folder : {"first", "second"})
                for (const auto& entry : fs::directory_iterator(dir.File(folder)))
                    fs::remove(entry.path());
            SetUp();
            auto words = [&](std::vector<std::string> command) {
                for (std::string& word : command)
                    if (word == "first" || word == "second") word = dir.File(word);
                return command;
            };
            if (race.firstFolderAdded) {
                ASSERT_EQ(Cli(words({"add", "first"})).status, 0);
            }
            const auto [one, other] = Together([&] { return Cli(words(race.one)); },
                                               [&] { return Cli(words(race.other)); });
            EXPECT_EQ(one.status, 0) << one.err;
            EXPECT_EQ(other.status, 0) << other.err;
            // Every song has its row, and every row its song.
            EXPECT_EQ(Paths(), Songs());
            EXPECT_FALSE(fs::exists(DatabaseLockPath(db)));
        }
    }
}

TEST_F(SharedWriters, AWriterWaitsAsLongAsToldAndAReaderNeverWaits) {
    ASSERT_EQ(Cli({"add", dir.File("first")}).status, 0);
    const std::string before = ReadFileBytes(db);
    {
        LockHeldElsewhere other(DatabaseLockPath(db));
        const ProgramRun refused = Cli({"--wait", "0", "add", dir.File("second")});
        EXPECT_EQ(refused.status, 1);
        EXPECT_EQ(refused.err, "Database in use by " + std::to_string(other.pid()) + "\n");
        EXPECT_EQ(ReadFileBytes(db), before);
        // The default wait is half a minute; a reader does not wait at all.
        EXPECT_EQ(Paths().size(), 3u);
        // A dry run only reads, whether it is the common one or a command's own.
        for (const std::vector<std::string>& dry :
             {std::vector<std::string>{"add", dir.File("second"), "--dry-run"},
              {"modify", "", "artist=X", "--dry-run"}}) {
            std::vector<std::string> args = {"--wait", "0"};
            args.insert(args.end(), dry.begin(), dry.end());
            const ProgramRun run = Cli(args);
            EXPECT_EQ(run.status, 0) << dry[0] << ": " << run.err;
        }
        EXPECT_EQ(ReadFileBytes(db), before);
    }
    LockHeldElsewhere other(DatabaseLockPath(db), 200ms);
    const ProgramRun waited = Cli({"--wait", "20", "add", dir.File("second")});
    EXPECT_EQ(waited.status, 0) << waited.err;
    // No "Waiting ..." line: stderr is no terminal.
    EXPECT_EQ(waited.err, "");
    EXPECT_EQ(Paths(), Songs());

    for (const char* wrong : {"-1", "soon", "", "1e3", "86401"}) {
        const ProgramRun run = Cli({"--wait", wrong, "stats"});
        EXPECT_EQ(run.status, 2) << wrong;
        EXPECT_NE(run.err.find("--wait takes a number of seconds"), std::string::npos) << wrong;
    }
}

// Killed at each step of a rename of three files (an entry written to the journal, then the
// rename it names): the next command sees rows and files in step, and the next save of a writer
// ends the journal.
TEST_F(SharedWriters, ARenameKilledAtAnyStepLeavesRowsAndFilesInStep) {
    constexpr int kSteps = 2 * 3;
    for (int step = 1; step <= kSteps + 1; ++step) {
        SCOPED_TRACE(step);
        fs::remove(db);
        fs::remove(RenameJournal::PathFor(db));
        for (const auto& entry : fs::directory_iterator(dir.File("first"))) fs::remove(entry.path());
        SetUp();
        ASSERT_EQ(Cli({"add", dir.File("first")}).status, 0);
        const ProgramRun killed =
            Cli({"rename"}, {.environment = {{"TRACKFOLD_TEST_KILL_AT_RENAME_STEP",
                                              std::to_string(step)}}});
        EXPECT_EQ(killed.status, step <= kSteps ? 128 + SIGKILL : 0) << killed.err;
        EXPECT_EQ(fs::exists(RenameJournal::PathFor(db)), step <= kSteps);

        EXPECT_EQ(Paths(), Songs({"first"}));
        ASSERT_EQ(Cli({"refresh"}).status, 0);
        EXPECT_FALSE(fs::exists(RenameJournal::PathFor(db)));
        EXPECT_EQ(Paths(), Songs({"first"}));
        // Renamed to their names after the tags as far as the rename came.
        std::set<std::string> names;
        for (const std::string& path : Songs({"first"})) names.insert(fs::path(path).filename().string());
        const int renamed = step <= kSteps ? step / 2 : 3;
        EXPECT_EQ(static_cast<int>(std::count_if(names.begin(), names.end(),
                                                 [](const std::string& name) {
                                                     return name.starts_with("first artist - ");
                                                 })),
                  renamed);
    }
}

// The command line never saves over a file changed since its read by a program that took no
// lock: not even --yes answers that question.
TEST_F(SharedWriters, AFileChangedSinceTheReadIsNotSavedOverEvenWithYes) {
    ASSERT_EQ(Cli({"add", dir.File("first")}).status, 0);
    Workspace ws;
    std::ostringstream err;
    cli::CliUi ui(err, false, true);
    ASSERT_TRUE(LoadDatabase(ws, ui, db, true));
    ASSERT_EQ(Cli({"add", dir.File("second")}).status, 0);
    const std::string theirs = ReadFileBytes(db);
    ws.Modified = true;
    EXPECT_FALSE(SaveDatabase(ws, ui, db));
    EXPECT_EQ(err.str(), db + " was changed by another program since it was opened.\n");
    EXPECT_TRUE(ui.ErrorShown());
    EXPECT_EQ(ReadFileBytes(db), theirs);
}

}  // namespace
}  // namespace trackfold::testing
