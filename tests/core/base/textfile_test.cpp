// Text files and the lines they break into.

#include "base/textfile.h"

#include <gtest/gtest.h>

#include "tempdir.h"

namespace trackfold::testing {
namespace {

using Lines = std::vector<std::string>;

TEST(TextFileTest, EveryKindOfBreakEndsALineAndAFinalBreakOpensNone) {
    // A carriage return followed by a line feed is one break, but the reverse order is two:
    // "a\n\rb" gives an empty line between a and b.
    const std::pair<std::string, Lines> cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\r\nb", {"a", "b"}},
        {"a\rb\nc\r\n\r\n", {"a", "b", "c", ""}},
        {"\n\n", {"", ""}},
        {"a\n\rb", {"a", "", "b"}},
        {std::string("x\0y\xe9", 4), {std::string("x\0y\xe9", 4)}},
    };
    for (const auto& [text, lines] : cases) EXPECT_EQ(SplitTextLines(text), lines) << text;
    // Each line gets its break, the last one too, so splitting the result gives the same three
    // lines back.
    EXPECT_EQ(JoinTextLines({"a", "", "b"}), "a\r\n\r\nb\r\n");
}

TEST(TextFileTest, ReadsAFileExactlyOrNothing) {
    TempDir dir;
    // The length is given because the text holds a zero byte, which would end it after four of its
    // six bytes.
    const std::string bytes("a\xff\r\n\0b", 6);
    WriteFileBytes(dir.File("t.txt"), bytes);
    const Result<std::string> read = ReadTextFile(dir.File("t.txt"));
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, bytes);
    for (const std::string& unreadable : {dir.File("missing.txt"), dir.path().string()}) {
        const Result<std::string> failed = ReadTextFile(unreadable);
        ASSERT_FALSE(failed) << unreadable;
        EXPECT_EQ(failed.failure().code, FailureCode::Unreadable) << unreadable;
    }
}

TEST(TextFileTest, AnEditKeepsTheBytesOfTheLinesAroundIt) {
    // The old lines hold Windows-1252 bytes and the edited ones UTF-8. A line that reads the same
    // in both gets its old bytes back, wherever it has moved to.
    const Lines before = {"caf\xe9", "mid\xe9", "end\xe9"};
    const std::string cafe = "caf\xc3\xa9", end = "end\xc3\xa9";
    // A line typed into the middle, one changed, one deleted, everything replaced.
    EXPECT_EQ(KeepUneditedLineBytes(before, {cafe, "new", "mid\xc3\xa9", end}),
              (Lines{"caf\xe9", "new", "mid\xe9", "end\xe9"}));
    EXPECT_EQ(KeepUneditedLineBytes(before, {cafe, "mod", end}),
              (Lines{"caf\xe9", "mod", "end\xe9"}));
    EXPECT_EQ(KeepUneditedLineBytes(before, {cafe, end}), (Lines{"caf\xe9", "end\xe9"}));
    EXPECT_EQ(KeepUneditedLineBytes(before, {"x"}), Lines{"x"});
    // One of two equal lines is deleted, and the remaining one is matched only once.
    EXPECT_EQ(KeepUneditedLineBytes({"a", "a"}, {"a"}), Lines{"a"});
}

TEST(TextFileTest, CaseChangesTouchOnlyAsciiLetters) {
    // The characters [ ` { @ stand directly beside the letter ranges in ASCII and would reveal a
    // range that is one too wide.
    Lines lines = {"Az\xc3\x9c\xe9\xc5[`{@"};
    AsciiUpperCase(lines);
    EXPECT_EQ(lines, Lines{"AZ\xc3\x9c\xe9\xc5[`{@"});
    AsciiLowerCase(lines);
    EXPECT_EQ(lines, Lines{"az\xc3\x9c\xe9\xc5[`{@"});
}

}  // namespace
}  // namespace trackfold::testing
