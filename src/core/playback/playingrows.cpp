/*
 * Turns grid rows into path lists for the play queue, and a playing path back into a row and
 * display text. The play functions collect paths and hand them to PlayQueue::Play from the first
 * one. For display, PlayingRowFinder gives the row that NowPlayingTitle reads, with 0 meaning no
 * row.
 */
#include "playback/playingrows.h"

#include <algorithm>

#include "base/paths.h"
#include "base/textencoding.h"
#include "database/rowfilter.h"
#include "database/timecell.h"
#include "database/volumesnow.h"

namespace trackfold {

std::vector<std::string> PathsFromRow(const Workspace& ws, int row) {
    const SongTable& table = ws.table;
    const VolumesNow volumes = VolumesNow::Find(ws);
    std::vector<std::string> paths;
    const int shown = ShownRowCount(ws);
    // The loop counts places in the grid as shown and translates each to its data row, so sorting
    // and filtering are respected. A row of 0 is raised to 1, the first data row.
    for (int place = ShownPlaceOfDataRow(ws, std::max(row, 1)); place < shown; ++place) {
        const int at = DataRowAtShownPlace(ws, place);
        if (!table.Cell(at, kPath).empty()) paths.push_back(volumes.RowPathNow(table, at));
    }
    return paths;
}

// Walks the data rows themselves and does not consult the search filter.
std::vector<std::string> SelectedRowPaths(const Workspace& ws) {
    const SongTable& table = ws.table;
    const VolumesNow volumes = VolumesNow::Find(ws);
    std::vector<std::string> paths;
    for (int row = 1; row < table.RowCount(); ++row)
        if (table.HasFlag(row, kSelected) && !table.Cell(row, kPath).empty())
            paths.push_back(volumes.RowPathNow(table, row));
    return paths;
}

void PlayFromRow(Workspace& ws, UserInterface& ui, PlayQueue& queue, int row) {
    queue.Play(ws.settings, ui, PathsFromRow(ws, row), 0);
}

void PlaySelection(Workspace& ws, UserInterface& ui, PlayQueue& queue) {
    std::vector<std::string> paths = SelectedRowPaths(ws);
    if (paths.empty()) {
        PlayFromRow(ws, ui, queue, ws.cursor.row);
        return;
    }
    queue.Play(ws.settings, ui, std::move(paths), 0);
}

int PlayingRowFinder::RowOf(const SongTable& table, const std::string& path) {
    if (path.empty()) return 0;
    // The remembered row is checked against the table each time, because sorting or deleting can
    // put another song there. If the song moved from row 12 to row 40, cell 12 no longer matches
    // and the search below finds 40.
    if (path == path_ && table.IsDataRow(row_) && table.Cell(row_, kPath) == path) return row_;
    // A song whose row went away is not searched for on every look.
    if (path == path_ && searched_ && row_ == 0) return 0;
    // The path is stored before the search, so a failed one is remembered as well, until another
    // path is asked for.
    path_ = path;
    row_ = 0;
    searched_ = true;
    for (int row = 1; row < table.RowCount(); ++row) {
        if (table.Cell(row, kPath) == path) {
            row_ = row;
            // With duplicate paths the lowest row wins.
            break;
        }
    }
    return row_;
}

std::string NowPlayingTitle(const SongTable& table, int row, const std::string& path) {
    const std::string_view artist = table.IsDataRow(row) ? table.Cell(row, kArtist) : "";
    const std::string_view song = table.IsDataRow(row) ? table.Cell(row, kSongname) : "";
    if (artist.empty() && song.empty()) return DisplayUtf8(FileNamePart(path));
    if (artist.empty()) return DisplayUtf8(song);
    if (song.empty()) return DisplayUtf8(artist);
    return DisplayUtf8(artist) + " \u2013 " + DisplayUtf8(song);
}

std::string PlayingTimeText(std::int64_t positionMs, std::int64_t lengthMs) {
    auto shown = [](std::int64_t ms) {
        // Clamped before the narrowing cast, so a position of -1 shows as zero and a huge length
        // cannot wrap. 65000 and 200000 ms give "1:05 / 3:20".
        return TimeCellDisplayText(
            MakeTimeCell(static_cast<std::int32_t>(std::clamp<std::int64_t>(ms, 0, INT32_MAX))));
    };
    return shown(positionMs) + " / " + shown(lengthMs);
}

}  // namespace trackfold
