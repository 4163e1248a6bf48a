#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace trackfold {

// Where settings are read from: the settings file, or the file with a few values laid over it.
// Section and key names are compared without regard to ASCII letter case; a section name is
// taken exactly as written between its brackets, so " Edit" and "Edit" are two sections.
class ProfileReader {
  public:
    virtual ~ProfileReader();
    // The value as the file holds it (see ProfileValueAsRead), or nothing when the section or the
    // key is missing. An empty value is a value.
    virtual std::optional<std::string> ReadString(std::string_view section,
                                                  std::string_view key) const = 0;
};

// Longer values are cut to this many bytes when read.
inline constexpr std::size_t kMaxProfileValue = 1023;

// A value's text after "=" as a reader sees it: blanks at both ends dropped, then one pair of
// matching quotation marks (" or ') around it removed, then cut to kMaxProfileValue bytes.
std::string ProfileValueAsRead(std::string_view raw);
// The text to write after "=" so that ProfileValueAsRead gives `value` back (short of the cut):
// the value itself, or the value in double quotation marks when it has blanks at either end or
// is itself enclosed in matching quotation marks.
std::string ProfileValueToWrite(std::string_view value);
// The same text appended to `out`, for a writer of many values.
void AppendProfileValueToWrite(std::string& out, std::string_view value);

// An integer as the settings file spells it: decimal with an optional sign ("-1", "+7"), or, when
// the text is longer than two characters and begins with "0x" or "0X", one to eight hexadecimal
// digits taken as a 32-bit pattern ("0xFFFFFFFF" is -1). Nothing else parses: no blanks (values
// arrive trimmed), no trailing characters, no sign after "0x", nothing outside 32 bits.
std::optional<std::int32_t> ParseProfileInt(std::string_view text);

std::string ReadProfileString(const ProfileReader& reader, std::string_view section,
                              std::string_view key, std::string_view fallback);
// A missing key and a text that does not parse both give `fallback`.
std::int32_t ReadProfileInt(const ProfileReader& reader, std::string_view section,
                            std::string_view key, std::int32_t fallback);
// Read as an integer; true when it is not 0.
bool ReadProfileBool(const ProfileReader& reader, std::string_view section, std::string_view key,
                     bool fallback);

// ASCII-only case-insensitive equality, the way section and key names are matched.
bool ProfileNamesEqual(std::string_view a, std::string_view b);

}  // namespace trackfold
