#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace trackfold {

inline constexpr int kGenreCount = 126;
// The genre byte of a tag that names no genre.
inline constexpr std::uint8_t kNoGenre = 255;

// The ID3v1 genre names by number (0-79 and the common extension 80-125). Tag bytes hold these
// numbers, so the order is fixed; a few entries keep the spelling our files always used.
extern const std::array<std::string_view, kGenreCount> GenreTable;

// The genre pick list: every name of GenreTable in alphabetical order (letter case and hyphens
// disregarded), then one empty entry for "no genre".
extern const std::array<std::string_view, kGenreCount + 1> GenrePickList;

// The number of the entry spelled exactly `name` (case and blanks counting), or kNoGenre.
std::uint8_t GenreNumber(std::string_view name);
// The name of genre `number`, or the empty text for 126-255.
std::string GenreName(int number);

}  // namespace trackfold
