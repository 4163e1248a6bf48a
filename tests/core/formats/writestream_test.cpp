// The stream TagLib writes a tag copy through: its moves of the bytes after a grown or shrunk tag,
// and the failures it keeps.
#include "formats/writestream.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>

#include "base/filedescriptor.h"

namespace trackfold {
namespace {

std::string Contents(int fd) {
    std::string all;
    ::lseek(fd, 0, SEEK_SET);
    EXPECT_TRUE(ReadToEnd(fd, all));
    return all;
}

// Larger than the stream's block of 1 MiB, so that moves take several blocks.
std::string Pattern() {
    std::string bytes(3 * (1 << 20) + 12345, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
    return bytes;
}

TEST(WriteCheckedStream, InsertAndRemoveMoveTheRestAsAStringWould) {
    const std::string original = Pattern();
    const struct {
        unsigned long start;
        unsigned long replace;
        std::size_t inserted;  // 0: removeBlock of `replace` bytes instead
    } cases[] = {
        {0, 0, 4096},    {10, 4, 4},  {100, 10, 70000},         {5000, 300000, 10},
        {0, 2000000, 0}, {777, 1, 0}, {original.size(), 0, 33}, {original.size() - 5, 5, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " " + std::to_string(c.replace) + " " +
                     std::to_string(c.inserted));
        const FileDescriptor file(::memfd_create("copy", MFD_CLOEXEC));
        ASSERT_TRUE(WriteAll(file.get(), original));
        WriteCheckedStream stream(file.get());
        std::string expected = original;
        if (c.inserted) {
            const std::string data(c.inserted, 'N');
            stream.insert(TagLib::ByteVector(data.data(), static_cast<unsigned>(data.size())),
                          c.start, c.replace);
            expected.replace(c.start, c.replace, data);
        } else {
            stream.removeBlock(c.start, c.replace);
            expected.erase(c.start, c.replace);
        }
        EXPECT_EQ(stream.failure(), 0);
        EXPECT_EQ(static_cast<std::size_t>(stream.length()), expected.size());
        EXPECT_TRUE(Contents(file.get()) == expected);
    }
}

TEST(WriteCheckedStream, KeepsTheFirstFailure) {
    // A descriptor open for reading only refuses every write, as a full disk would; the first
    // refusal is the one kept.
    const FileDescriptor file(::memfd_create("copy", MFD_CLOEXEC));
    ASSERT_TRUE(WriteAll(file.get(), "old bytes"));
    const FileDescriptor reading(
        ::open(("/proc/self/fd/" + std::to_string(file.get())).c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(reading.valid());
    WriteCheckedStream stream(reading.get());
    stream.seek(-2, TagLib::IOStream::End);
    EXPECT_EQ(stream.tell(), 7);
    EXPECT_EQ(stream.failure(), 0);
    stream.writeBlock(TagLib::ByteVector("tag", 3));
    EXPECT_EQ(stream.failure(), EBADF);
    stream.truncate(0);
    stream.insert(TagLib::ByteVector("more", 4), 0, 0);
    EXPECT_EQ(stream.failure(), EBADF);
    EXPECT_EQ(Contents(file.get()), "old bytes");
}

}  // namespace
}  // namespace trackfold
