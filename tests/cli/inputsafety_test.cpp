/*
 * Checks that the program ends by itself, with the expected status, when an input is a pipe, an
 * endless device, a link loop, an overlong name or lies in a directory it may not search. The
 * fixture sets up one real song, several pipes and several links to /dev/zero, and the tests run
 * whole commands against them. Two of the tests then compare the song with the bytes read during
 * set-up, to show that refused commands left it alone. The last test needs no files and checks
 * that very long play limits turn into no deadline.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "childprocess.h"
#include "clirun.h"
#include "database/qtbformat.h"
#include "playdeadline.h"
#include "songfiles.h"
#include "tempdir.h"

namespace trackfold {
namespace {

using testing::ChildEnd;
using testing::ReadFileBytes;
using testing::RunCliCapturing;
using testing::RunInChild;
using testing::TempDir;
using testing::WriteFileBytes;
using testing::WriteSong;

// lstat looks at the name itself without following a link or opening the pipe, so it cannot block.
// A missing file gives false, like one of another kind.
bool IsFifo(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

class InputSafety : public ::testing::Test {
  protected:
    void SetUp() override {
        song = WriteSong(dir.File("song.mp3"));
        songBytes = ReadFileBytes(song);
        for (const char* name :
             {"pipe", "pipe.qtb", "pipe.ini", "pipe.m3u", "pipe.pls", "pipe.mp3"})
            ASSERT_EQ(::mkfifo(dir.File(name).c_str(), 0644), 0);
        // The links give the endless device a name with each of the endings used in the cases
        // below.
        for (const char* name : {"zero.qtb", "zero.ini", "zero.m3u", "zero.pls", "zero.mp3"})
            std::filesystem::create_symlink("/dev/zero", dir.File(name));
        std::filesystem::create_directory(dir.File("folder"));
    }
    std::string Path(const std::string& name) const { return dir.File(name); }

    TempDir dir;
    std::string song;
    std::string songBytes;
};

// Each of these would wait for a writer for ever, or read /dev/zero without end.
TEST_F(InputSafety, NonRegularInputsAreRefusedWithoutWaiting) {
    // The row is written directly and not by an add, so a selected row naming the pipe is sure to
    // exist for copy-selected.
    SongTable table;
    table.SetCell(1, kPath, Path("pipe.mp3"));
    table.SetFlag(1, kSelected);
    WriteFileBytes(Path("rows.qtb"), RenderQtb(table));
    const std::string ini = Path("TRKFOLD.INI");
    // A database, playlist, memo or song that was named outright ends with 1. A settings file that
    // cannot be used still lets stats end with 0, and so does an add given nothing but such files.
    const struct {
        std::vector<std::string> args;
        std::optional<int> status;  // none where only not hanging counts
    } runs[] = {
        {{"--settings", ini, "--db", Path("pipe.qtb"), "list"}, 1},
        {{"--settings", ini, "--db", Path("zero.qtb"), "list"}, 1},
        {{"--settings", Path("pipe.ini"), "stats"}, 0},
        {{"--settings", Path("zero.ini"), "stats"}, 0},
        {{"--settings", ini, "--db", Path("new.qtb"), "import", Path("pipe.m3u")}, 1},
        {{"--settings", ini, "--db", Path("new.qtb"), "import", Path("zero.pls")}, 1},
        {{"--settings", ini, "--db", Path("new.qtb"), "add", Path("pipe.m3u"), Path("zero.pls"),
          Path("pipe.mp3")},
         0},
        {{"--settings", ini, "memo", "write", song, "--from", Path("pipe")}, 1},
        {{"--settings", ini, "memo", "write", song, "--from", Path("zero.m3u")}, 1},
        {{"--settings", ini, "probe", Path("pipe.mp3"), Path("zero.mp3")}, 1},
        {{"--settings", ini, "play", Path("pipe.mp3")}, 1},
        {{"--settings", ini, "--db", Path("rows.qtb"), "copy-selected", Path("folder")}, {}},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.args[2] + " " + run.args.back());
        const auto got = RunCliCapturing(run.args);
        if (run.status) {
            EXPECT_EQ(got.status, *run.status) << got.err;
        }
    }
    // For copy-selected, which has no expected status, this is the check: nothing may arrive in
    // the folder.
    EXPECT_TRUE(std::filesystem::is_empty(Path("folder")));
    EXPECT_EQ(ReadFileBytes(song), songBytes);
    // Also shows that no command replaced a pipe with a regular file.
    for (const char* name : {"pipe", "pipe.qtb", "pipe.ini", "pipe.m3u", "pipe.pls", "pipe.mp3"})
        EXPECT_TRUE(IsFifo(Path(name))) << name;
}

TEST_F(InputSafety, NamesThatCannotBeLookedUpEndWithAMessage) {
    // The two links point at each other, so a lookup through either never reaches a file. The
    // cases use the loop both as the database itself and as a directory on the way to it.
    std::filesystem::create_symlink(Path("loop2"), Path("loop1"));
    std::filesystem::create_symlink(Path("loop1"), Path("loop2"));
    WriteFileBytes(Path("rows.qtb"), RenderQtb(SongTable{}));
    const std::string ini = Path("TRKFOLD.INI");
    // The long name has 300 + 4 = 304 characters, over the 255 that common Linux file systems
    // allow.
    const struct {
        const char* what;
        std::vector<std::string> args;
    } runs[] = {
        {"link loop", {"--settings", ini, "--db", Path("loop1"), "list"}},
        {"link loop inside", {"--settings", ini, "--db", Path("loop1/x.qtb"), "list"}},
        {"name too long",
         {"--settings", ini, "--db", Path(std::string(300, 'n') + ".qtb"), "list"}},
        {"memo from a directory", {"--settings", ini, "memo", "write", song, "--from", "."}},
        {"memos from a directory",
         {"--settings", ini, "--db", Path("rows.qtb"), "memos", "save", "--from", Path("folder")}},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.what);
        const auto got = RunCliCapturing(run.args);
        EXPECT_EQ(got.status, 1);
        EXPECT_FALSE(got.err.empty());
    }
    EXPECT_EQ(ReadFileBytes(song), songBytes);
}

// A directory that may not be searched: the start-up's look at --db fails with EACCES. Root may
// search any directory, so the run happens in a child that has become nobody.
TEST_F(InputSafety, DatabaseInADirectoryWithoutSearchPermission) {
    const std::string closed = Path("closed");
    std::filesystem::create_directory(closed);
    // The child has to pass through the temporary directory as another user, or the lookup would
    // fail one level too early.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(closed.c_str(), 0), 0);
    // A failed expectation inside the child would not reach this process, so the child sends its
    // verdict back as an exit code.
    const ChildEnd end = RunInChild(
        [&] {
            const auto got = RunCliCapturing(
                {"--settings", Path("TRKFOLD.INI"), "--db", closed + "/x.qtb", "list"});
            return got.status == 1 && !got.err.empty() ? 0 : 1;
        },
        {.unprivileged = true});
    ::chmod(closed.c_str(), 0755);
    EXPECT_EQ(end.signal, 0);
    EXPECT_EQ(end.exitCode, 0);
}

// In signed 64-bit nanoseconds, 1e6 seconds is 1e15 and fits, while 1e10 seconds would be 1e19,
// over the limit of about 9.22e18.
TEST(PlayDeadlineTest, LongWaitsDoNotOverflow) {
    using namespace std::chrono;
    // Read once and handed in, so the differences below are exact and do not depend on how long
    // the test takes.
    const auto now = cli::PlayClock::now();
    const struct {
        double seconds;
        std::optional<cli::PlayClock::duration> after;  // none: no deadline
    } cases[] = {
        {0, cli::PlayClock::duration::zero()},
        {1.5, milliseconds(1500)},
        {1e6, seconds(1000000)},
        {1e10, std::nullopt},
        {1e300, std::nullopt},
        {HUGE_VAL, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        const auto deadline = cli::PlayDeadline(now, c.seconds);
        // Has to stop the test on a mismatch: after it, a deadline guarantees that c.after holds a
        // value to dereference.
        ASSERT_EQ(deadline.has_value(), c.after.has_value());
        if (deadline) {
            EXPECT_EQ(*deadline - now, *c.after);
        }
    }
}

}  // namespace
}  // namespace trackfold
