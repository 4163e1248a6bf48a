/*
 * Shows the current list file's tag in the tag editor, sending song files other than MPEG through
 * ReadSongTag and all other names to the ID3 functions.
 */
#include "tags/tageditcommand.h"

#include "database/commandguard.h"
#include "mp3/filelistcommands.h"
#include "mp3/id3v1.h"
#include "tags/songtagwrite.h"

namespace trackfold {

namespace {

bool IsOtherFormat(const std::string& path) {
    return IsSongFile(path) && !IsMpegFileName(path);
}

}  // namespace

std::string ReadEditedTag(const std::string& path, TagFields& fields) {
    if (!IsOtherFormat(path)) return ReadId3Tag(path, fields) ? "Id3 read success!" : "No id3 tag!";
    const auto tag = ReadSongTag(path);
    // Without a tag `fields` keeps what the caller had in it.
    if (tag) fields = tag->fields;
    return tag ? "Tag read success!" : "No tag!";
}

void EditTagClick(Workspace& ws, UserInterface& ui, const FileListSelection& list) {
    const std::string current = CurrentListFile(list);
    if (!IsOtherFormat(current)) {
        Edit1Click(ws, ui, list);
        return;
    }
    CommandGuard guard(ws);
    if (!guard.Acquired()) return;
    // Cleared before reading, so a file without a tag, or an empty selection, opens the editor
    // with blank fields.
    ws.tagFields = TagFields{};
    if (list.SelectedCount() > 0) ui.ShowStatus(ReadEditedTag(current, ws.tagFields));
    ui.ShowId3Editor(current);
}

}  // namespace trackfold
