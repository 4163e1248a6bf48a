// The replacement writer every save, export, settings write and copy goes through.

#include "base/replacementfile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <set>
#include <string>

#include "childprocess.h"
#include "tempdir.h"

namespace trackfold::testing {
namespace {

namespace fs = std::filesystem;

// Builds a name of the form the writer gives its temporary files: a leading dot, the process id of
// the writer and a running number. The process id is the part that tells a later save whether the
// writer may still be running, so tests choose it with care.
std::string Leftover(pid_t pid, int n) {
    return ".trackfold-" + std::to_string(pid) + "-" + std::to_string(n) + ".tmp";
}

// Sets access and modification time back by the given number of seconds. A symbolic link is aged
// itself and not the file it points to. A failed assertion here ends only this helper, so the
// calling test goes on after it.
void Age(const std::string& path, int seconds) {
    struct timespec times[2] = {{::time(nullptr) - seconds, 0}, {::time(nullptr) - seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

TEST(ReplacementFileTest, OnlyRegularFilesOrNewNamesAreWritten) {
    TempDir dir;
    const std::string precious = dir.File("precious.txt");
    WriteFileBytes(precious, "precious");
    // A plain open for writing of a FIFO without a reader blocks, so the refusal must come without
    // one or this test hangs.
    ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0644), 0);
    fs::create_directory(dir.File("directory"));
    fs::create_symlink("/dev/null", dir.File("to-null"));
    fs::create_symlink(dir.File("fifo"), dir.File("to-fifo"));
    fs::create_symlink(precious, dir.File("to-precious"));
    fs::create_symlink(dir.File("nowhere"), dir.File("dangling"));

    // The field written is the expected result of both Open and Commit.
    struct Case {
        const char* name;
        bool followLink;
        bool inPlaceAllowed;
        bool written;
        const char* bytesAtPrecious;  // what the linked file holds afterwards
    };
    const Case cases[] = {
        {"to-null", true, false, false, "precious"},
        {"to-null", true, true, false, "precious"},
        {"fifo", true, true, false, "precious"},
        {"to-fifo", true, false, false, "precious"},
        {"directory", true, true, false, "precious"},
        // A name the user gave is followed on purpose: the file it names gets the bytes.
        {"to-precious", true, false, true, "new bytes"},
        // A copy's target directory may hold links planted by others: the link itself goes.
        {"to-precious", false, false, true, "precious"},
        {"dangling", true, false, true, "precious"},
        {"new name", true, false, true, "precious"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.followLink ? " followed" : " not followed"));
        WriteFileBytes(precious, "precious");
        // The unfollowed case turns the link into a regular file, so it is made anew. Together
        // with the rewritten bytes above, this keeps each case independent of the ones before it.
        if (!fs::is_symlink(dir.File("to-precious"))) {
            fs::remove(dir.File("to-precious"));
            fs::create_symlink(precious, dir.File("to-precious"));
        }
        ReplacementFile file(
            dir.File(c.name),
            ReplacementOptions{.followLink = c.followLink, .mayRewriteInPlace = c.inPlaceAllowed});
        // The result is kept and not asserted, because Write and Commit are called after a refused
        // Open too: they must do no harm then, and Commit must return false.
        const bool opened = file.Open();
        EXPECT_EQ(opened, c.written);
        file.Write("new bytes");
        EXPECT_EQ(file.Commit(), c.written);
        EXPECT_EQ(ReadFileBytes(precious), c.bytesAtPrecious);
        if (!opened) {
            // A directory is refused with the system's own error text, the other refused kinds
            // with the writer's wording.
            EXPECT_EQ(file.Reason(), c.name == std::string("directory")
                                         ? std::strerror(EISDIR)
                                         : "it is not a regular file");
        }
    }
    // Run as root, a rename onto the device would have replaced it with a regular file for the
    // whole machine, so its type is checked.
    struct stat info {};
    ASSERT_EQ(::lstat("/dev/null", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
    EXPECT_TRUE(fs::is_fifo(dir.File("fifo")));
    // The status is taken without following links: the dangling link itself has become the file,
    // and its missing target was not created in its place.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir.File("dangling"))));
    EXPECT_EQ(ReadFileBytes(dir.File("new name")), "new bytes");
    EXPECT_EQ(ReplaceFileContents(dir.File("to-null"), "x").failure().text,
              "it is not a regular file");
    // Neither a refused nor a finished write may leave its temporary file in the directory.
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".trackfold-")) << entry.path();
}

TEST(ReplacementFileTest, TheOldFilesOwnerGroupPermissionsAndOnRequestTimesAreKept) {
    TempDir dir;
    const std::string path = dir.File("song.qtb");
    WriteFileBytes(path, "old");
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    // As root (a save of a user's database) the file must not become root's.
    const bool root = ::geteuid() == 0;
    // Only root can give a file to another owner. For other users the owner checks below compare
    // the user's own ids.
    if (root) {
        ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    }
    // The old time must lie well in the past, or a newly written file could carry the same second
    // and the comparison of times would prove nothing.
    Age(path, 5000);
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);

