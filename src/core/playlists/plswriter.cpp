#include "playlists/plswriter.h"

#include <algorithm>
#include <string_view>

#include "base/paths.h"
#include "playlists/exportfile.h"
#include "settings/profilereader.h"

namespace trackfold {

std::string PlsEntryLine(int k, const std::string& path) {
    const std::string_view value(
        path.data(), std::min(path.find_first_of(std::string_view("\r\n\0", 3)), path.size()));
    return "File" + std::to_string(k) + "=" + ProfileValueToWrite(value) + "\r\n";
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
    for (int r = 1; r < ws.table.LastRow(); ++r)
        if (ExportTakesRow(ws.table, r, which))
            file.Write(PlsEntryLine(++k, ws.table.Cell(kPath, r)));
    file.Write("NumberOfEntries=" + std::to_string(k) + "\r\n");
    return file.Commit() || refused();
}

}  // namespace trackfold
