/*
 * Runs tag and memo changes over the files of the selected rows, or of the cursor's row when none
 * is selected. RowFileCommand does the walk and the counting; the commands that change files hand
 * it a lambda that handles one file and returns whether that worked. The walk takes no
 * CommandGuard, so a command must hold one first, through Guarded or on its own. The memo changes
 * are gathered during the walk and recorded after it as one undo step.
 */
#include "songfiles/tagcommands.h"

#include <sys/stat.h>

#include <optional>

#include "base/fileattributes.h"
#include "base/paths.h"
#include "database/commandguard.h"
#include "database/rowprimitives.h"
#include "database/textsasread.h"
#include "database/volumesnow.h"
#include "formats/id3v1.h"
#include "songfiles/memofile.h"
#include "songfiles/memoundo.h"

namespace trackfold {

namespace {

// stat follows symbolic links, so a link to a regular file counts; a directory, a FIFO or a failed
// stat does not.
bool IsExistingFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Tells the user why a memo operation failed; a full disk was told already.
bool MemoSucceeded(UserInterface& ui, const MemoResult& result, const std::string& path) {
    if (result) return true;
    const std::string message = MemoFailureMessage(result.failure(), path);
    if (!message.empty())
        ui.ShowMessage(message, result.failure().code == FailureCode::WriteFailed
                                    ? MessageKind::Error
                                    : MessageKind::Information);
    return false;
}

// When the guard is not acquired, the default outcome goes back with `ran` false. Otherwise the
// guard is held until the walk has returned.
RowFileOutcome Guarded(Workspace& ws, UserInterface& ui, const RowFileAction& action) {
    CommandGuard guard(ws);
    if (!guard.Acquired()) return {};
    return RowFileCommand(ws, ui, action);
}

}  // namespace

RowFileOutcome RowFileCommand(Workspace& ws, UserInterface& ui, const RowFileAction& action,
                              const SkippedFile& skipped) {
    auto skip = [&](const std::string& path, std::string_view why) {
        if (skipped) skipped(path, why);
    };
    RowFileOutcome outcome;
    outcome.ran = true;
    auto apply = [&](int row, const std::string& path) {
        // A dry run comes here only after the missing and read-only checks, so its list holds just
        // the files a real run would try, and they count as applied.
        if (ws.dryRun.active) {
            ws.dryRun.writes.push_back(path);
            ++outcome.applied;
            return;
        }
        if (action(row, path))
            ++outcome.applied;
        else
            ++outcome.failed;
    };
    {
        // Optional so that the read-only branch below can end the busy cursor before its message;
        // the block ends it before the closing messages.
        std::optional<BusyCursor> busy(std::in_place, ui);
        const VolumesNow volumes = VolumesNow::Find(ws);
        for (int row = 1; row < ws.table.RowCount(); ++row) {
            if (!ws.table.HasFlag(row, kSelected)) continue;
            // Counted before the file is checked: one selected row whose file is missing gives
            // selected 1 and applied 0, and the current row is then not used in its place.
            ++outcome.selected;
            const std::string path =
                AbsolutePath(ws.currentDirectory, volumes.RowPathNow(ws.table, row));
            if (!IsExistingFile(path)) {
                skip(path, "no such file");
                continue;
            }
            if (IsReadOnlyFile(path)) {
                ++outcome.readOnly;
                skip(path, "the file is read-only");
            } else {
                apply(row, path);
            }
            // A false return ends the walk with the counts so far; rows further down are not
            // looked at. Missing files never get here.
            if (!ReportFileDone(ui, outcome.selected, path)) break;
        }
        const int current = ws.cursor.row;
        if (outcome.selected == 0 && ws.table.IsDataRow(current)) {
            const std::string cell(ws.table.Cell(current, kPath));
            const std::string path =
                AbsolutePath(ws.currentDirectory, volumes.RowPathNow(ws.table, current));
            if (!IsExistingFile(path)) {
                skip(path, "no such file");
            } else {
                if (IsReadOnlyFile(path)) {
                    busy.reset();
                    ui.ShowMessage("File " + cell + " is READ ONLY!");
                    outcome.currentReadOnly = true;
                    return outcome;
                }
                apply(current, path);
            }
        }
    }
    if (outcome.readOnly > 0)
        ui.ShowMessage("Error! " + std::to_string(outcome.readOnly) + " files were Read Only");
    ui.ShowStatus("Done");
    return outcome;
}

RowFileOutcome RemoveId3v1TagsOfSelectedRows(Workspace& ws, UserInterface& ui,
                                             const TagWriteHooks& hooks) {
    return Guarded(ws, ui, [&hooks](int row, const std::string& path) {
        RemoveId3v1Tag(path);
        if (hooks.written) hooks.written(row, path);
        return true;
    });
}

RowFileOutcome SaveMemoToSelectedRows(Workspace& ws, UserInterface& ui) {
    CommandGuard guard(ws);
    // The guard is tested first, so the memo text is validated only while this command holds it.
    // That is why Guarded is not used here.
    if (!guard.Acquired() || !ValidateMemoText(ws, ui)) return {};
    SongFileChanges changes;
    const RowFileOutcome outcome = RowFileCommand(ws, ui, [&](int, const std::string& path) {
        // A failed file is counted and the walk goes on, so the step recorded below can cover only
        // some of the files.
        return MemoSucceeded(ui, WriteMemoKeepingOld(ws, ui, path, changes), path);
    });
    changes.Record(ws, "memo write");
    return outcome;
}

RowFileOutcome RemoveMemosOfSelectedRows(Workspace& ws, UserInterface& ui) {
    SongFileChanges changes;
    const RowFileOutcome outcome = Guarded(ws, ui, [&](int, const std::string& path) {
        return MemoSucceeded(ui, RemoveMemoKeepingOld(ws, ui, path, changes), path);
    });
    changes.Record(ws, "memo removal");
    return outcome;
}

void LoadMemoOfCurrentRow(Workspace& ws, UserInterface& ui) {
    CommandGuard guard(ws);
    if (!guard.Acquired()) return;
    // With the cursor off the data rows the editor is still shown, with the text it had.
    if (ws.table.IsDataRow(ws.cursor.row)) {
        const std::string path = AbsolutePath(ws.currentDirectory, RowPathNow(ws, ws.cursor.row));
        if (IsExistingFile(path)) {
            if (DetectMemo(path))
                LoadMemo(ws, path);
            else
                ws.memoText.clear();
        }
    }
    ui.ShowMemoEditor();
    ui.ShowStatus("Done");
}

}  // namespace trackfold
