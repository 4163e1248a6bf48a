// Rewriting part of a file crash-safely: the tag and memo writes go through this.

#include "base/filesplice.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "base/filedescriptor.h"
#include "childprocess.h"
#include "tempdir.h"

namespace trackfold::testing {
namespace {

namespace fs = std::filesystem;

std::string Bytes(std::size_t size) {
    std::string bytes(size, '\0');
    // The term i * 7 alone repeats every 256 bytes, which would make all blocks of 8192 alike. The
    // slow i / 251 shifts each block by 32 or 33 from the one before, so a block copied to the
    // wrong place shows.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
    return bytes;
}

Result<Spliced> Splice(const std::string& path, std::uint64_t offset, std::uint64_t length,
                       const std::string& bytes, int* blocks = nullptr) {
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    // The small block size makes even the short test files take several steps, which the callback
    // counts.
    return SpliceFile(
        path, fd.get(), offset, length, bytes,
        [blocks] {
            if (blocks) ++*blocks;
        },
        8192);
}

// Removes the temporary files in `dir` and says how many there were.
int RemoveLeftovers(const fs::path& dir) {
    int found = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (!entry.path().filename().string().starts_with(".trackfold-")) continue;
        fs::remove(entry.path());
        ++found;
    }
    return found;
}

TEST(FileSpliceTest, ReplacesTheSpanAndKeepsTheRestOwnerPermissionsAndTimes) {
    TempDir dir;
    const std::string old = Bytes(3 * 8192 + 77);
    struct Case {
        std::uint64_t offset, length;
        std::string bytes;
    };
    // In order: insert at the front, remove from the front, grow in the middle, shrink at the end,
    // append, and replace a span that runs 78 bytes past the end. Where the length reaches beyond
    // the file, the splice replaces what is there.
    const Case cases[] = {
        {0, 0, "memo\r\n"},
        {0, 6, ""},
        {100, 10, std::string(5000, 'g')},
        {old.size() - 128, 128, "T"},
        {old.size(), 128, std::string(128, 't')},
        {old.size() - 50, 128, std::string(128, 'x')},
    };
    const std::string path = dir.File("song.mp3");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.offset) + "+" + std::to_string(c.length));
        WriteFileBytes(path, old);
        ASSERT_EQ(::chmod(path.c_str(), 0604), 0);
        // Only root may give a file away; an owner other than the running user then shows whether
        // ownership is carried over to the new file.
        if (::geteuid() == 0) {
            ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
        }
        const struct timespec times[2] = {{1000000000, 0}, {1100000000, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
        struct stat before {};
        ASSERT_EQ(::stat(path.c_str(), &before), 0);

        int blocks = 0;
        const Result<Spliced> result = Splice(path, c.offset, c.length, c.bytes, &blocks);
        ASSERT_TRUE(result) << result.failure().text;
        ASSERT_EQ(*result, Spliced::Done);
        struct stat after {};  // before the bytes are read, which would touch the access time
        ASSERT_EQ(::stat(path.c_str(), &after), 0);
        // Without the limit, the last two cases would ask substr for a start beyond the end, which
        // throws.
        const std::uint64_t rest = std::min<std::uint64_t>(old.size(), c.offset + c.length);
        EXPECT_EQ(ReadFileBytes(path), old.substr(0, c.offset) + c.bytes + old.substr(rest));
        EXPECT_GE(blocks, 3);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_gid, before.st_gid);
        EXPECT_EQ(after.st_mtim.tv_sec, 1100000000);
        EXPECT_EQ(after.st_atim.tv_sec, 1000000000);
    }
    EXPECT_EQ(RemoveLeftovers(dir.path()), 0);
}

