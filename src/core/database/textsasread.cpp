#include "database/textsasread.h"

#include "base/paths.h"

namespace trackfold {

namespace {

// An edit of a whole column of a huge selection keeps the first so many: enough for any edit by
// hand, and bounded in memory. Rows beyond them are judged by their cells.
constexpr std::size_t kMostKeptRows = 100000;

}  // namespace

bool SameTagTexts(const TagFields& a, const TagFields& b) {
    return a.Songname == b.Songname && a.Artist == b.Artist && a.Album == b.Album &&
           a.Comment == b.Comment && a.Year == b.Year && a.Genre == b.Genre;
}

TagFields RowTagTexts(const SongTable& table, int row) {
    auto cell = [&](Column column) { return std::string(table.Cell(row, column)); };
    return {cell(kSongname), cell(kArtist), cell(kAlbum),
            cell(kComment),  cell(kYear),   cell(kMusicStyle)};
}

std::string RowFullPath(const Workspace& ws, int row) {
    return AbsolutePath(ws.currentDirectory, std::string(ws.table.Cell(row, kPath)));
}

void KeepTextsBeforeEdit(Workspace& ws, int row, int column) {
    const bool tagColumn = column >= 0 && column < kFieldCount && column != kDrive;
    if (!tagColumn || !ws.table.IsDataRow(row) || ws.table.Cell(row, kPath).empty() ||
        ws.textsAsRead.size() >= kMostKeptRows)
        return;
    ws.textsAsRead.try_emplace(RowFullPath(ws, row), RowTagTexts(ws.table, row));
}

TagFields TextsAsRead(const Workspace& ws, int row) {
    if (!ws.textsAsRead.empty()) {
        const auto kept = ws.textsAsRead.find(RowFullPath(ws, row));
        if (kept != ws.textsAsRead.end()) return kept->second;
    }
    return RowTagTexts(ws.table, row);
}

void ForgetTextsAsRead(Workspace& ws, const std::string& fullPath) {
    ws.textsAsRead.erase(fullPath);
}

}  // namespace trackfold
