#pragma once

#include <string>

#include "base/filelistselection.h"
#include "base/userinterface.h"
#include "database/workspace.h"

namespace trackfold {

// Fills `fields` from the tag the tag editor edits in `path`: an MPEG file's ID3v1 tag, any
// other song file's own tag. Returns the status line that says whether there was one.
std::string ReadEditedTag(const std::string& path, bool preferId3v2, TagFields& fields);

// The file list's "Edit ID3 tag", for every song file: an MPEG file's ID3v1 tag as Edit1Click
// reads it, any other format's own tag through TagLib. The tag fields are cleared, filled from
// the current file's tag when a file is selected, and shown in the tag editor.
void EditTagClick(Workspace& ws, UserInterface& ui, const FileListSelection& list);

}  // namespace trackfold
