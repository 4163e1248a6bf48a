#include "collect/refresh.h"

#include <sys/stat.h>

#include "base/paths.h"
#include "database/changerecording.h"
#include "database/commandguard.h"
#include "database/rowprimitives.h"
#include "formats/id3v1.h"
#include "formats/songtags.h"
#include "formats/tagview.h"
#include "songfiles/memofile.h"

namespace trackfold {

namespace {

bool IsExistingFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

void SetBit(SongTable& table, int row, RowFlag bit, bool wanted) {
    if (table.HasFlag(row, bit) != wanted) FlagAccess(table, row, bit, true, false, false);
}

bool ShowsProgress(int done, int total) {
    return done == 1 || done % kRefreshProgressInterval == 0 || done == total;
}

}  // namespace

void RefreshRow(Workspace& ws, int row) {
    if (!ws.table.IsDataRow(row)) return;
    const std::string cell(ws.table.Cell(row, kPath));
    if (cell.empty()) return;
    const std::string path = AbsolutePath(ws.currentDirectory, cell);
    if (!IsExistingFile(path)) {
        SetBit(ws.table, row, kPresent, false);
        return;
    }
    SetBit(ws.table, row, kPresent, true);
    SetBit(ws.table, row, kHasMemo, DetectMemo(path));
    // The tag bit stands for the format's own tag (ID3v1 or ID3v2 in an MPEG file); only MPEG
    // files carry a memo.
    SetBit(ws.table, row, kHasTag, IsMpegFileName(path) ? DetectTags(path) : DetectSongTag(path));
}

void RefreshAllRows(Workspace& ws, UserInterface& ui) {
    CommandGuard guard(ws);
    if (!guard.Acquired()) return;
    ui.SetStatusLine(4, "Refreshing all");
    const int rows = ws.table.CatalogueRowCount();
    const std::string ofRows = " (" + std::to_string(rows) + ")";
    FlagsRecording recording(ws);
    for (int r = 1; r <= rows; ++r) {
        if (ShowsProgress(r, rows)) ui.SetStatusLine(5, std::to_string(r) + ofRows);
        RefreshRow(ws, r);
        if (!ReportFileDone(ui, r, std::string(ws.table.Cell(r, kPath)))) break;
    }
    recording.Record(ws, "refresh of " + RowCountText(rows));
    ui.RepaintGrid();
    ui.ShowStatus("Done");
}

void RefreshSelectedRows(Workspace& ws, UserInterface& ui) {
    CommandGuard guard(ws);
    if (!guard.Acquired()) return;
    ui.ShowStatus("Refreshing selected");
    ui.ShowStatus("0");
    int selected = 0;
    for (int r = 1; r <= ws.table.LastRow(); ++r) selected += ws.table.HasFlag(r, kSelected);
    int count = 0;
    FlagsRecording recording(ws);
    for (int r = 1; r <= ws.table.LastRow(); ++r) {
        if (!ws.table.HasFlag(r, kSelected)) continue;
        RefreshRow(ws, r);
        ++count;
        if (ShowsProgress(count, selected))
            ui.SetStatusLine(5, std::to_string(count) + " refreshed");
        if (!ReportFileDone(ui, count, std::string(ws.table.Cell(r, kPath)))) break;
    }
    recording.Record(ws, "refresh of " + RowCountText(count));
    ui.RepaintGrid();
}

PresenceCount SelectPresentRows(Workspace& ws) {
    PresenceCount count;
    count.files = ws.table.CatalogueRowCount();
    FlagsRecording recording(ws);
    for (int r = 1; r <= ws.table.LastRow(); ++r) {
        const bool present = r <= count.files && ws.table.HasFlag(r, kPresent);
        SelectedFlag(ws.table, r, false, true, present);
        count.valid += present;
    }
    recording.Record(ws, "select present files");
    return count;
}

std::string FileExistanceText(PresenceCount count) {
    return "Of " + std::to_string(count.files) + " files, " + std::to_string(count.valid) +
           " are valid.\rThose files are now selected.";
}

std::string FileExistanceLines(PresenceCount count) {
    std::string text = FileExistanceText(count);
    text[text.find('\r')] = '\n';
    return text;
}

PresenceCount SelectPresentFiles(Workspace& ws, UserInterface& ui) {
    CommandGuard guard(ws);
    if (!guard.Acquired()) return {};
    PresenceCount count;
    {
        BusyCursor busy(ui);
        count = SelectPresentRows(ws);
    }
    ui.ShowMessage(FileExistanceText(count));
    ui.RepaintGrid();
    return count;
}

int RemoveRowsOfMissingFiles(Workspace& ws, UserInterface& ui) {
    CommandGuard guard(ws);
    if (!guard.Acquired()) return 0;
    // One pass instead of a DeleteRow per row, which would shift the rows below each time; the
    // outcome is the same, down to the one empty row left when nothing is present. The input row
    // stays: it names no file.
    const int rows = ws.table.CatalogueRowCount();
    RowsRecording recording(ws);
    SongTable::TakenRows taken;
    const int removed = ws.table.TakeRowsIf(
        [&](int row) { return row <= rows && (ws.table.Flag(row) & kPresent) == 0; }, taken);
    if (removed > 0) ws.Modified = true;
    ws.cursor.row = 1;
    recording.RecordRemoved(ws, std::move(taken),
                            "removal of " + RowCountText(removed) + " of missing files");
    ui.CursorMoved();
    ui.RepaintGrid();
    return removed;
}

}  // namespace trackfold
