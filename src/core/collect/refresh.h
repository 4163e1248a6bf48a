#pragma once

#include <string>

#include "base/userinterface.h"
#include "database/workspace.h"

namespace trackfold {

// Keeping the present, memo and tag bits of the rows in step with the files. None of this reads
// tags into the cells, changes the Time cell or writes to a file, and none of it sets Modified
// except removing rows.

// Renews the present, memo and tag bits of one row from its file (the selected bit is left
// alone). A row with an empty Path is not changed; a missing file only clears the present bit.
// Detection only reads, so a read-only file or medium shows its tag and memo as any other.
void RefreshRow(Workspace& ws, int row);

// Progress goes to status line 5 for the first row, every kRefreshProgressInterval-th row and the
// last one: writing it for each of a million rows would cost more than the refresh.
inline constexpr int kRefreshProgressInterval = 1024;

// The two refreshes first move the rows of volumes mounted elsewhere than their paths say to
// where they are now (one change, taken back by Undo), then pass over the rows of volumes that
// are not mounted, keeping their bits, and say so on the status line.

// "Refresh all": every row before the input row, with "r (n)" progress and "Done".
void RefreshAllRows(Workspace& ws, UserInterface& ui);
// "Refresh selected only": the selected rows, counting "k refreshed" on status line 5.
void RefreshSelectedRows(Workspace& ws, UserInterface& ui);

// How many rows there are before the input row and how many are marked present, not counting
// the rows of volumes that are not mounted, which offlineNote names.
struct PresenceCount {
    int files = 0;
    int valid = 0;
    std::string offlineNote = {};
};
// Selects exactly the rows whose present bit is set, leaving out the rows of volumes not mounted
// now: their bits are what was seen when they were last mounted. Looks only at the stored bits
// and the mount table, never at the song files.
PresenceCount SelectPresentRows(Workspace& ws);
// The text "File existance" reports; its two lines (three with the rows not mounted) are joined
// by a carriage return.
std::string FileExistanceText(const PresenceCount& count);
// The same text for a terminal, its lines joined by a line feed.
std::string FileExistanceLines(const PresenceCount& count);
// "File existance": SelectPresentRows under the hourglass, then the report in a message box.
PresenceCount SelectPresentFiles(Workspace& ws, UserInterface& ui);

// "Remove non - present files": deletes every row without the present bit (rows typed in by hand
// too, but not the input row), keeping at least one data row, and makes row 1 current. The rows
// of volumes not mounted now stay, and the status says how many; with `offlineToo` they go
// too, whatever they were when last seen. Returns the number of rows removed.
int RemoveRowsOfMissingFiles(Workspace& ws, UserInterface& ui, bool offlineToo = false);

}  // namespace trackfold
