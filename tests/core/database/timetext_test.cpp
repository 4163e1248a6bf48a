/*
 * Checks the way from typed time text to milliseconds and to the stored time cell, and from the
 * cell back to display text, by tables of inputs and expected results.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "database/timecell.h"

namespace trackfold {
namespace {

TEST(TimeTextInput, ReadsMinutesHoursOrMilliseconds) {
    // Digits without a colon are milliseconds; with colons, each part after the first needs two
    // digits below 60. "3:25" is 205 seconds, while "596:31:24" would be 2147484000 ms, above the
    // limit of 2147483647.
    const std::pair<const char*, std::optional<std::int32_t>> cases[] = {
        {"3:25", 205000},
        {"0:00", 0},
        {"75:00", 4500000},
        {"1:02:03", 3723000},
        {"100:00:00", 360000000},
        {"215000", 215000},
        {" 3:25 ", 205000},
        {"2147483647", INT32_MAX},
        {"2147483648", std::nullopt},
        {"596:31:24", std::nullopt},  // one second past what a cell holds
        {"abc", std::nullopt},
        {"3:5", std::nullopt},
        {"3:60", std::nullopt},
        {"1:60:00", std::nullopt},
        {":25", std::nullopt},
        {"3:", std::nullopt},
        {"1:02:03:04", std::nullopt},
        {"-5", std::nullopt},
        {"3.25", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, ms] : cases) EXPECT_EQ(ParseTimeText(text), ms) << '"' << text << '"';
}

TEST(TimeTextInput, BlankEmptiesTheCellAndOtherTextIsRefused) {
    // An empty string and no value mean different things: the first clears the cell, the second
    // refuses the input.
    EXPECT_EQ(TimeCellFromText(""), std::string());
    EXPECT_EQ(TimeCellFromText("  "), std::string());
    EXPECT_EQ(TimeCellFromText("0:59"), MakeTimeCell(59000));
    EXPECT_EQ(TimeCellFromText("abcd"), std::nullopt);
}

TEST(TimeCellDisplay, ShowsMinutesAndFromAnHourHours) {
    // Milliseconds are dropped, so 3599999 still shows "59:59". A negative time gets one sign in
    // front, and a cell that is not four bytes long shows nothing.
    const std::pair<std::string, const char*> cases[] = {
        {MakeTimeCell(0), "0:00"},
        {MakeTimeCell(59999), "0:59"},
        {MakeTimeCell(205000), "3:25"},
        {MakeTimeCell(3599999), "59:59"},
        {MakeTimeCell(3723000), "1:02:03"},
        {MakeTimeCell(360000000), "100:00:00"},
        {MakeTimeCell(-61000), "-1:01"},
        {"", ""},
        {"abc", ""},
        {"abcde", ""},
    };
    for (const auto& [cell, text] : cases) EXPECT_EQ(TimeCellDisplayText(cell), text) << text;
}

}  // namespace
}  // namespace trackfold
