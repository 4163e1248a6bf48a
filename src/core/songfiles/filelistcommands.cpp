/*
 * Runs tag and memo commands on the files of a list, keeping the editor's text and tag fields in
 * the workspace. Each command first takes a CommandGuard and gives up, changing nothing, when it
 * is not acquired. Commands on one file find it through CurrentListFile; batch commands walk the
 * selected entries under a busy cursor. Detection is the step that alters the selection, so its
 * result narrows what a later save, removal or extraction works on.
 */
#include "songfiles/filelistcommands.h"

#include <cstdio>
#include <optional>
#include <string>

#include "base/paths.h"
#include "database/commandguard.h"
#include "formats/id3v1.h"
#include "formats/tagview.h"
#include "songfiles/memofile.h"
#include "songfiles/memoundo.h"

namespace trackfold {

namespace {

// Read-only and missing files, and files without a memo to remove, are passed over silently; a
// full disk was reported by WriteMemo itself.
void ReportMemoFailure(UserInterface& ui, const MemoResult& result, const std::string& path) {
    if (result) return;
    switch (result.failure().code) {
        case FailureCode::Damaged:
        case FailureCode::NotTaggable:
            ui.ShowMessage(MemoFailureMessage(result.failure(), path));
            break;
        case FailureCode::WriteFailed:
            ui.ShowMessage(MemoFailureMessage(result.failure(), path), MessageKind::Error);
            break;
        // A code without its own case ends here and stays silent, including one added to
        // FailureCode later.
        default:
            break;
    }
}

// What differs between the two detect commands. `have` starts with a blank because it is appended
// straight to the count.
struct DetectTexts {
    bool (*detect)(const std::string&);
    const char* found;
    const char* notFound;
    const char* have;
    const char* nowSelected;
};

const DetectTexts kTagTexts{DetectTags, "Id3 detected!", "No id3 tag found!", " have id3 tags.",
                            "The file(s) with tags (if any) is now selected."};
const DetectTexts kMemoTexts{DetectMemo, "Memo detected!", "No memo found...", " have memos.",
                             "The file(s) with memos (if any) is now selected."};

DetectOutcome Detect(Workspace& ws, UserInterface& ui, FileListSelection& list,
                     const DetectTexts& texts) {
    CommandGuard guard(ws);
    DetectOutcome outcome;
    if (!guard.Acquired()) return outcome;
    // Counted before the loop deselects anything: with 5 files selected and 2 passing, the summary
    // says "Of 5 selected files," and then "2 have id3 tags."
    outcome.selected = list.SelectedCount();
    if (outcome.selected == 0) return outcome;
    // A single file stays selected even when the test fails; only the status text tells the
    // result.
    if (outcome.selected == 1) {
        const bool found = texts.detect(CurrentListFile(list));
        outcome.found = found ? 1 : 0;
        ui.ShowStatus(found ? texts.found : texts.notFound);
        return outcome;
    }
    {
        // The inner block ends the busy cursor's life before the message box opens.
        BusyCursor busy(ui);
        for (FileListEntry& entry : list.entries) {
            if (!entry.selected) continue;
            if (texts.detect(list.FullPath(entry.name)))
                ++outcome.found;
            else
                entry.selected = false;
        }
    }
    ui.ShowMessage("Of " + std::to_string(outcome.selected) + " selected files,\r" +
                   std::to_string(outcome.found) + texts.have + "\r" + texts.nowSelected);
    return outcome;
}

// Runs `action` on every selected file's full path under the busy cursor.
template <typename Action>
void ForEachSelectedFile(UserInterface& ui, const FileListSelection& list, Action action) {
    BusyCursor busy(ui);
    for (const std::string& path : list.SelectedPaths()) action(path);
}

// Clearing the text when there is no memo keeps the previous file's memo from being shown, or
// saved, as this file's.
void LoadIntoEditor(Workspace& ws, const std::string& path) {
    if (DetectMemo(path))
        LoadMemo(ws, path);
    else
        ws.memoText.clear();
}

std::optional<std::string> AskExtractTarget(Workspace& ws, UserInterface& ui) {
    FileDialogRequest request;
    request.filter = "Text files|*.txt|All files|*.*";
    request.defaultExtension = "txt";
    request.initialDirectory = ws.currentDirectory;
    request.initialFileName = "xtract.txt";
    auto chosen = ui.ChooseFileToSave(request);
    if (!chosen || chosen->empty()) return std::nullopt;
    std::string name = *chosen;
    // The dialog adds its default extension to a name that has none.
    const std::string base = FileNamePart(name);
    // Only the last path part is searched, so a dot in a folder name does not count: "notes"
    // becomes "notes.txt", while "notes.old" stays as it is.
    if (!base.empty() && base.find('.') == std::string::npos)
        name += "." + request.defaultExtension;
    return AbsolutePath(ws.currentDirectory, name);
}

// True only for MemoStatus::Done; a result that succeeds with another status shows no message and
// is not counted as written.
bool Extract(UserInterface& ui, const std::string& source, const std::string& target) {
    const MemoResult result = ExtractMemo(source, target);
    ReportMemoFailure(ui, result, source);
    return result && *result == MemoStatus::Done;
}

}  // namespace

std::string CurrentListFile(const FileListSelection& list) {
    // The focused entry wins even when it is not selected, so callers that need a selection check
    // SelectedCount themselves.
    if (list.HasFocus()) return list.FocusedPath();
    for (const FileListEntry& entry : list.entries)
        if (entry.selected) return list.FullPath(entry.name);
    return {};
}

void EditMpegTagsOfCurrentListFile(Workspace& ws, UserInterface& ui,
                                   const FileListSelection& list) {
    CommandGuard guard(ws);
    if (!guard.Acquired()) return;
    // Reset first, so the editor never shows an earlier file's fields when nothing is selected.
    ws.tagFields = TagFields{};
    const std::string current = CurrentListFile(list);
    if (list.SelectedCount() > 0)
        ui.ShowStatus(ReadFileTags(current, ws.settings.addPrefersId3v2, ws.tagFields)
                          ? "Id3 read success!"
                          : "No id3 tag!");
    ui.ShowId3Editor(current);
}

DetectOutcome DetectTagsOfSelectedListFiles(Workspace& ws, UserInterface& ui,
                                            FileListSelection& list) {
    return Detect(ws, ui, list, kTagTexts);
}

DetectOutcome DetectMemosOfSelectedListFiles(Workspace& ws, UserInterface& ui,
                                             FileListSelection& list) {
    return Detect(ws, ui, list, kMemoTexts);
}

void RemoveId3v1TagsOfSelectedListFiles(Workspace& ws, UserInterface& ui,
                                        const FileListSelection& list) {
    CommandGuard guard(ws);
    if (!guard.Acquired() || list.SelectedCount() == 0) return;
    ForEachSelectedFile(ui, list, [](const std::string& path) {
        if (DetectId3v1Tag(path)) RemoveId3v1Tag(path);
    });
}

void SaveMemoToSelectedListFiles(Workspace& ws, UserInterface& ui, const FileListSelection& list) {
    CommandGuard guard(ws);
    // The text is checked last and once, so an empty selection never reaches the check and no file
    // is written before it passes.
    if (!guard.Acquired() || list.SelectedCount() == 0 || !ValidateMemoText(ws, ui)) return;
    // Shared by all files of the batch and recorded once after the loop; a failure on one file
    // does not stop the rest.
    SongFileChanges changes;
    ForEachSelectedFile(ui, list, [&](const std::string& path) {
        ReportMemoFailure(ui, WriteMemoKeepingOld(ws, ui, path, changes), path);
    });
    changes.Record(ws, "memo write");
}

void RemoveMemosOfSelectedListFiles(Workspace& ws, UserInterface& ui,
                                    const FileListSelection& list) {
    CommandGuard guard(ws);
    if (!guard.Acquired() || list.SelectedCount() == 0) return;
    SongFileChanges changes;
    ForEachSelectedFile(ui, list, [&](const std::string& path) {
        ReportMemoFailure(ui, RemoveMemoKeepingOld(ws, ui, path, changes), path);
    });
    changes.Record(ws, "memo removal");
}

void LoadMemoOfCurrentListFile(Workspace& ws, UserInterface& ui, const FileListSelection& list) {
    CommandGuard guard(ws);
    if (!guard.Acquired() || list.SelectedCount() == 0) return;
    LoadIntoEditor(ws, CurrentListFile(list));
    ui.ShowMemoEditor();
}

int ExtractMemosOfSelectedListFiles(Workspace& ws, UserInterface& ui,
                                    const FileListSelection& list) {
    CommandGuard guard(ws);
    if (!guard.Acquired()) return 0;
    const int selected = list.SelectedCount();
    if (selected == 1) {
        const std::string source = CurrentListFile(list);
        // Tested before the dialog, so no target is asked for when there is nothing to extract.
        if (!DetectMemo(source)) return 0;
        const auto target = AskExtractTarget(ws, ui);
        return target && Extract(ui, source, *target) ? 1 : 0;
    }
    if (selected == 0) return 0;
    const auto target = AskExtractTarget(ws, ui);
    if (!target) return 0;
    int written = 0;
    int k = 0;
    BusyCursor busy(ui);
    for (const std::string& source : list.SelectedPaths()) {
        if (!DetectMemo(source)) continue;
        char number[16];
        // The number advances for each file with a memo, even if its extraction then fails, so
        // numbers can have gaps. With target "xtract.txt" and memos in the first and third of
        // three files, the names are "xtract.txt000" and "xtract.txt001". Past 999 the number
        // simply grows to four digits.
        std::snprintf(number, sizeof number, "%03d", k++);
        if (Extract(ui, source, *target + number)) ++written;
    }
    return written;
}

}  // namespace trackfold
