#include "playlists/texttable.h"

#include "base/paths.h"
#include "playlists/exportfile.h"

namespace trackfold {

namespace {

void AppendFixed(std::string& line, const std::string& text, std::size_t width) {
    line.append(text, 0, width);
    if (text.size() < width) line.append(width - text.size(), ' ');
}

// Appends the line to `line`, which a whole export reuses from row to row.
void AppendTextTableLine(std::string& line, const Settings& s, const SongRow& row,
                         const std::string& fullPath) {
    if (s.ExportArtistfield) AppendFixed(line, row.cells[kArtist], 30);
    if (s.ExportSongname) AppendFixed(line, row.cells[kSongname], 30);
    if (s.ExportAlbum) AppendFixed(line, row.cells[kAlbum], 30);
    if (s.ExportDriveName) AppendFixed(line, row.cells[kDrive], 8);
    if (s.ExportYear) AppendFixed(line, row.cells[kYear], 5);
    if (s.ExportStyle) AppendFixed(line, row.cells[kMusicStyle], 18);
    if (s.ExportComment) AppendFixed(line, row.cells[kComment], 30);
    if (s.ExportPhysicalDrive) AppendFixed(line, DrivePart(fullPath), 4);
    if (s.ExportFilePath) line += row.cells[kPath];
}

}  // namespace

std::string TextTableLine(const Settings& s, const SongRow& row, const std::string& fullPath) {
    std::string line;
    AppendTextTableLine(line, s, row, fullPath);
    return line;
}

bool WriteTextTable(Workspace& ws, UserInterface& ui, const std::string& fileName) {
    ui.ShowStatus("Writing ASCII,");
    ui.ShowStatus(FileNamePart(fileName));
    ExportFile file(fileName);
    if (!file.Open()) {
        ui.ShowMessage("Cannot create file " + fileName, MessageKind::Error);
        return false;
    }
    {
        BusyCursor busy(ui);
        const int which = ws.settings.ExportWhichItems;
        std::string line;
        for (int r = 1; r <= ws.table.LastRow(); ++r) {
            if (!ExportTakesRow(ws.table, r, which)) continue;
            const SongRow& row = ws.table.Row(r);
            line.clear();
            AppendTextTableLine(line, ws.settings, row, ExportFullPath(ws, row.cells[kPath]));
            line += "\r\n";
            file.Write(line);
        }
    }
    if (file.Commit()) return true;
    ui.ShowMessage("Cannot write file " + fileName + ": " + file.Reason(), MessageKind::Error);
    return false;
}

}  // namespace trackfold
