// The read-only stream that keeps both ends of a file: whatever it serves from its cached ends
// or from the file must be the file's bytes.

#include "formats/readstream.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "tempdir.h"

namespace trackfold {
namespace {

using testing::TempDir;
using testing::WriteFileBytes;

// Bytes that differ from their neighbours, so that a read from a wrong offset shows.
std::string Pattern(std::size_t size) {
    std::string bytes(size, '\0');
    // Multiplying by 7 alone would repeat after 256 bytes. The slow second term breaks that: byte
    // 0 is 0, while byte 256 is 1792 + 1, or 1 after the mask.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return bytes;
}

// One request to the stream. The offset counts from `from`, so it is negative for a place before
// the end.
struct Read {
    long offset;
    TagLib::IOStream::Position from;
    unsigned long length;
};

// Works out the answer from the whole file in memory. A start before the file is moved to 0: -1500
// from the end of 1200 bytes reads from the beginning. One at or past the end gives nothing.
std::string Expected(const std::string& bytes, const Read& read) {
    const long base = read.from == TagLib::IOStream::End ? static_cast<long>(bytes.size()) : 0;
    const auto start = static_cast<std::size_t>(std::max(0L, base + read.offset));
    if (start >= bytes.size()) return {};
    return bytes.substr(start, read.length);
}

TEST(EndsCachedStreamTest, ServesTheFilesBytesWhereverTheyAreAsked) {
    constexpr auto Beginning = TagLib::IOStream::Beginning;
    constexpr auto End = TagLib::IOStream::End;
    // Chosen to fall inside a cached end, outside both, and across an edge: 400 bytes from 8000
    // run over the 8192 of the second head size.
    const std::vector<Read> reads = {
        {0, Beginning, 4},
        {100, Beginning, 8000},
        {8000, Beginning, 400},
        {183, Beginning, 8192},
        {9000, Beginning, 3000},
        {-128, End, 3},
        {-1500, End, 1000},
        {-900, End, 2000},
        {-10, End, 64},
        {0, End, 16},
        {50, End, 16},
        {-30000, End, 40},
        {12000, Beginning, 9000},
    };
    // From a file with an uncached middle down to one smaller than a single cached end. At 9000
    // bytes, two ends of 8 KiB overlap.
    const std::vector<std::size_t> sizes = {20000, 9000, 1200, 100, 1};
    // The last pair caches nothing, so its reads have to come from the file.
    const std::vector<CachedEnds> ends = {{16 * 1024, 1024}, {8 * 1024, 8 * 1024}, {0, 0}};
    TempDir dir;
    for (const std::size_t size : sizes) {
        const std::string bytes = Pattern(size);
        const std::string path = dir.File("file" + std::to_string(size));
        WriteFileBytes(path, bytes);
        // The streams of one size share this descriptor, so it is closed only after the last of
        // them is gone.
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        // Streams overlap and follow each other, as reading a tree of files makes them.
        std::vector<std::unique_ptr<EndsCachedStream>> streams;
        for (const CachedEnds& end : ends)
            streams.push_back(std::make_unique<EndsCachedStream>(fd, size, end));
        for (std::size_t s = 0; s < streams.size(); ++s) {
            EndsCachedStream& stream = *streams[s];
            EXPECT_EQ(stream.length(), static_cast<long>(size));
            for (const Read& read : reads) {
                stream.seek(read.offset, read.from);
                const TagLib::ByteVector got = stream.readBlock(read.length);
                const std::string expected = Expected(bytes, read);
                EXPECT_EQ(std::string(got.data(), got.size()), expected)
                    << "size " << size << ", ends " << ends[s].head << "/" << ends[s].tail
                    << ", offset " << read.offset << ", length " << read.length;
                const long base = read.from == End ? static_cast<long>(size) : 0;
                // Where the position stands after a read that gave nothing is left open; otherwise
                // it must be the start plus the bytes received.
                if (!expected.empty()) {
                    EXPECT_EQ(stream.tell(),
                              std::max(0L, base + read.offset) + static_cast<long>(got.size()));
                }
            }
            // Destroyed while the later streams are still to be read, so letting one go must not
            // close the shared descriptor.
            streams[s].reset();
        }
        ::close(fd);
    }
}

}  // namespace
}  // namespace trackfold
