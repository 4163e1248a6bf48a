#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace trackfold {

// Cells hold the bytes as they were read. For display: a text that is valid UTF-8 is shown as
// UTF-8; any other text is taken as Windows-1252 and converted byte by byte.
std::string DisplayUtf8(std::string_view bytes);
bool IsValidUtf8(std::string_view bytes);

// At most `width` bytes of UTF-8 text, never cutting a character in two.
std::string FitUtf8(std::string text, std::size_t width);

}  // namespace trackfold
