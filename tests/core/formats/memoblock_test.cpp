/*
 * Checks how the text block ahead of an MP3's audio is located, split into lines, written out
 * again and screened for the byte that would pass for audio. A block starts behind an ID3v2 tag if
 * there is one, and its lines end at CR LF until byte 255 marks the audio. Parsing is tested on a
 * whole buffer and through a reader fed in pieces, and the two must agree. Since byte 255 ends the
 * block, a text holding it is reported by line and column.
 */
#include "formats/memoblock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trackfold {
namespace {

using namespace std::string_literals;

// Looks at the string without copying it, zero bytes included. A temporary argument lives only to
// the end of the full expression, so the span must not be stored beyond that.
std::span<const unsigned char> Bytes(const std::string& s) {
    return {reinterpret_cast<const unsigned char*>(s.data()), s.size()};
}

std::string Id3v2Header(unsigned bodySize, unsigned char flags = 0) {
    std::string h = "ID3";
    h += '\x04';
    h += '\x00';
    h += static_cast<char>(flags);
    // The size is syncsafe: seven bits to a byte, with the top bit clear. 5000 is 39 * 128 + 8 and
    // becomes 00 00 27 08.
    for (int shift = 21; shift >= 0; shift -= 7) h += static_cast<char>((bodySize >> shift) & 0x7F);
    return h;
}

// The start is ten header bytes plus the body, 10 + 20 = 30, and a footer adds ten more. A body of
// 5000 would end at 5010 and is held to the file's 1000. A size byte of 80 is not syncsafe, so
// that header does not count as a tag.
TEST(MemoStart, SkipsAnId3v2TagButNeverPastTheEnd) {
    struct Case {
        const char* name;
        std::string header;
        std::uint64_t fileSize;
        std::uint64_t start;
    };
    const Case cases[] = {
        {"no tag", "\xFF\xFB\x90\x00 plain frame"s, 1000, 0},
        {"text memo", "Hello\r\nWorld", 1000, 0},
        {"tag", Id3v2Header(20), 1000, 30},
        {"tag with footer", Id3v2Header(20, 0x10), 1000, 40},
        {"tag beyond the end", Id3v2Header(5000), 1000, 1000},
        {"size not syncsafe", "ID3\x04\x00\x00\x00\x00\x80\x00"s, 1000, 0},
        {"too short for a header", "ID3\x04", 4, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MemoStart(Bytes(c.header), c.fileSize), c.start) << c.name;
}

TEST(MemoLines, ParsesLinesUpToTheAudio) {
    const std::string a300(300, 'a');
    std::string twoHundredLines;
    for (int i = 0; i < 200; ++i) twoHundredLines += "line " + std::to_string(i) + "\r\n";
    std::vector<std::string> first130;
    for (int i = 0; i < 130; ++i) first130.push_back("line " + std::to_string(i));

    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> lines;
    };
    // Strings with zero bytes inside carry the s suffix; without it they would end at the first
    // zero.
    const Case cases[] = {
        {"two lines then audio",
         "Hello\r\nabc\r\n\xFF\xFB\x90\x00rest\r\nmore\r\n"s,
         {"Hello", "abc"}},
        {"audio inside a line", "ab\r\nxyz\xFF\xFBtail\r\n", {"ab", "xyz"}},
        {"one byte before the audio adds nothing", "ab\r\nx\xFF\xFB", {"ab"}},
        {"file starts with audio", "\xFF\xFB\x90\x00Hello\r\n"s, {}},
        {"empty lines are lines", "\r\n\r\n\xFF", {"", ""}},
        {"no audio: last line needs no CR LF", "ab\r\ncd", {"ab", "cd"}},
        {"nothing at all", "", {}},
        {"lone CR and LF stay in the line", "a\rb\nc\r\n\xFF", {"a\rb\nc"}},
        {"CR at the very end", "ab\r", {"ab\r"}},
        {"long line cut to 255 bytes", a300 + "\r\nnext\r\n\xFF", {std::string(255, 'a'), "next"}},
        // Only the kept part of a line is looked at for the audio's first byte.
        {"255 beyond the kept part",
         a300 + "\xFF\xFB\r\nnext\r\n",
         {std::string(255, 'a'), "next"}},
        {"at most 130 lines", twoHundredLines + "\xFF", first130},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseMemoLines(Bytes(c.bytes)), c.lines) << c.name;
        // The file layer feeds blocks of any size: a CR LF split between two blocks is one end.
        MemoLineReader reader;
        // Feed returns false once the audio is reached, and the caller then stops.
        for (const unsigned char byte : Bytes(c.bytes))
            if (!reader.Feed(std::span(&byte, 1))) break;
        // A CR as the last byte may yet be followed by LF; only the end of input settles that it
        // belongs to the line.
        reader.Finish();
        EXPECT_EQ(reader.Lines(), c.lines) << c.name << " (byte by byte)";
    }
}

// The false result lets a caller stop reading the file early; Done reports the same state
// afterwards.
TEST(MemoLines, StopsReadingAtTheAudio) {
    MemoLineReader reader;
    EXPECT_TRUE(reader.Feed(Bytes("Hello\r\n")));
    EXPECT_FALSE(reader.Feed(Bytes("abc\xFF and the rest of a long first frame")));
    EXPECT_TRUE(reader.Done());
}

TEST(MemoText, RendersEachLineWithCrLf) {
    const std::vector<std::string> lines = {"Hello", "abc", ""};
    EXPECT_EQ(RenderMemoBlock(lines), "Hello\r\nabc\r\n\r\n");
    // Two bytes of CR LF for each line, the empty one included: 7 + 5 + 2 = 14.
    EXPECT_EQ(RenderedMemoSize(lines), 14u);
    EXPECT_EQ(RenderMemoBlock({}), "");
}

TEST(MemoText, FindsTheFirstByte255ByLineAndColumn) {
    // Lines and columns count from 1: six characters precede the byte in the third line, which
    // makes it column 7. The later ones are not reported.
    EXPECT_EQ(FindAudioStartByte({"first", "second", "abcdef\xFFgh\xFF", "\xFF"}),
              (TextPosition{3, 7}));
    EXPECT_EQ(FindAudioStartByte({"\xFF"}), (TextPosition{1, 1}));
    // Other high bytes are allowed in a text; 255 alone is looked for.
    EXPECT_FALSE(FindAudioStartByte({"plain", "\xFE\x80 text"}));
    EXPECT_FALSE(FindAudioStartByte({}));
    EXPECT_EQ(MemoByte255Message({3, 7}),
              "Error in text: You have used character number 255!\r"
              "Why is it so? Because the data of the MP3 file \r"
              "begins with character number 255.\r"
              "The first nr. 255 character found on line: 3and column: 7.");
}

}  // namespace
}  // namespace trackfold
