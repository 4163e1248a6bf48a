#pragma once

#include "base/filelistselection.h"
#include "base/userinterface.h"
#include "database/workspace.h"

namespace trackfold {

// The tag and memo commands of the file list's pop-up menu. They work on the list's selected
// files, or on its current file (the focused one), and never touch the database. Read-only files
// are passed over without a word: detection calls them untagged, writes leave them alone.

// The file that the list's "current file" commands act on: the focused entry, or, when nothing
// has the focus, the first selected one; empty when there is neither.
std::string CurrentListFile(const FileListSelection& list);

// "Edit ID3 tag": the tag fields are cleared, filled from the current file's tag when a file is
// selected, and shown in the ID3 tag editor.
void EditMpegTagsOfCurrentListFile(Workspace& ws, UserInterface& ui, const FileListSelection& list);

struct DetectOutcome {
    int selected = 0;  // files selected when the command began
    int found = 0;     // files among them that passed
};

// "ID3 Tag" > "Detect" and "Memo" > "Detect". One selected file: the current file is tested and
// the answer goes to the status display. Several: each is tested, those that fail are deselected
// in `list`, and a message box sums up.
DetectOutcome DetectTagsOfSelectedListFiles(Workspace& ws, UserInterface& ui,
                                            FileListSelection& list);
DetectOutcome DetectMemosOfSelectedListFiles(Workspace& ws, UserInterface& ui,
                                             FileListSelection& list);

// "ID3 Tag" > "Remove": removes the tag of every selected file that has one.
void RemoveId3v1TagsOfSelectedListFiles(Workspace& ws, UserInterface& ui,
                                        const FileListSelection& list);
// "Memo" > "Save": writes the memo editor's lines into every selected file, unless they hold a
// byte 255.
void SaveMemoToSelectedListFiles(Workspace& ws, UserInterface& ui, const FileListSelection& list);
// "Memo" > "Remove".
void RemoveMemosOfSelectedListFiles(Workspace& ws, UserInterface& ui,
                                    const FileListSelection& list);
// "Memo" > "Load": the memo editor gets the current file's memo (or is emptied) and is shown.
void LoadMemoOfCurrentListFile(Workspace& ws, UserInterface& ui, const FileListSelection& list);

// "Memo" > "Extract": asks once for a target name and writes the memo of the current file there,
// or, with several files selected, the memo of each selected file that has one to the name
// followed by 000, 001, … in list order. Returns the number of memo files written.
int ExtractMemosOfSelectedListFiles(Workspace& ws, UserInterface& ui,
                                    const FileListSelection& list);

}  // namespace trackfold
