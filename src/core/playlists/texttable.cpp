#include "playlists/texttable.h"

#include <algorithm>
#include <array>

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
    {&Settings::exportArtist, kArtist, 30},   {&Settings::exportSongname, kSongname, 30},
    {&Settings::exportAlbum, kAlbum, 30},     {&Settings::exportDriveName, kDrive, 8},
    {&Settings::exportYear, kYear, 5},        {&Settings::exportStyle, kMusicStyle, 18},
    {&Settings::exportComment, kComment, 30},
};
constexpr std::size_t kPhysicalDriveWidth = 4;
// Blanks for every fixed column at once, copied rather than filled: a fill of a few hundred bytes
// costs more to start than the copy.
constexpr auto kBlankColumns = [] {
    std::array<char, 30 + 30 + 30 + 8 + 5 + 18 + 30 + kPhysicalDriveWidth> blanks{};
    blanks.fill(' ');
    return blanks;
}();

// Appends the line to `line`, which a whole export reuses from row to row; cell(column) gives the
// row's cells, `drive` the drive part of its full path. The fixed columns are laid out in blanks
// first and each text copied into its place: one copy of blanks for the line instead of one for
// each text shorter than its column.
template <typename CellOf>
void AppendTextTableLine(std::string& line, const Settings& s, CellOf cell,
                         std::string_view drive) {
    std::size_t width = s.exportPhysicalDrive ? kPhysicalDriveWidth : 0;
    for (const FixedColumn& c : kFixedColumns)
        if (s.*c.shown) width += c.width;
    auto at = line.size();
    line.append(kBlankColumns.data(), width);
    const auto place = [&](std::string_view text, std::size_t columnWidth) {
        text = text.substr(0, columnWidth);
        std::copy(text.begin(), text.end(), line.begin() + static_cast<std::ptrdiff_t>(at));
        at += columnWidth;
    };
    for (const FixedColumn& c : kFixedColumns)
        if (s.*c.shown) place(cell(c.column), c.width);
    if (s.exportPhysicalDrive) place(drive, kPhysicalDriveWidth);
    if (s.exportFilePath) line += cell(kPath);
}

// The drive part of a Path cell's full path: only a path relative to the current directory has
// to be made whole for it, since one that begins with "/" has none.
std::string_view FullPathDrive(const Workspace& ws, std::string_view cell, std::string& scratch) {
    if (cell.empty() || cell.front() == '/' || !DrivePart(cell).empty()) return DrivePart(cell);
    return DrivePart(ExportFullPath(ws, cell, scratch));
}

}  // namespace

std::string TextTableLine(const Settings& s, const SongRow& row, const std::string& fullPath) {
    std::string line;
    AppendTextTableLine(
        line, s, [&](int c) -> std::string_view { return row.cells[c]; }, DrivePart(fullPath));
    return line;
}

bool WriteTextTable(Workspace& ws, UserInterface& ui, const std::string& fileName,
                    bool mountedOnly) {
    ui.ShowStatus("Writing ASCII,");
    ui.ShowStatus(FileNamePart(fileName));
    ExportFile file(fileName);
    if (!file.Open()) {
        ui.ShowMessage("Cannot create file " + fileName, MessageKind::Error);
        return false;
    }
    {
        BusyCursor busy(ui);
        const ExportedRows rows(ws, mountedOnly);
        std::string lines;
        std::string scratch;
        std::string moved;
        for (int r = 1; r <= ws.table.CatalogueRowCount(); ++r) {
            if (!rows.Takes(r)) continue;
            const std::string_view path = rows.PathOf(r, moved);
            AppendTextTableLine(
                lines, ws.settings,
                [&](int c) { return c == kPath ? path : ws.table.Cell(r, static_cast<Column>(c)); },
                FullPathDrive(ws, path, scratch));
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
