/*
 * Answers a settings lookup from values held in memory first, and asks the reader below only when
 * none matches. Set and ReadString both build their map key through Folded, so a value is found
 * whatever ASCII letter case either call used.
 */
#include "settings/profileoverlay.h"

namespace trackfold {

namespace {

constexpr std::string_view kBlanks = " \t\r\n\v\f";

std::string_view Trim(std::string_view s) {
    const std::size_t first = s.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

std::string AsciiLowered(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

}  // namespace

std::pair<std::string, std::string> ProfileOverlay::Folded(std::string_view section,
                                                           std::string_view key) {
    return {AsciiLowered(section), AsciiLowered(key)};
}

void ProfileOverlay::Set(std::string_view section, std::string_view key, std::string_view value) {
    // Key names and values are taken as the file's are; the section is taken as it is.
    values_[Folded(section, Trim(key))] = ProfileValueAsRead(value);
}

std::optional<std::string> ProfileOverlay::ReadString(std::string_view section,
                                                      std::string_view key) const {
    // An empty value that was set is still an answer, so it hides the one below instead of falling
    // through to it.
    if (const auto it = values_.find(Folded(section, key)); it != values_.end()) return it->second;
    return below_.ReadString(section, key);
}

}  // namespace trackfold
