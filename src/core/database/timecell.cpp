/*
 * Converts lengths between the four-byte Time cell, the text shown and the text typed. Typed text
 * goes through ParseTimeText to a range-checked millisecond count and then to MakeTimeCell.
 * Display drops the milliseconds, so parsing a displayed text again can give a shorter length:
 * 3723004 ms shows as 1:02:03, which reads back as 3723000.
 */
#include "database/timecell.h"

#include <cstdint>

namespace trackfold {

std::string MakeTimeCell(std::int32_t milliseconds) {
    auto value = static_cast<std::uint32_t>(milliseconds);
    std::string cell(4, '\0');
    // Lowest byte first, as TimeCellMilliseconds reads it: 1000 is 0x3E8 and gives the bytes E8 03
    // 00 00.
    for (int i = 0; i < 4; ++i) cell[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return cell;
}

namespace {
// Appending rather than prefixing: GCC 12 at -O3 warns of a false overlap in the prefix form.
std::string TwoDigits(std::uint64_t n) {
    std::string text(n < 10 ? 1 : 0, '0');
    text += std::to_string(n);
    return text;
}
}  // namespace

std::string TimeText(std::int64_t milliseconds) {
    std::string sign;
    std::uint64_t ms = static_cast<std::uint64_t>(milliseconds);
    if (milliseconds < 0) {
        sign = "-";
        // Negating in unsigned arithmetic gives the right magnitude even for the lowest 64-bit
        // value, whose negation does not fit the signed type.
        ms = 0 - ms;
    }
    std::uint64_t s = ms / 1000;
    return sign + TwoDigits(s / 3600) + ":" + TwoDigits((s % 3600) / 60) + ":" + TwoDigits(s % 60);
}

namespace {

std::string_view TrimSpaces(std::string_view text) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
}

// A run of decimal digits, refused when empty or beyond what any Time cell can hold.
std::optional<std::int64_t> Digits(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        // Checking after each digit keeps the value small enough that the next multiplication
        // cannot overflow, however long the text is.
        if (value > INT32_MAX) return std::nullopt;
    }
    return value;
}

std::optional<std::int64_t> BelowSixty(std::string_view text) {
    if (text.size() != 2) return std::nullopt;
    auto value = Digits(text);
    if (!value || *value >= 60) return std::nullopt;
    return value;
}

}  // namespace

std::string TimeCellDisplayText(std::string_view cell) {
    auto milliseconds = TimeCellMilliseconds(cell);
    if (!milliseconds) return {};
    std::string sign;
    // Widened to 64 bits so that negating the lowest 32-bit value does not overflow.
    std::int64_t ms = *milliseconds;
    if (ms < 0) {
        sign = "-";
        ms = -ms;
    }
    const std::int64_t s = ms / 1000;
    const std::int64_t hours = s / 3600;
    const std::int64_t minutes = (s % 3600) / 60;
    const std::string seconds = TwoDigits(static_cast<std::uint64_t>(s % 60));
    if (hours == 0) return sign + std::to_string(minutes) + ":" + seconds;
    return sign + std::to_string(hours) + ":" + TwoDigits(static_cast<std::uint64_t>(minutes)) +
           ":" + seconds;
}

std::optional<std::int32_t> ParseTimeText(std::string_view text) {
    text = TrimSpaces(text);
    const auto first = text.find(':');
    std::optional<std::int64_t> milliseconds;
    if (first == std::string_view::npos) {
        // Without a colon the number is milliseconds, not seconds: "90" is 90 ms.
        milliseconds = Digits(text);
    } else {
        const auto second = text.find(':', first + 1);
        auto lead = Digits(text.substr(0, first));
        if (second == std::string_view::npos) {
            auto seconds = BelowSixty(text.substr(first + 1));
            if (lead && seconds) milliseconds = (*lead * 60 + *seconds) * 1000;
        } else {
            auto minutes = BelowSixty(text.substr(first + 1, second - first - 1));
            // A third colon ends up in this part, which is then not two digits, so "1:02:03:04" is
            // refused.
            auto seconds = BelowSixty(text.substr(second + 1));
            if (lead && minutes && seconds)
                milliseconds = (*lead * 3600 + *minutes * 60 + *seconds) * 1000;
        }
    }
    // The parts are combined in 64 bits and checked here: "35791:23" makes 2147483000 and fits,
    // while "35791:24" is past INT32_MAX and refused.
    if (!milliseconds || *milliseconds > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(*milliseconds);
}

std::optional<std::string> TimeCellFromText(std::string_view text) {
    // An empty string tells the caller to clear the cell, whereas nullopt means the text was not
    // understood.
    if (TrimSpaces(text).empty()) return std::string();
    auto milliseconds = ParseTimeText(text);
    if (!milliseconds) return std::nullopt;
    return MakeTimeCell(*milliseconds);
}

}  // namespace trackfold