    // The order matters: the first round keeps the old time on the file, so the second still
    // starts from the time in before. The other way round, the keeping round would preserve the
    // time of the first write and fail.
    for (const bool keepTimes : {true, false}) {
        ReplacementFile file(path, ReplacementOptions{.keepTimes = keepTimes});
        ASSERT_TRUE(file.Open());
        file.Write("new");
        ASSERT_TRUE(file.Commit());
        struct stat after {};
        ASSERT_EQ(::stat(path.c_str(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_gid, before.st_gid);
        EXPECT_EQ(after.st_mtime == before.st_mtime, keepTimes);
        EXPECT_EQ(ReadFileBytes(path), "new");
    }
}

// A save killed at a chosen write (the one that crosses the file size limit) leaves the old file
// whole and its temporary file behind; a later save there removes that once it is stale.
TEST(ReplacementFileTest, AKilledOrFullSaveLeavesTheOldFileAndLeftoversGoWhenStale) {
    TempDir dir;
    const std::string path = dir.File("songs.qtb");
    const std::string old(5000, 'o');
    const std::string bigger(400000, 'n');
    WriteFileBytes(path, old);
    struct Case {
        rlim_t limit;
        bool killed;
    };
    // Each limit is below the 400000 bytes to be written, so no save can finish. 0 and 1 stop it
    // at the start, 70000 and 300000 partway through.
    const Case cases[] = {{0, true}, {1, true}, {70000, true}, {300000, true}, {70000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.limit) + (c.killed ? " killed" : " full"));
        // The limit and its signal must hit a process of its own, or the test program would die
        // with it. The child reports through its exit code, where 0 means that the expected
        // failure came back.
        const ChildEnd end = RunInChild(
            [&] {
                const Result<void> written = ReplaceFileContents(path, bigger);
                return !written && written.failure().code == FailureCode::DiskFull &&
                               written.failure().text == std::strerror(EFBIG)
                           ? 0
                           : 1;
            },
            {.fileSizeLimit = c.limit, .killAtLimit = c.killed});
        if (c.killed)
            EXPECT_EQ(end.signal, SIGXFSZ);
        else
            EXPECT_EQ(end.exitCode, 0);
        EXPECT_EQ(ReadFileBytes(path), old);
    }
    int leftovers = 0;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        if (!entry.path().filename().string().starts_with(".trackfold-")) continue;
        ++leftovers;
        // Two hours is old enough to count as stale, so the save further down must remove these
        // four as well.
        Age(entry.path().string(), 2 * 3600);
    }
    EXPECT_EQ(leftovers, 4);  // one per kill; the full disk cleaned up after itself

    // Kept: the files of running writers (ours, pid 1's), a fresh one, names not ours, a link.
    const pid_t gone = GonePid();
    const std::string stale = Leftover(gone, 1);
    const std::string kept[] = {Leftover(::getpid(), 2),
                                Leftover(1, 3),
                                Leftover(gone, 4),
                                ".trackfold-x-5.tmp",
                                ".trackfold-" + std::to_string(gone) + ".tmp",
                                "trackfold-" + std::to_string(gone) + "-6.tmp"};
    for (const auto& name : kept) WriteFileBytes(dir.File(name), "keep");
    WriteFileBytes(dir.File(stale), "stale");
    // Name and age of this link match a stale leftover, so only its being a link keeps it. It
    // dangles once its target has been swept away.
    fs::create_symlink(dir.File(stale), dir.File(Leftover(gone, 7)));
    // kept[2] is left out and stays fresh. The others are aged, so that what saves them is the
    // running process, the name or the link and not their youth.
    for (const auto& name : {kept[0], kept[1], kept[3], kept[4], kept[5], stale, Leftover(gone, 7)})
        Age(dir.File(name), 2 * 3600);

    EXPECT_TRUE(ReplaceFileContents(path, "saved"));
    EXPECT_EQ(ReadFileBytes(path), "saved");
    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        left.insert(entry.path().filename().string());
    // The stale file and the leftovers of the four kills are absent here, and a temporary file
    // left by this last save would show up as a difference.
    std::set<std::string> expected(std::begin(kept), std::end(kept));
    expected.insert({"songs.qtb", Leftover(gone, 7)});
    EXPECT_EQ(left, expected);
}

}  // namespace
}  // namespace trackfold::testing
