/*
 * Turns the raw text of settings values into strings, integers and booleans, and strings back into
 * text that reads the same. The typed readers stack: ReadProfileBool goes through ReadProfileInt,
 * which takes the string from the given reader and parses it. ProfileValueAsRead and
 * AppendProfileValueToWrite rely on the same blanks and the same Quoted test, so a change to
 * either must keep both in step.
 */
#include "settings/profilereader.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "base/hexdigit.h"

namespace trackfold {

ProfileReader::~ProfileReader() = default;

namespace {

constexpr std::string_view kBlanks = " \t\r\n\v\f";

std::string_view Trim(std::string_view s) {
    const std::size_t first = s.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

// The size test keeps a lone quotation mark from counting as both ends of a pair.
bool Quoted(std::string_view s) {
    return s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front();
}

char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

std::optional<std::int32_t> ParseProfileInt(std::string_view text) {
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        std::uint32_t value = 0;
        int significant = 0;  // leading zeros do not count against the 32 bits
        for (char c : text.substr(2)) {
            const int d = HexDigitValue(c);
            if (d < 0) return std::nullopt;
            // "0x00000000FF" has ten digits but only two significant ones, and gives 255.
            if (significant > 0 || d != 0) ++significant;
            if (significant > 8) return std::nullopt;
            value = value << 4 | static_cast<std::uint32_t>(d);
        }
        return static_cast<std::int32_t>(value);
    }
    bool negative = false;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        // Tested after each digit, so the 64-bit value cannot overflow however long the text is.
        // 2^31 itself must pass here because "-2147483648" needs it; without a minus it is refused
        // below.
        if (value > std::int64_t{1} << 31) return std::nullopt;
    }
    if (negative) value = -value;
    if (value > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::string ProfileValueAsRead(std::string_view raw) {
    std::string_view value = Trim(raw);
    // Blanks inside the marks survive, since nothing is trimmed after this: the raw text `" a "`
    // gives a, with a blank on each side.
    if (Quoted(value)) value = value.substr(1, value.size() - 2);
    return std::string(value.substr(0, kMaxProfileValue));
}

std::string ProfileValueToWrite(std::string_view value) {
    std::string text;
    AppendProfileValueToWrite(text, value);
    return text;
}

void AppendProfileValueToWrite(std::string& out, std::string_view value) {
    // Without the marks, a reader would drop those blanks or those quotation marks.
    const auto blank = [](char c) { return std::ranges::find(kBlanks, c) != kBlanks.end(); };
    // The value 'a' is written as "'a'", and reading strips only the outer pair.
    const bool marked =
        (!value.empty() && (blank(value.front()) || blank(value.back()))) || Quoted(value);
    if (marked) out += '"';
    out += value;
    if (marked) out += '"';
}

std::string ReadProfileString(const ProfileReader& reader, std::string_view section,
                              std::string_view key, std::string_view fallback) {
    if (auto value = reader.ReadString(section, key)) return std::move(*value);
    return std::string(fallback);
}

std::int32_t ReadProfileInt(const ProfileReader& reader, std::string_view section,
                            std::string_view key, std::int32_t fallback) {
    const auto value = reader.ReadString(section, key);
    if (!value) return fallback;
    return ParseProfileInt(*value).value_or(fallback);
}

bool ReadProfileBool(const ProfileReader& reader, std::string_view section, std::string_view key,
                     bool fallback) {
    // The fallback travels as 1 or 0, so a missing or unparsable value yields the caller's own
    // fallback.
    return ReadProfileInt(reader, section, key, fallback ? 1 : 0) != 0;
}

bool ProfileNamesEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    }
    return true;
}

}  // namespace trackfold
