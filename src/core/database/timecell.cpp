#include "database/timecell.h"

namespace trackfold {

std::optional<std::int32_t> TimeCellMilliseconds(std::string_view cell) {
    if (cell.size() != 4) return std::nullopt;
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(cell[i]);
    return static_cast<std::int32_t>(value);
}

std::string MakeTimeCell(std::int32_t milliseconds) {
    auto value = static_cast<std::uint32_t>(milliseconds);
    std::string cell(4, '\0');
    for (int i = 0; i < 4; ++i) cell[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return cell;
}

namespace {
std::string TwoDigits(std::uint64_t n) { return (n < 10 ? "0" : "") + std::to_string(n); }
}  // namespace

std::string TimeText(std::int64_t milliseconds) {
    std::string sign;
    std::uint64_t ms = static_cast<std::uint64_t>(milliseconds);
    if (milliseconds < 0) {
        sign = "-";
        ms = 0 - ms;
    }
    std::uint64_t s = ms / 1000;
    return sign + TwoDigits(s / 3600) + ":" + TwoDigits((s % 3600) / 60) + ":" + TwoDigits(s % 60);
}

}  // namespace trackfold
