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
    };
    for (const Case& c : cases) EXPECT_EQ(DisplayUtf8(c.bytes), c.shown) << c.bytes;
}

}  // namespace
}  // namespace trackfold
