#include "playlists/texttable.h"

#include <algorithm>

#include "base/paths.h"
#include "playlists/exportfile.h"

namespace trackfold {

namespace {

// The columns of fixed width, in their order, with the setting that shows each.
struct FixedColumn {
    bool Settings::*shown;
    int column;
    std::size_t width;
};
constexpr FixedColumn kFixedColumns[] = {
    {&Settings::ExportArtistfield, kArtist, 30}, {&Settings::ExportSongname, kSongname, 30},
    {&Settings::ExportAlbum, kAlbum, 30},        {&Settings::ExportDriveName, kDrive, 8},
    {&Settings::ExportYear, kYear, 5},           {&Settings::ExportStyle, kMusicStyle, 18},
    {&Settings::ExportComment, kComment, 30},
};
constexpr std::size_t kPhysicalDriveWidth = 4;

// Appends the line to `line`, which a whole export reuses from row to row; cell(column) gives the
// row's cells. The fixed columns are laid out in blanks first and each text copied into its
// place: one fill for the line instead of one for each text shorter than its column.
template <typename CellOf>
void AppendTextTableLine(std::string& line, const Settings& s, CellOf cell,
                         std::string_view fullPath) {
    std::size_t width = s.ExportPhysicalDrive ? kPhysicalDriveWidth : 0;
    for (const FixedColumn& c : kFixedColumns)
        if (s.*c.shown) width += c.width;
    auto at = line.size();
    line.append(width, ' ');
    const auto place = [&](std::string_view text, std::size_t columnWidth) {
        text = text.substr(0, columnWidth);
        std::copy(text.begin(), text.end(), line.begin() + static_cast<std::ptrdiff_t>(at));
        at += columnWidth;
    };
    for (const FixedColumn& c : kFixedColumns)
        if (s.*c.shown) place(cell(c.column), c.width);
    if (s.ExportPhysicalDrive) place(DrivePart(fullPath), kPhysicalDriveWidth);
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
        std::string lines;
        std::string scratch;
        for (int r = 1; r <= ws.table.LastRow(); ++r) {
            if (!ExportTakesRow(ws.table, r, which)) continue;
            AppendTextTableLine(
                lines, ws.settings, [&](int c) { return ws.table.Cell(c, r); },
                ExportFullPath(ws, ws.table.Cell(kPath, r), scratch));
            lines += "\r\n";
            WriteWhenLarge(file, lines);
        }
        file.Write(lines);
    }
    if (file.Commit()) return true;
    ui.ShowMessage("Cannot write file " + fileName + ": " + file.Reason(), MessageKind::Error);
    return false;
}

}  // namespace trackfold
