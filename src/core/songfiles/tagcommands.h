#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "base/userinterface.h"
#include "database/workspace.h"
#include "songfiles/songfilechange.h"

namespace trackfold {

// What a row command did with the files of its rows.
struct RowFileOutcome {
    // False when the command did not start: another command was running, or the memo text was
    // refused.
    bool ran = false;
    int selected = 0;  // selected rows looked at
    int applied = 0;   // files the action was applied to
    int readOnly = 0;  // selected rows whose files were read-only and left alone
    int failed = 0;    // files the action was applied to but failed on (the user was told)
    // Nothing was selected and the current row's file is read-only.
    bool currentReadOnly = false;

    bool ok() const { return ran && readOnly == 0 && failed == 0 && !currentReadOnly; }
};

// The work done on one writable, existing file of `row`: true when it succeeded, false when it
// failed after telling the user why.
using RowFileAction = std::function<bool(int row, const std::string& path)>;

// Applies `action` to the file of every selected row, or of the current row when no row is
// selected. Missing files are passed over silently; read-only files are left alone and reported
// once at the end ("Error! <n> files were Read Only"), or at once for the current row ("File
// <path> is READ ONLY!", and then no "Done"). The rows themselves never change: their tag and
// memo bits stay as they were until the next refresh. The caller holds the CommandGuard. In a dry
// run (Workspace::dryRun) no action runs: each file it would run on is kept there.
// `skipped`, when given, hears of each missing or read-only file left alone, and why.
using SkippedFile = std::function<void(const std::string& path, std::string_view why)>;
RowFileOutcome RowFileCommand(Workspace& ws, UserInterface& ui, const RowFileAction& action,
                              const SkippedFile& skipped = {});

// What the caller of a tag command decides and learns, file by file.
struct TagWriteHooks {
    // Asked before the row's texts go over the file's tag; false leaves that file alone.
    std::function<bool(int row, const std::string& path)> mayWrite;
    // Told of each file the row's texts were written into.
    std::function<void(int row, const std::string& path)> written;
    // When given, told what each write changed, to be taken back.
    std::function<void(SongFileChange change)> rewritten;
};

// "Remove ID3 (Selected)"; hooks.written is told of each file whose tag was removed.
RowFileOutcome RemoveId3v1TagsOfSelectedRows(Workspace& ws, UserInterface& ui,
                                             const TagWriteHooks& hooks = {});
// "Save memo text (Selected)": writes the memo editor's lines, unless they hold a byte 255.
RowFileOutcome SaveMemoToSelectedRows(Workspace& ws, UserInterface& ui);
// "Remove memo (Selected)".
RowFileOutcome RemoveMemosOfSelectedRows(Workspace& ws, UserInterface& ui);

// "Load memo (Current)": the memo editor gets the current row's memo (or is emptied when its file
// has none; it keeps its text when the file is missing) and is shown.
void LoadMemoOfCurrentRow(Workspace& ws, UserInterface& ui);

}  // namespace trackfold
