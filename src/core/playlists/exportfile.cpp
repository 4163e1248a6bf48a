#include "playlists/exportfile.h"

#include "base/paths.h"
#include "base/textencoding.h"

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

std::string PlaylistSkipNote(std::string_view path) {
    std::string shown;
    for (char c : path) {
        if (c == '\r')
            shown += "\\r";
        else if (c == '\n')
            shown += "\\n";
        else if (c == '\0')
            shown += "\\0";
        else
            shown += c;
    }
    const bool zero = path.find('\0') != std::string_view::npos;
    return "Skipped " + DisplayUtf8(shown) + ": a playlist cannot hold " +
           (zero ? "a zero byte" : "a line break");
}

namespace {

// True for a path AbsolutePath would give back unchanged; most cells are such paths, and
// normalising a million of them would cost more than the rest of an export.
bool IsNormalAbsolute(std::string_view path) {
    if (path.empty() || path[0] != '/') return false;
    if (path.size() > 1 && path.back() == '/') return false;
    // Only a name that is empty or begins with a dot can be one to normalise; one look at every
    // pair of bytes, without early exit, rules those out for nearly every path.
    unsigned doubtful = 0;
    for (std::size_t i = 1; i < path.size(); ++i)
        doubtful |=
            unsigned{path[i - 1] == '/'} & (unsigned{path[i] == '/'} | unsigned{path[i] == '.'});
    if (doubtful == 0) return true;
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

std::string_view ExportFullPath(const Workspace& ws, std::string_view cell, std::string& scratch) {
    if (cell.empty() || !DrivePart(cell).empty() || IsNormalAbsolute(cell)) return cell;
    scratch = AbsolutePath(ws.currentDirectory, std::string(cell));
    return scratch;
}

}  // namespace trackfold
