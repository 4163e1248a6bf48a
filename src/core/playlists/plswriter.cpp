#include "playlists/plswriter.h"

#include <string_view>

#include "base/paths.h"
#include "playlists/exportfile.h"
#include "settings/profilereader.h"

namespace trackfold {

namespace {

// Appends the entry to `out`, which a whole export reuses from entry to entry.
void AppendPlsEntryLine(std::string& out, int k, std::string_view path) {
    // A line end or a zero byte would end the value early in any reader of the file.
    std::size_t end = 0;
    while (end < path.size() && path[end] != '\r' && path[end] != '\n' && path[end] != '\0') ++end;
    const std::string_view value(path.data(), end);
    out.append("File").append(std::to_string(k)).append("=");
    out.append(ProfileValueToWrite(value)).append("\r\n");
}

}  // namespace

std::string PlsEntryLine(int k, const std::string& path) {
    std::string line;
    AppendPlsEntryLine(line, k, path);
    return line;
}

bool WritePls(Workspace& ws, UserInterface& ui, const std::string& fileName) {
    ui.ShowStatus("Writing ASCII,");
    ui.ShowStatus(FileNamePart(fileName));
    ExportFile file(fileName);
    const auto refused = [&] {
        ui.ShowMessage("Unable to write to " + fileName, MessageKind::Error);
        return false;
    };
    if (!file.Open()) return refused();
    file.Write("[playlist]\r\n");
    const int which = ws.settings.ExportWhichItems;
    int k = 0;
    // The empty row the table ends with is no song, so it makes no entry.
    std::string line;
    for (int r = 1; r < ws.table.LastRow(); ++r) {
        if (!ExportTakesRow(ws.table, r, which)) continue;
        line.clear();
        AppendPlsEntryLine(line, ++k, ws.table.Cell(kPath, r));
        file.Write(line);
    }
    file.Write("NumberOfEntries=" + std::to_string(k) + "\r\n");
    return file.Commit() || refused();
}

}  // namespace trackfold
