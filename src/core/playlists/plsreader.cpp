#include "playlists/plsreader.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "app/paths.h"
#include "settings/inifile.h"

namespace trackfold {

namespace {

constexpr std::string_view kSection = "playlist";
constexpr std::string_view kBlanks = " \t\r\n\v\f";

std::string_view Trim(std::string_view s) {
    const std::size_t first = s.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

// The k of a key name spelt "File" + k (any letter case, k in decimal without leading zeros).
std::optional<std::uint32_t> FileKeyNumber(std::string_view name) {
    if (name.size() <= 4 || name.size() > 14 || !ProfileNamesEqual(name.substr(0, 4), "File"))
        return std::nullopt;
    const std::string_view digits = name.substr(4);
    if (digits[0] == '0') return std::nullopt;
    std::uint64_t k = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        k = k * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (k > UINT32_MAX) return std::nullopt;
    return static_cast<std::uint32_t>(k);
}

// The numbers k ≤ count for which a line of the text could be the key "File" + k, ascending. A
// declared count is no promise of that many keys, and asking the reader for each of two billion
// missing ones would never end; this coarse look at the lines finds every key the reader could
// answer for (and maybe more, which the reader then turns down).
std::vector<std::uint32_t> CandidateEntries(std::string_view text, std::int32_t count) {
    std::vector<std::uint32_t> found;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t lf = text.find('\n', pos);
        const std::size_t end = lf == std::string_view::npos ? text.size() : lf;
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        if (const std::size_t eq = line.find('='); eq != std::string_view::npos) {
            std::string_view name = Trim(line.substr(0, eq));
            // A byte-order mark may stand in front of the first line.
            if (name.starts_with("\xEF\xBB\xBF")) name = Trim(name.substr(3));
            const auto k = FileKeyNumber(name);
            if (k && *k >= 1 && static_cast<std::int64_t>(*k) <= count) found.push_back(*k);
        }
    }
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

}  // namespace

void ParsePls(std::string_view bytes, const PlaylistEntryAction& entry) {
    const ProfileText reader{std::string(bytes)};
    const std::int32_t count = ReadProfileInt(reader, kSection, "NumberOfEntries", 0);
    if (count < 1) return;
    for (std::uint32_t k : CandidateEntries(reader.Text(), count)) {
        const auto value = reader.ReadString(kSection, "File" + std::to_string(k));
        if (value) entry(*value);
    }
}

void ReadPls(Workspace& ws, const std::string& fileName, const PlaylistEntryAction& entry) {
    const std::string path = AbsolutePath(ws, fileName);
    ContainerRead reading(ws, path);
    if (!reading.Entered()) return;
    const auto bytes = ReadContainerBytes(path, kMaxPlsFileSize);
    if (bytes) ParsePls(*bytes, entry);
}

}  // namespace trackfold
