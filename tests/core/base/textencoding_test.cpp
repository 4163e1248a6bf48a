#include "base/textencoding.h"

#include <gtest/gtest.h>

namespace trackfold {
namespace {

TEST(DisplayUtf8, KeepsUtf8AndConvertsWindows1252) {
    struct Case {
        const char* bytes;
        const char* shown;
    } cases[] = {
        {"plain", "plain"},
        {"Bj\xC3\xB6rk", "Bj\xC3\xB6rk"},                      // valid UTF-8 stays
        {"Bj\xF6rk", "Bj\xC3\xB6rk"},                          // a Latin-1 byte
        {"\x80 \x8A \x9F", "\xE2\x82\xAC \xC5\xA0 \xC5\xB8"},  // the 1252-only range
        {"\xC3", "\xC3\x83"},                                  // a cut-off sequence is not UTF-8
        {"\xC0\xAF", "\xC3\x80\xC2\xAF"},                      // nor is an overlong form
        {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},      // nor a surrogate
        // Past the first blocks of plain ASCII that are looked at many bytes at a time
        {"0123456789abcdefghijklmnopqrstuvwxyz\xF6", "0123456789abcdefghijklmnopqrstuvwxyz\xC3\xB6"},
        {"0123456789abcdefghijklmnopq\xC3\xB6rstuvwxyz", "0123456789abcdefghijklmnopq\xC3\xB6rstuvwxyz"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DisplayUtf8(c.bytes), c.shown) << c.bytes;
        std::string appended = "kept ";
        AppendDisplayUtf8(appended, c.bytes);
        EXPECT_EQ(appended, std::string("kept ") + c.shown) << c.bytes;
    }
}

TEST(Windows1252Text, ConvertsCountsAndCutsOnCharacters) {
    const struct {
        std::string text;
        std::string latin1;
        std::size_t characters;
        std::string firstTwo;
    } cases[] = {
        {"abc", "abc", 3, "ab"},
        {"\xc3\xa9\xc3\xa9x", "\xe9\xe9x", 3, "\xc3\xa9\xc3\xa9"},
        {"\xe2\x82\xac\xe2\x80\x9c\xc5\x93", "\x80\x93\x9c", 3, "\xe2\x82\xac\xe2\x80\x9c"},
        {"\xf0\x9f\x8e\xb5\xe6\x97\xa5", "??", 2, "\xf0\x9f\x8e\xb5\xe6\x97\xa5"},
        {"Caf\xe9", "Caf\xe9", 4, "Ca"},  // not UTF-8: bytes stay bytes
        {"\xc3\xa9\xff", "\xc3\xa9\xff", 3, "\xc3\xa9"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToWindows1252(c.text), c.latin1) << c.text;
        EXPECT_EQ(CharacterCount(c.text), c.characters) << c.text;
        EXPECT_EQ(CutToCharacters(c.text, 2), c.firstTwo) << c.text;
    }
}

std::string FoldedForSearch(std::string_view text) {
    std::string folded;
    AppendFoldedForSearch(folded, text);
    return folded;
}

// Cells of either encoding and of any script meet a search typed in UTF-8, with or without the
// marks on their letters.
TEST(FoldedForSearch, IgnoresCaseMarksAndEncoding) {
    struct Case {
        const char* a;
        const char* b;
    } alike[] = {
        {"ABBA", "abba"},
        {"\xC4"
         "BBA",
         "\xC3\xA4"
         "bba"},  // Windows-1252 Ä, UTF-8 ä
        {"\x8A"
         "koda",
         "\xC5\xA1"
         "koda"},                                                  // 1252's Š, UTF-8 š
        {"\xD0\x9C\xD0\x98\xD0\xA0", "\xD0\xBC\xD0\xB8\xD1\x80"},  // МИР, мир
        {"\xCE\xA9", "\xCF\x89"},                                  // Ω, ω
        {"Bj\xC3\xB6rk", "bjork"},                                 // Björk in UTF-8
        {"BJ\xD6RK", "bjork"},                                      // BJÖRK in Windows-1252
        {"Bjo\xCC\x88rk", "bjork"},                                // o and a combining diaeresis
        {"Stra\xC3\x9F" "e", "strasse"},                           // ß
        {"\xC5\x81\xC3\xB3" "d\xC5\xBA", "lodz"},                   // Łódź
        {"\xCE\x86\xCE\xBB\xCF\x86\xCE\xB1", "\xCE\xB1\xCE\xBB\xCF\x86\xCE\xB1"},  // Άλφα
    };
    for (const Case& c : alike) EXPECT_EQ(FoldedForSearch(c.a), FoldedForSearch(c.b)) << c.a;
    EXPECT_NE(FoldedForSearch("abc"), FoldedForSearch("abd"));
    EXPECT_EQ(FoldedForSearch("\xF0\x9F\x8E\xB5 x\xC3\x97y"), "\xF0\x9F\x8E\xB5 x\xC3\x97y");  // 🎵, ×
}

}  // namespace
}  // namespace trackfold
