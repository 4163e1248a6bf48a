#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/filelistselection.h"
#include "base/userinterface.h"
#include "database/workspace.h"
#include "formats/id3v2write.h"
#include "songfiles/tagcommands.h"

namespace trackfold {

// Rows that follow what their files' tags hold: after this program wrote or removed a tag, and
// on the user's "Re-read tags"; and the question before a row's texts go over a tag that changed
// since the row was read.

struct PathHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view path) const {
        return std::hash<std::string_view>{}(path);
    }
};
// By full path: the texts a file's rows take, or nothing when the rows keep their own (the file
// has no tag, or cannot be read).
using FileTags =
    std::unordered_map<std::string, std::optional<TagFields>, PathHash, std::equal_to<>>;

// What each of `fullPaths` holds now, read as adding reads it (ReadRowTexts).
FileTags ReadFileTagsNow(const Settings& settings, const std::vector<std::string>& fullPaths);

// Every row of a file in `files` takes its texts (the Artist, Songname, Album, Year, Music style
// and Comment cells) and has its present, memo and tag bits renewed; its texts count as read from
// the file again. One pass over the table, however many files. Sets Modified, repaints and
// re-sorts when a row changed; returns how many rows changed.
int RowsTakeFileTags(Workspace& ws, UserInterface& ui, const FileTags& files);

// After the tag editor, or another tag write of the desktop program, changed the tag of
// `fullPath`: its rows take what the file holds now.
int RowsFollowTagWrite(Workspace& ws, UserInterface& ui, const std::string& fullPath);

// The question asked before a row's texts go over a tag that another program changed.
inline constexpr const char* kTagChangedQuestion =
    ": its tag changed since the row was read. Write the row's texts over it?";

// Before the row's texts go over the tag of its file `path`: true when they may. When the file's
// tag, read as adding reads it, is no longer what the row was read with (TextsAsRead), the file
// was changed since, and the user is asked PATH + kTagChangedQuestion. A file without a tag, or
// whose tag holds the row's texts already, asks nothing.
bool MayWriteRowTags(Workspace& ws, UserInterface& ui, int row, const std::string& path);

// F4 and "Save Id3 (Selected)" in the desktop program: WriteTagsOfSelectedRows with the question of
// MayWriteRowTags, after which every row of a written file holds the texts written.
RowFileOutcome SaveTagsOfSelectedRows(Workspace& ws, UserInterface& ui);

// The tag editor's Save and Remove in the desktop program: SaveEditedTag and RemoveEditedTag (the
// status line's text), after which the file's rows follow what it holds now. One step of the
// history takes the file's old tag bytes and the rows' old cells back.
TagWriteResult SaveEditedTagAndReread(Workspace& ws, UserInterface& ui, const std::string& path,
                                      const TagFields& texts, std::optional<int> track);
std::string RemoveEditedTagAndReread(Workspace& ws, UserInterface& ui, const std::string& path);

// "Remove ID3 (Selected)" in the desktop program: RemoveId3v1TagsOfSelectedRows, after which the
// rows of every file it went through follow what the file holds now.
RowFileOutcome RemoveId3v1TagsOfSelectedRowsAndReread(Workspace& ws, UserInterface& ui);
// The file list's "Remove" of ID3 tags in the desktop program: RemoveId3v1TagsOfSelectedListFiles,
// after which the catalogue's rows of the selected files follow what they hold now.
void RemoveId3v1TagsOfSelectedListFilesAndReread(Workspace& ws, UserInterface& ui,
                                                 const FileListSelection& list);

// Which rows "Re-read tags" reads.
enum class RereadRows { All, Selected, SelectedOrCurrent };
struct RereadOutcome {
    int rows = 0;     // rows whose files were read
    int changed = 0;  // rows that changed
};
// "Re-read tags": the rows' files are read again as adding reads them, and their rows take the
// texts and bits (RowsTakeFileTags); a file without a tag leaves its rows' texts alone. Status
// line "Tags re-read: M of N rows changed". Nothing happens while another command runs.
RereadOutcome RereadTags(Workspace& ws, UserInterface& ui, RereadRows which);

}  // namespace trackfold
