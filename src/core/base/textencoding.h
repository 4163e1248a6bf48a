#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace trackfold {

// Cells hold the bytes as they were read. For display: a text that is valid UTF-8 is shown as
// UTF-8; any other text is taken as Windows-1252 and converted byte by byte.
std::string DisplayUtf8(std::string_view bytes);
// The same text appended to `out`, for a writer that builds a large output in one buffer.
void AppendDisplayUtf8(std::string& out, std::string_view bytes);
bool IsValidUtf8(std::string_view bytes);

// Text for a Latin-1 field (ID3v1): UTF-8 text becomes Windows-1252, a character it lacks "?";
// any other text is taken to be Windows-1252 already and kept.
std::string ToWindows1252(std::string_view text);
// Whether ToWindows1252 keeps every character of `text` (none becomes "?").
bool FitsWindows1252(std::string_view text);
// Characters as a person counts them: code points of UTF-8 text, bytes of any other.
std::size_t CharacterCount(std::string_view text);
// The first `count` characters of `text`, never half of one.
std::string CutToCharacters(std::string_view text, std::size_t count);
// Appends the characters of a cell as shown (DisplayUtf8) in the form a search compares, as
// UTF-8: each in its lower case, so that a search ignores case in every script ("ÄBBA" in
// Windows-1252 and "äbba" in UTF-8 fold alike), and the Latin letters (and Greek and Cyrillic
// ones that carry a mark) without their marks, so that "bjork" finds "Björk"; combining marks
// are dropped. ASCII stays ASCII, one byte for one. `out` is reused by the caller, so that
// folding a million cells allocates nothing.
void AppendFoldedForSearch(std::string& out, std::string_view bytes);

// One character of UTF-8 text: its code point and the bytes that spell it.
struct Utf8Character {
    char32_t code;
    std::string_view bytes;
};
// The characters of `text`, which must be valid UTF-8 (as DisplayUtf8 makes it).
std::vector<Utf8Character> Utf8Characters(std::string_view text);

}  // namespace trackfold
