#include "playlists/texttable.h"

#include "base/paths.h"
#include "playlists/exportfile.h"

namespace trackfold {

namespace {

void AppendFixed(std::string& line, std::string_view text, std::size_t width) {
    line.append(text.substr(0, width));
    if (text.size() < width) line.append(width - text.size(), ' ');
}

// Appends the line to `line`, which a whole export reuses from row to row; cell(column) gives the
// row's cells.
template <typename CellOf>
void AppendTextTableLine(std::string& line, const Settings& s, CellOf cell,
                         const std::string& fullPath) {
    if (s.ExportArtistfield) AppendFixed(line, cell(kArtist), 30);
    if (s.ExportSongname) AppendFixed(line, cell(kSongname), 30);
    if (s.ExportAlbum) AppendFixed(line, cell(kAlbum), 30);
    if (s.ExportDriveName) AppendFixed(line, cell(kDrive), 8);
    if (s.ExportYear) AppendFixed(line, cell(kYear), 5);
    if (s.ExportStyle) AppendFixed(line, cell(kMusicStyle), 18);
    if (s.ExportComment) AppendFixed(line, cell(kComment), 30);
    if (s.ExportPhysicalDrive) AppendFixed(line, DrivePart(fullPath), 4);
    if (s.ExportFilePath) line += cell(kPath);
}

}  // namespace

std::string TextTableLine(const Settings& s, const SongRow& row, const std::string& fullPath) {
    std::string line;
    AppendTextTableLine(
        line, s, [&](int c) -> std::string_view { return row.cells[c]; }, fullPath);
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
            line.clear();
            AppendTextTableLine(
                line, ws.settings, [&](int c) { return ws.table.Cell(c, r); },
                ExportFullPath(ws, ws.table.Cell(kPath, r)));
            line += "\r\n";
            file.Write(line);
        }
    }
    if (file.Commit()) return true;
    ui.ShowMessage("Cannot write file " + fileName + ": " + file.Reason(), MessageKind::Error);
    return false;
}

}  // namespace trackfold
