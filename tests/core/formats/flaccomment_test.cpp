#include "formats/flaccomment.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include "base/filedescriptor.h"
#include "tempdir.h"

namespace trackfold {
namespace {

std::optional<FlacLengthMend> MendOf(const std::string& bytes) {
    testing::TempDir dir;
    testing::WriteFileBytes(dir.File("song.flac"), bytes);
    FileDescriptor fd(::open(dir.File("song.flac").c_str(), O_RDONLY | O_CLOEXEC));
    const EndsCachedStream file(fd.get(), bytes.size(), {64, 64});
    return ShortFlacCommentBlock(file, bytes.size());
}

// A vendor or field length close to 4 GiB runs past the end of any file. Summed in 32 bits it
// wrapped to a step of a few bytes, or none: the walk then found a comment of a few bytes behind a
// short length field and mended it, or, a billion fields long, kept adding busy for minutes.
TEST(FlacComment, LengthsNearFourGibibytesRunPastTheFile) {
    const std::string header = std::string("fLaC\x84\0\0\x04", 8);
    const std::string field = std::string("\0\0\0\0\2\0\0\0", 8) + "\xFC\xFF\xFF\xFF";
    const std::string vendor = std::string("\xFD\xFF\xFF\xFF", 4) + std::string("\0\0\0\0", 4);
    for (const std::string& comment : {field, vendor})
        EXPECT_FALSE(MendOf(header + comment + std::string(8, '\0')));
    // A comment that is longer than its field says is still mended.
    const auto mend = MendOf(header + std::string("\0\0\0\0\1\0\0\0\2\0\0\0ab", 14));
    ASSERT_TRUE(mend);
    EXPECT_EQ(mend->field, 5u);
    EXPECT_EQ(mend->bytes, std::string("\0\0\x0E", 3));
}

}  // namespace
}  // namespace trackfold
