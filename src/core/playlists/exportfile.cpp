#include "playlists/exportfile.h"

#include <cctype>

#include "base/paths.h"

namespace trackfold {

bool ExportTakesRow(const SongTable& table, int row, int which) {
    switch (which) {
        case 1:
            return true;
        case 2:
            return table.HasFlag(row, kSelected);
        case 3:
            return !table.HasFlag(row, kSelected);
        default:
            return false;
    }
}

std::string DrivePart(std::string_view path) {
    if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0])))
        return std::string(path.substr(0, 2));
    return {};
}

namespace {

// True for a path AbsolutePath would give back unchanged; most cells are such paths, and
// normalising a million of them would cost more than the rest of an export.
bool IsNormalAbsolute(std::string_view path) {
    if (path.empty() || path[0] != '/') return false;
    if (path.size() > 1 && path.back() == '/') return false;
    std::size_t start = 1;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view name = path.substr(start, end - start);
        if (path.size() > 1 && (name.empty() || name == "." || name == "..")) return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

std::string ExportFullPath(const Workspace& ws, std::string_view cell) {
    if (cell.empty() || !DrivePart(cell).empty() || IsNormalAbsolute(cell))
        return std::string(cell);
    return AbsolutePath(ws.currentDirectory, std::string(cell));
}

}  // namespace trackfold
