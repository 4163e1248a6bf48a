#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace trackfold {

// The Time cell holds exactly four bytes, a little-endian signed 32-bit length in milliseconds;
// any other length means "unknown". Inline, since a listing or a sum reads a million of them.
inline std::optional<std::int32_t> TimeCellMilliseconds(std::string_view cell) {
    if (cell.size() != 4) return std::nullopt;
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(cell[i]);
    return static_cast<std::int32_t>(value);
}
std::string MakeTimeCell(std::int32_t milliseconds);

// "HH:MM:SS" of a millisecond sum, each part at least two digits; hours may have more. Negative
// sums (only from hand-made cells) show as "-" followed by the text of their magnitude.
std::string TimeText(std::int64_t milliseconds);

// What the grid shows for a Time cell: "m:ss", or "h:mm:ss" from an hour on (seconds cut, not
// rounded). A cell that is not exactly four bytes is unknown to every reader of the table, so it
// shows as empty rather than as stray bytes.
std::string TimeCellDisplayText(std::string_view cell);

// Reads a length typed by the user: "m:ss", "h:mm:ss" (minutes and seconds of two digits below
// 60; the leading part may have any number of digits) or a plain number of milliseconds. Spaces
// around the text are ignored. Empty when the text is none of these or does not fit a Time cell.
std::optional<std::int32_t> ParseTimeText(std::string_view text);

// The cell to store for typed text: an empty (or blank) text empties the cell, a length becomes
// its four-byte form; empty when the text is no length, and the cell should be left as it is.
std::optional<std::string> TimeCellFromText(std::string_view text);

}  // namespace trackfold
