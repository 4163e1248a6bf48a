#include "collect/refresh.h"

#include <sys/stat.h>

#include <algorithm>
#include <vector>

#include "base/paths.h"
#include "collect/volumerecords.h"
#include "database/changerecording.h"
#include "database/commandguard.h"
#include "database/offlinerows.h"
#include "database/rowprimitives.h"
#include "formats/id3v1.h"
#include "formats/songtags.h"
#include "formats/tagview.h"
#include "songfiles/memofile.h"

namespace trackfold {

namespace {

// stat follows links, so a link whose target is gone counts as missing; anything else but a
// directory counts as a file.
bool IsExistingFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

// FlagAccess gets the same arguments whether the bit is to be set or cleared, so the comparison is
// needed for the right outcome and is no mere saving.
void SetBit(SongTable& table, int row, RowFlag bit, bool wanted) {
    if (table.HasFlag(row, bit) != wanted) FlagAccess(table, row, bit, true, false, false);
}

// With 2500 rows this is true for 1, 1024, 2048 and 2500.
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

namespace {

// The refresh of the rows `wanted` picks: the rows of volumes mounted elsewhere are moved there
// first, the rows of volumes not mounted are passed over, and the volumes seen are marked so.
// Returns the note on the rows passed over (empty when none was).
template <typename Wanted, typename Progress>
std::string RefreshRowsOnVolumes(Workspace& ws, UserInterface& ui, Wanted wanted,
                                 Progress progress) {
    // A move of the rows to where their disk is mounted now and the flags refreshed there are
    // one change to take back.
    UndoGroup group(ws.undo);
    VolumesNow volumes = VolumesNow::Find(ws);
    RelocateMovedVolumes(ws, volumes);
    OfflineRows offline(volumes);
    FlagsRecording recording(ws);
    std::vector<bool> refreshed(static_cast<std::size_t>(ws.table.LastRow()) + 1);
    int count = 0;
    for (int r = 1; r <= ws.table.LastRow(); ++r) {
        if (!wanted(r)) continue;
        ++count;
        progress(count);
        if (!offline.Skips(ws.table, r)) {
            RefreshRow(ws, r);
            refreshed[static_cast<std::size_t>(r)] = true;
        }
        if (!ReportFileDone(ui, count, std::string(ws.table.Cell(r, kPath)))) break;
    }
    MarkVolumesSeen(ws, volumes, refreshed);
    recording.Record(ws, "refresh of " + RowCountText(count));
    group.Describe("refresh of " + RowCountText(count));
    return offline.Note();
}

}  // namespace

void RefreshAllRows(Workspace& ws, UserInterface& ui) {
    CommandGuard guard(ws);
    if (!guard.Acquired()) return;
    ui.SetStatusLine(4, "Refreshing all");
    const int rows = ws.table.CatalogueRowCount();
    const std::string ofRows = " (" + std::to_string(rows) + ")";
    const std::string offline = RefreshRowsOnVolumes(
        ws, ui, [&](int r) { return r <= rows; },
        [&](int r) {
            if (ShowsProgress(r, rows)) ui.SetStatusLine(5, std::to_string(r) + ofRows);
        });
    ui.RepaintGrid();
    ui.ShowStatus("Done");
    if (!offline.empty()) ui.ShowStatus(offline);
}

void RefreshSelectedRows(Workspace& ws, UserInterface& ui) {
    CommandGuard guard(ws);
    if (!guard.Acquired()) return;
    ui.ShowStatus("Refreshing selected");
    ui.ShowStatus("0");
    int selected = 0;
    for (int r = 1; r <= ws.table.LastRow(); ++r) selected += ws.table.HasFlag(r, kSelected);
    const std::string offline = RefreshRowsOnVolumes(
        ws, ui, [&](int r) { return ws.table.HasFlag(r, kSelected); },
        [&](int count) {
            if (ShowsProgress(count, selected))
                ui.SetStatusLine(5, std::to_string(count) + " refreshed");
        });
    ui.RepaintGrid();
    if (!offline.empty()) ui.ShowStatus(offline);
}

PresenceCount SelectPresentRows(Workspace& ws) {
    const VolumesNow volumes = VolumesNow::Find(ws);
    OfflineRows offline(volumes);
    PresenceCount count;
    const int rows = ws.table.CatalogueRowCount();
    FlagsRecording recording(ws);
    for (int r = 1; r <= ws.table.LastRow(); ++r) {
        const bool known = r <= rows && !offline.Skips(ws.table, r);
        const bool present = known && ws.table.HasFlag(r, kPresent);
        SelectedFlag(ws.table, r, false, true, present);
        count.files += known;
        count.valid += present;
    }
    recording.Record(ws, "select present files");
    count.offlineNote = offline.Note();
    return count;
}

std::string FileExistanceText(const PresenceCount& count) {
    std::string text = "Of " + std::to_string(count.files) + " files, " +
                       std::to_string(count.valid) + " are valid.\rThose files are now selected.";
    if (!count.offlineNote.empty()) text += "\r" + count.offlineNote;
    return text;
}

std::string FileExistanceLines(const PresenceCount& count) {
    std::string text = FileExistanceText(count);
    std::replace(text.begin(), text.end(), '\r', '\n');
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

int RemoveRowsOfMissingFiles(Workspace& ws, UserInterface& ui, bool offlineToo) {
    CommandGuard guard(ws);
    if (!guard.Acquired()) return 0;
    const VolumesNow volumes = VolumesNow::Find(ws);
    OfflineRows offline(volumes);
    // One pass instead of a DeleteRow per row, which would shift the rows below each time; the
    // outcome is the same, down to the one empty row left when nothing is present. The input row
    // stays: it names no file.
    const int rows = ws.table.CatalogueRowCount();
    RowsRecording recording(ws);
    SongTable::TakenRows taken;
    const int removed = ws.table.TakeRowsIf(
        [&](int row) {
            if (row > rows) return false;
            // A file that cannot be reached now is missing to whoever asks for offline rows too.
            if (offline.Skips(ws.table, row)) return offlineToo;
            return (ws.table.Flag(row) & kPresent) == 0;
        },
        taken);
    if (removed > 0) ws.Modified = true;
    ws.cursor.row = 1;
    recording.RecordRemoved(ws, std::move(taken),
                            "removal of " + RowCountText(removed) + " of missing files");
    ui.CursorMoved();
    ui.RepaintGrid();
    if (!offlineToo && !offline.Note().empty()) ui.ShowStatus(offline.Note());
    return removed;
}

}  // namespace trackfold
