#include "playlists/plsreader.h"

#include <algorithm>
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "base/paths.h"
#include "settings/inifile.h"

namespace trackfold {

namespace {

constexpr std::string_view kSection = "playlist";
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

}  // namespace

void ParsePls(std::string_view bytes, const PlaylistEntryAction& entry) {
    // One pass over the section rather than one look-up per entry: a declared count is no promise
    // of that many keys, and a large playlist would otherwise be scanned once per song.
    const auto keys = ReadProfileSection(bytes, kSection);
    std::int32_t count = 0;
    for (const auto& [name, value] : keys) {
        if (ProfileNamesEqual(name, "NumberOfEntries")) {
            count = ParseProfileInt(value).value_or(0);
            break;
        }
    }
    if (count < 1) return;
    // "File" + k as the reader would be asked for it; of two spellings of one key the first
    // counts.
    std::vector<std::pair<std::uint32_t, const std::string*>> files;
    std::unordered_set<std::uint32_t> seen;
    for (const auto& [name, value] : keys) {
        const auto k = FileKeyNumber(name);
        if (k && *k >= 1 && static_cast<std::int64_t>(*k) <= count && seen.insert(*k).second)
            files.emplace_back(*k, &value);
    }
    std::sort(files.begin(), files.end());
    for (const auto& [k, value] : files) entry(*value);
}

void ReadPls(Workspace& ws, const std::string& fileName, const PlaylistEntryAction& entry) {
    const std::string path = AbsolutePath(ws.currentDirectory, fileName);
    ContainerRead reading(ws, path);
    if (!reading.Entered()) return;
    const auto bytes = ReadContainerBytes(path, kMaxPlsFileSize);
    if (bytes) ParsePls(*bytes, entry);
}

}  // namespace trackfold
