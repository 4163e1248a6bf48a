#include "playlists/plswriter.h"

#include <charconv>
#include <string_view>

#include "base/paths.h"
#include "playlists/exportfile.h"
#include "settings/profilereader.h"

namespace trackfold {

namespace {

// Appends the entry to `out`, which a whole export reuses from entry to entry.
void AppendPlsEntryLine(std::string& out, int k, std::string_view path) {
    // A line end or a zero byte would end the value early in any reader of the file. Looked for
    // without early exit, many bytes at a time, since nearly no path holds one (a sum, since the
    // compiler makes a bit test of the same "or" that it cannot do many bytes at a time).
    unsigned char ends = 0;
    for (char c : path)
        ends |= static_cast<unsigned char>((c == '\r') + (c == '\n') + (c == '\0'));
    if (ends != 0) path = path.substr(0, path.find_first_of(std::string_view("\r\n\0", 3)));
    char key[24] = "File";
    char* const keyEnd = std::to_chars(key + 4, key + sizeof key - 1, k).ptr;
    *keyEnd = '=';
    out.append(key, keyEnd + 1);
    AppendProfileValueToWrite(out, path);
    out.append("\r\n");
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
    std::string lines;
    for (int r = 1; r < ws.table.LastRow(); ++r) {
        if (!ExportTakesRow(ws.table, r, which)) continue;
        AppendPlsEntryLine(lines, ++k, ws.table.Cell(kPath, r));
        WriteWhenLarge(file, lines);
    }
    file.Write(lines);
    file.Write("NumberOfEntries=" + std::to_string(k) + "\r\n");
    return file.Commit() || refused();
}

}  // namespace trackfold
