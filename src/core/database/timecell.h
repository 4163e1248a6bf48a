#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace trackfold {

// The Time cell holds exactly four bytes, a little-endian signed 32-bit length in milliseconds;
// any other length means "unknown".
std::optional<std::int32_t> TimeCellMilliseconds(std::string_view cell);
std::string MakeTimeCell(std::int32_t milliseconds);

// "HH:MM:SS" of a millisecond sum, each part at least two digits; hours may have more. Negative
// sums (only from hand-made cells) show as "-" followed by the text of their magnitude.
std::string TimeText(std::int64_t milliseconds);

}  // namespace trackfold