// Whatever write is the last one (a kill there) or fails (a full disk), the old file stays.
TEST(FileSpliceTest, AKillOrAFullDiskAtAnyWriteLeavesTheOldFile) {
    TempDir dir;
    const std::string path = dir.File("song.mp3");
    const std::string old = Bytes(200000);
    WriteFileBytes(path, old);
    // The finished file would have 200064 bytes. The limits stop the writing at the first byte,
    // right before the inserted bytes, after one block, midway, and 63 bytes before the end, where
    // a nearly complete copy must not take the old file's place.
    for (const rlim_t limit :
         {rlim_t{0}, rlim_t{10}, rlim_t{8192}, rlim_t{150000}, rlim_t{200001}}) {
        for (const bool killed : {true, false}) {
            SCOPED_TRACE(std::to_string(limit) + (killed ? " killed" : " full"));
            const ChildEnd end = RunInChild(
                [&] {
                    // The child returns 0 only when the splice reports a full disk, so a success
                    // or another failure shows as 1; a killed child never gets that far.
                    const Result<Spliced> r = Splice(path, 10, 0, std::string(64, 'm'));
                    return !r && r.failure().code == FailureCode::DiskFull ? 0 : 1;
                },
                {.fileSizeLimit = limit, .killAtLimit = killed});
            if (killed)
                EXPECT_EQ(end.signal, SIGXFSZ);
            else
                EXPECT_EQ(end.exitCode, 0);
            EXPECT_EQ(ReadFileBytes(path), old);
            // Only a kill leaves its temporary file (for the next save there to remove).
            EXPECT_EQ(RemoveLeftovers(dir.path()), killed ? 1 : 0);
        }
    }
}

// A new file would part the links or take someone else's file over, and a directory that takes
// no new file leaves no choice.
TEST(FileSpliceTest, HardLinksOthersFilesAndClosedDirectoriesAreLeftToAnEditInPlace) {
    TempDir dir;
    const std::string old = Bytes(1000);
    const std::string linked = dir.File("linked.mp3");
    WriteFileBytes(linked, old);
    fs::create_hard_link(linked, dir.File("other name.mp3"));
    const auto inPlace = [](const Result<Spliced>& r) { return r && *r == Spliced::InPlace; };
    // InPlace is an answer and not a deed: nothing has been written yet, which the comparison at
    // the end of the test checks.
    EXPECT_TRUE(inPlace(Splice(linked, 0, 0, "memo")));

    // The unprivileged child has to pass through this directory to reach the files.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    fs::create_directory(dir.File("closed"));
    const std::string closed = dir.File("closed/song.mp3");
    WriteFileBytes(closed, old);
    // Everyone may write the file itself, so it is the directory that stands in the way. It is
    // closed last, because an ordinary user could not create a file in it afterwards.
    ASSERT_EQ(::chmod(closed.c_str(), 0666), 0);
    ASSERT_EQ(::chmod(dir.File("closed").c_str(), 0555), 0);
    // Root's file in a directory everyone may write; seen by a user it is someone else's.
    const bool root = ::geteuid() == 0;
    fs::create_directory(dir.File("shared"));
    const std::string shared = dir.File("shared/song.mp3");
    WriteFileBytes(shared, old);
    ASSERT_EQ(::chmod(shared.c_str(), 0666), 0);
    ASSERT_EQ(::chmod(dir.File("shared").c_str(), 0777), 0);
    const ChildEnd end = RunInChild(
        [&] {
            const bool closedInPlace = inPlace(Splice(closed, 0, 0, "memo"));
            // When the test runs as root, the file belongs to someone other than the child, which
            // gives InPlace. Otherwise the child may replace its own file, so this splice changes
            // no bytes and the last comparison holds either way.
            const bool sharedInPlace = inPlace(Splice(shared, 0, 0, ""));
            return closedInPlace && sharedInPlace == root ? 0 : 1;
        },
        {.unprivileged = true});
    EXPECT_EQ(end.exitCode, 0);

    const std::string readOnly = dir.File("readonly.mp3");
    WriteFileBytes(readOnly, old);
    // The test makes no exception for root, whom the mode bits would not stop from writing: the
    // read-only mode has to be refused there too.
    ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
    const Result<Spliced> refused = Splice(readOnly, 0, 0, "memo");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.failure().code, FailureCode::ReadOnly);
    EXPECT_EQ(refused.failure().text, "the file is read-only");
    for (const auto& path : {linked, closed, shared, readOnly}) EXPECT_EQ(ReadFileBytes(path), old);
}

}  // namespace
}  // namespace trackfold::testing
