#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/filelistselection.h"
#include "base/userinterface.h"
#include "database/workspace.h"
#include "formats/id3v2write.h"
#include "formats/tagwrite.h"

namespace trackfold {

// Fills `fields` from the tag the tag editor edits in `path`: an MPEG file's ID3v1 and ID3v2
// tags as one view (addPrefersId3v2 orders them), any other song file's own tag. Returns the status
// line that says whether there was one.
std::string ReadEditedTag(const std::string& path, bool preferId3v2, TagFields& fields);

// Writes the tag editor's texts into the tag it edits in `path`: an MPEG file's ID3v1 tag, with
// an ID3v2 tag brought in step (WriteFileTags), or any other song file's own tag, keeping all the
// editor does not show. `track` is given only when the user changed it. A read-only file fails
// (FailureCode::ReadOnly) like any other refusal; a write that went well may carry a note for the
// status line. `given` names the texts that were typed, when not all were (WriteFileTags).
TagWriteResult SaveEditedTag(const std::string& path, const TagFields& texts,
                             std::optional<int> track, const Settings& settings,
                             const std::optional<GivenTexts>& given = std::nullopt);

// Removes the tag the tag editor edits in `path` and returns the status line that says so. An
// MPEG file's ID3v1 tag goes in a crash-safe rewrite; `undo`, when given, gets the pieces that
// put it back.
std::string RemoveEditedTag(const std::string& path, std::vector<SplicePiece>* undo = nullptr);

// The file list's "Edit ID3 tag", for every song file: an MPEG file's tags as
// EditMpegTagsOfCurrentListFile reads them, any other format's own tag through TagLib. The tag
// fields are cleared, filled from the current file's tag when a file is selected, and shown in the
// tag editor.
void EditTagsOfCurrentListFile(Workspace& ws, UserInterface& ui, const FileListSelection& list);

}  // namespace trackfold
