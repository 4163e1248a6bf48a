/*
 * Keeps table rows in step with the tags in their files after a tag is written, removed or read
 * again. The commands gather a map from full path to tag texts, and RowsTakeFileTags carries it
 * into every row naming one of those files, selected or not. Each command opens an undo group
 * before it touches files or rows, so that both are taken back in one step.
 */
#include "collect/rowtags.h"

#include "base/paths.h"
#include "collect/addfile.h"
#include "collect/refresh.h"
#include "collect/volumerecords.h"
#include "database/changerecording.h"
#include "database/commandguard.h"
#include "database/offlinerows.h"
#include "database/rowprimitives.h"
#include "database/sorting.h"
#include "database/textsasread.h"
#include "formats/id3v1.h"
#include "formats/songfile.h"
#include "songfiles/filelistcommands.h"
#include "songfiles/savetagscommand.h"
#include "songfiles/songfilestep.h"
#include "songfiles/tageditcommand.h"

namespace trackfold {

namespace {

constexpr Column kTagColumns[] = {kArtist, kSongname, kAlbum, kYear, kMusicStyle, kComment};

// The default stands for kComment, so a column added to kTagColumns needs its own case here or it
// would be filled with the comment.
std::string_view TextOf(const TagFields& texts, int column) {
    switch (column) {
        case kArtist:
            return texts.Artist;
        case kSongname:
            return texts.Songname;
        case kAlbum:
            return texts.Album;
        case kYear:
            return texts.Year;
        case kMusicStyle:
            return texts.Genre;
        default:
            return texts.Comment;
    }
}

}  // namespace

// Each path is read once however often it is listed. A file giving no texts still gets an entry,
// so its rows have their marks refreshed.
FileTags ReadFileTagsNow(const Settings& settings, const std::vector<std::string>& fullPaths) {
    FileTags files;
    for (const std::string& path : fullPaths)
        if (!files.contains(path)) files.emplace(path, ReadRowTexts(settings, path));
    return files;
}

// Counts rows, not cells: if one row gets a new artist and year and another only loses its present
// bit, the result is 2. When nothing differs, the table is neither marked modified nor sorted.
int RowsTakeFileTags(Workspace& ws, UserInterface& ui, const FileTags& files) {
    if (files.empty()) return 0;
    UndoGroup group(ws.undo);
    FlagsRecording flags(ws);
    CellTextsRecording oldTexts(ws);
    int changed = 0;
    bool textsChanged = false;
    for (int row = 1; row <= ws.table.LastRow(); ++row) {
        const std::string_view cell = ws.table.Cell(row, kPath);
        if (cell.empty()) continue;
        // Rows hold full paths; only another spelling needs the full path made.
        auto file = cell.front() == '/' ? files.find(cell) : files.find(RowFullPath(ws, row));
        if (file == files.end()) continue;
        // RefreshRow returns nothing, so the flags before and after are compared to learn whether
        // it changed the row.
        const std::uint8_t flag = ws.table.Flag(row);
        RefreshRow(ws, row);
        bool rowChanged = ws.table.Flag(row) != flag;
        // Without texts the cells keep what they hold; only the marks have been renewed.
        if (const auto& texts = file->second) {
            for (Column column : kTagColumns) {
                const std::string_view text = TextOf(*texts, column);
                if (ws.table.Cell(row, column) == text) continue;
                // The old text must be kept before SetCell overwrites it, or undo would have
                // nothing to restore.
                oldTexts.Keep(ws.table, row, column);
                ws.table.SetCell(row, column, text);
                rowChanged = textsChanged = true;
            }
        }
        changed += rowChanged;
    }
    // Done for every file, even when no row changed, so it has to stand before the early return.
    for (const auto& file : files) ForgetTextsAsRead(ws, file.first);
    if (changed == 0) return 0;
    ws.Modified = true;
    group.Describe("tags taken into " + RowCountText(changed));
    // Both recordings go by row number, so they are recorded before Resort can move the rows.
    flags.Record(ws, "tag and memo marks of " + RowCountText(changed));
    oldTexts.Record(ws, "tag texts of " + RowCountText(changed));
    if (textsChanged) Resort(ws, ui, true);
    LoadCurrentRow(ws, ui);
    ui.RepaintGrid();
    return changed;
}

int RowsFollowTagWrite(Workspace& ws, UserInterface& ui, const std::string& fullPath) {
    return RowsTakeFileTags(ws, ui, ReadFileTagsNow(ws.settings, {fullPath}));
}

// Asks only when the file holds something that is neither what was read for the row nor what the
// row says now. If "Blue" was read and the row edited to "Blues", a file still saying "Blue" is
// written without a question, but one saying "Red" brings it up. A file giving no texts is written
// without asking.
bool MayWriteRowTags(Workspace& ws, UserInterface& ui, int row, const std::string& path) {
    const auto now = ReadRowTexts(ws.settings, path);
    if (!now || SameTagTexts(*now, TextsAsRead(ws, row)) ||
        SameTagTexts(*now, RowTagTexts(ws.table, row)))
        return true;
    return ui.AskYesNo(std::string(ws.table.Cell(row, kPath)) + kTagChangedQuestion);
}

RowFileOutcome SaveTagsOfSelectedRows(Workspace& ws, UserInterface& ui) {
    // The files written and their rows are taken back together.
    UndoGroup undo(ws.undo);
    FileTags written;
    TagWriteHooks hooks;
    hooks.mayWrite = [&](int row, const std::string& path) {
        return MayWriteRowTags(ws, ui, row, path);
    };
    hooks.written = [&](int row, const std::string& path) {
        // The row's own texts are used without reading the file again. If two selected rows name
        // one file, the later write replaces the earlier entry, and both rows end up with the
        // texts written last.
        written.insert_or_assign(path, RowTagTexts(ws.table, row));
    };
    SongFileChanges changes;
    hooks.rewritten = [&](SongFileChange change) { changes.Add(std::move(change)); };
    const RowFileOutcome outcome = WriteTagsOfSelectedRows(ws, ui, hooks).rows;
    RowsTakeFileTags(ws, ui, written);
    changes.Record(ws, "tag write");
    return outcome;
}

namespace {

// A song file whose own tag a tag library writes, telling no pieces.
bool KeepsOwnTag(const std::string& path) {
    return IsSongFile(path) && !IsMpegFileName(path);
}

}  // namespace

TagWriteResult SaveEditedTagAndReread(Workspace& ws, UserInterface& ui, const std::string& path,
                                      const TagFields& texts, std::optional<int> track) {
    // The file and the rows that follow it are taken back together.
    UndoGroup together(ws.undo);
    std::optional<RewriteWatch> watch;
    // The watch has to begin before the write, since it stands in for the undo pieces that only an
    // MPEG write hands back.
    if (KeepsOwnTag(path)) watch.emplace(path);
    TagWriteResult result = SaveEditedTag(path, texts, track, ws.settings);
    // A failed write leaves the rows alone and records no file change.
    if (!result) return result;
    SongFileChanges changes;
    changes.Add(
        watch ? watch->Finish()
              : SongFileChange{.path = path, .back = result->undo, .after = FileStateOf(path)});
    RowsFollowTagWrite(ws, ui, path);
    changes.Record(ws, "tag write");
    return result;
}

std::string RemoveEditedTagAndReread(Workspace& ws, UserInterface& ui, const std::string& path) {
    UndoGroup together(ws.undo);
    std::optional<RewriteWatch> watch;
    if (KeepsOwnTag(path)) watch.emplace(path);
    std::vector<SplicePiece> undo;
    // For an MPEG file, no undo pieces means there is no file change to record. The rows are
    // refreshed either way.
    std::string said = RemoveEditedTag(path, &undo);
    SongFileChanges changes;
    if (watch)
        changes.Add(watch->Finish());
    else if (!undo.empty())
        changes.Add({.path = path, .back = std::move(undo), .after = FileStateOf(path)});
    RowsFollowTagWrite(ws, ui, path);
    changes.Record(ws, "tag removal");
    return said;
}

RowFileOutcome RemoveId3v1TagsOfSelectedRowsAndReread(Workspace& ws, UserInterface& ui) {
    UndoGroup undo(ws.undo);
    std::vector<std::string> changed;
    TagWriteHooks hooks;
    hooks.written = [&](int, const std::string& path) { changed.push_back(path); };
    const RowFileOutcome outcome = RemoveId3v1TagsOfSelectedRows(ws, ui, hooks);
    // The files are read again instead of the cells being cleared, because an MPEG file may still
    // carry an ID3v2 tag whose texts the rows should show.
    RowsTakeFileTags(ws, ui, ReadFileTagsNow(ws.settings, changed));
    return outcome;
}

void RemoveId3v1TagsOfSelectedListFilesAndReread(Workspace& ws, UserInterface& ui,
                                                 const FileListSelection& list) {
    // The rows are the running command's until it ends; it would not have removed anything.
    if (ws.commandRunning) return;
    UndoGroup undo(ws.undo);
    RemoveId3v1TagsOfSelectedListFiles(ws, ui, list);
    RowsTakeFileTags(ws, ui, ReadFileTagsNow(ws.settings, list.SelectedPaths()));
}

RereadOutcome RereadTags(Workspace& ws, UserInterface& ui, RereadRows which) {
    CommandGuard guard(ws);
    if (!guard.Acquired()) return {};
    std::vector<int> rows;
    for (int row = 1; row <= ws.table.LastRow(); ++row)
        if (which == RereadRows::All || ws.table.HasFlag(row, kSelected)) rows.push_back(row);
    // The current row serves only when nothing is selected and the caller allowed it; the input
    // row is not taken.
    if (rows.empty() && which == RereadRows::SelectedOrCurrent && ws.table.IsDataRow(ws.cursor.row))
        rows.push_back(ws.cursor.row);

    UndoGroup group(ws.undo);
    // As a refresh does: rows of a disk mounted elsewhere move there first, and the rows of a
    // disk not mounted keep what they had.
    VolumesNow volumes = VolumesNow::Find(ws);
    // Moving rows changes their paths, so this comes before any path is read from the table.
    RelocateMovedVolumes(ws, volumes);
    OfflineRows offline(volumes);
    RereadOutcome outcome;
    FileTags files;
    {
        BusyCursor busy(ui);
        for (int row : rows) {
            if (ws.table.Cell(row, kPath).empty() || offline.Skips(ws.table, row)) continue;
            // Counts rows, not files: of three chosen rows, two naming the same file and one on an
            // unmounted disk, the count is 2 and one file is read.
            ++outcome.rows;
            std::string path = RowFullPath(ws, row);
            if (!files.contains(path)) {
                auto texts = ReadRowTexts(ws.settings, path);
                files.emplace(path, std::move(texts));
            }
            // Stopping here ends only the reading; the tags gathered so far still go into the rows
            // below.
            if (!ReportFileDone(ui, outcome.rows, path)) break;
        }
        outcome.changed = RowsTakeFileTags(ws, ui, files);
        group.Describe("re-read of tags in " + RowCountText(outcome.changed));
    }
    ui.ShowStatus("Tags re-read: " + std::to_string(outcome.changed) + " of " +
                  std::to_string(outcome.rows) + " rows changed");
    if (!offline.Note().empty()) ui.ShowStatus(offline.Note());
    return outcome;
}

}  // namespace trackfold
