#pragma once

#include <cstddef>
#include <string>

#include "base/userinterface.h"
#include "database/databasepreload.h"
#include "database/qtbformat.h"
#include "database/workspace.h"

namespace trackfold {

// Writes the whole table to `fileName` (resolved against the current directory). The bytes go to
// a temporary file beside it that is synced and then renamed over the old file, so a failed save
// leaves the old file whole. A read-only target is refused. A failure is reported in a message box
// and keeps Modified; success shows "Done" and clears it. An empty name writes nothing.
//
// The save holds the database's writer lock (databaselock.h), waiting up to databaseLockWait for
// another writer, unless the workspace holds it already. A file that another program changed
// since this workspace read or wrote it is not saved over unasked: the user may reload it (true
// once it is loaded; the changes made here are lost), save anyway, or cancel (false). After the
// save the rename journal of the file is removed: its rows know the new names.
bool SaveDatabase(Workspace& ws, UserInterface& ui, const std::string& fileName);

// Reads `fileName` into the table: with `replace` the file's rows take the table's place,
// otherwise they follow its last row. The file is only opened for reading.
//
// On success the table is re-sorted, the current row shown, Modified cleared and databasePath names
// the file (as a full path). A replacing load then completes the rows from the rename journal that
// a killed rename left beside the file (Modified is set when a row changed), unless another writer
// holds the file's lock. On failure databasePath is kept:
//  - a missing file changes nothing ("Error! File not found..." in the status display);
//  - an unreadable file, or one whose header is refused, leaves the table as it was;
//  - a damaged row stops the load: the rows read before it stay, and Modified is set because the
//    table no longer matches any file.
// Appending (a database met while adding) takes the file whole or not at all: an unreadable or
// damaged file adds no row and is reported with its name as a plain message, not as a failed
// command, so the adding goes on.
//
// A replacing load of the file `preload` has read ahead (the same full path, unchanged since)
// takes that read in instead of reading the file: the same messages, the same result.
bool LoadDatabase(Workspace& ws, UserInterface& ui, const std::string& fileName, bool replace,
                  DatabasePreload* preload = nullptr);

// The reading part of a load: the file at `path` (a full path, `fileSize` bytes by its stat) read
// into `table`; InvalidFormat when it cannot be opened as a regular file. Touches nothing else.
QtbReadResult ReadDatabaseFile(const std::string& path, std::size_t fileSize, SongTable& table,
                               bool replace, QtbProgress progress);

}  // namespace trackfold
