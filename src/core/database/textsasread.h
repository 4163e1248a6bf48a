#pragma once

#include <string>

#include "database/workspace.h"

namespace trackfold {

// A row's tag texts (Songname, Artist, Album, Comment, Year and Music style as the genre) as
// they were read from its file, kept for the rows the user has changed by hand since, so that a
// tag write can tell a file that another program changed (its tag is no longer what the row was
// read from) from a row that the user changed (its texts are no longer its file's). Kept by full
// path; a table replaced by a load or "Clear / new" forgets them all.

// Whether two sets of tag texts are the same; the track number is no text of a row.
bool SameTagTexts(const TagFields& a, const TagFields& b);
// The tag texts of `row`'s cells as they stand.
TagFields RowTagTexts(const SongTable& table, int row);
// The full path of `row`'s file.
std::string RowFullPath(const Workspace& ws, int row);

// Before a hand edit of `column` of `row`: a tag column's first edit keeps the row's texts as
// they stand, which are then still those read from the file.
void KeepTextsBeforeEdit(Workspace& ws, int row, int column);
// The texts `row` was read with: those kept before its first edit, else its cells.
TagFields TextsAsRead(const Workspace& ws, int row);
// The row's file and its cells agree again: its texts were written or read anew.
void ForgetTextsAsRead(Workspace& ws, const std::string& fullPath);

}  // namespace trackfold
