/*
 * Sets out the kinds of thing a path can name and checks which of them OpenRegularFile opens, then
 * checks the wording CannotOpenMessage gives for two error codes. A single test fills a temporary
 * directory, runs a table of paths against the errno each should leave, and closes the socket it
 * bound.
 */
#include "base/filedescriptor.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "tempdir.h"

namespace trackfold {
namespace {

using testing::TempDir;
using testing::WriteFileBytes;

// Every kind of file that may carry a database's, playlist's or song's name: only the regular
// file opens, and none of the others is waited on.
TEST(OpenRegularFileTest, OnlyRegularFilesOpenAndNothingWaits) {
    TempDir dir;
    WriteFileBytes(dir.File("song.mp3"), "bytes");
    std::filesystem::create_symlink(dir.File("song.mp3"), dir.File("link.mp3"));
    std::filesystem::create_directory(dir.File("folder"));
    ASSERT_EQ(::mkfifo(dir.File("pipe").c_str(), 0644), 0);
    std::filesystem::create_symlink("/dev/zero", dir.File("zero"));
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = dir.File("socket");
    // sun_path is a fixed array, and the strict comparison leaves room for the terminating zero
    // that strcpy writes.
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, socketPath.c_str());
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    const struct {
        std::string path;
        int error;  // 0: opens
    } cases[] = {
        {dir.File("song.mp3"), 0},
        {dir.File("link.mp3"), 0},
        {dir.File("folder"), EISDIR},
        {dir.File("pipe"), EINVAL},
        {dir.File("zero"), EINVAL},
        {"/dev/null", EINVAL},
        {socketPath, ENXIO},
        {dir.File("missing"), ENOENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        struct stat info {};
        // A successful open is expected to show 0, so the value left by the previous row has to go
        // first.
        errno = 0;
        const FileDescriptor file = OpenRegularFile(c.path, &info);
        EXPECT_EQ(file.valid(), c.error == 0);
        EXPECT_EQ(errno, c.error);
        if (file.valid()) {
            // The length of "bytes", also through link.mp3: the information is about the link's
            // target, not the link.
            EXPECT_EQ(info.st_size, 5);
        }
    }
    ::close(sock);
    EXPECT_EQ(CannotOpenMessage("/x/pipe", EINVAL), "Cannot open file /x/pipe: not a regular file");
    EXPECT_EQ(CannotOpenMessage("/x/y", ENOENT), "Cannot open file /x/y: No such file or directory");
}

}  // namespace
}  // namespace trackfold
