#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/filelock.h"
#include "base/filestate.h"
#include "database/knownvolumes.h"
#include "database/renamejournal.h"
#include "database/rowfilter.h"
#include "database/songrow.h"
#include "database/songtable.h"
#include "database/undohistory.h"
#include "formats/tagfields.h"
#include "settings/settings.h"

namespace trackfold {

// The grid's cursor cell.
struct Cursor {
    int row = 1;
    int column = 0;
};

// Sort keys 0-8 are columns 0-8; kSortNone keeps the order as it is.
inline constexpr int kSortNone = kColumnCount;
// Keys 0-5 have a sort indicator each; this one stands for "none".
inline constexpr int kNoSortIndicator = 6;

// The on-marks of the seven sort indicators (RB1 … RB6, then None), and whether the key runs
// backwards; the GUI draws them.
struct SortIndicators {
    std::array<bool, kNoSortIndicator + 1> on{};
    bool descending = false;
};

// What the statistics labels show now; a label is rewritten only when its value changes.
struct StatisticsCache {
    int rowCount = 0;
    std::int64_t totalMilliseconds = 0;
    std::int64_t selectedMilliseconds = 0;
    int selectedCount = 0;
};

// The mouse-selection state of the grid.
struct SelectionState {
    int anchorRow = 1;
    bool ctrlPressed = false;
    bool firstCtrlClickPending = true;
};

// What the add or import command running now has met (collect/addsession.h keeps it); empty
// between commands.
struct AddCommandMemory {
    int depth = 0;  // nested sessions of the one command
    // The playlists and database files met, by device and inode.
    std::set<std::pair<std::uint64_t, std::uint64_t>> containersMet;
    // Full paths added by the command, and with checkForDuplicates those in the table.
    std::unordered_set<std::string> paths;
    bool tablePathsKnown = false;
};

// What a workspace holds of its database file for itself alone: a copy of the workspace holds
// neither the lock nor the journal.
struct DatabaseHold {
    // The database's lock, when it is held for more than one save (the command line holds it for
    // a whole command); a save takes it for itself otherwise.
    FileLock lock;
    // The renames made since the database was last saved.
    std::unique_ptr<RenameJournal> renameJournal;

    DatabaseHold() = default;
    DatabaseHold(const DatabaseHold&) {}
    DatabaseHold& operator=(const DatabaseHold& other) {
        if (this != &other) *this = DatabaseHold();
        return *this;
    }
    DatabaseHold(DatabaseHold&&) noexcept = default;
    DatabaseHold& operator=(DatabaseHold&&) noexcept = default;
};

// A dry run: the commands change the table as they would, and no file. What they would rename and
// write is kept instead, and a name one of those renames would take counts as taken, one it would
// free as free.
struct DryRunFiles {
    bool active = false;
    std::vector<JournalledRename> renames;
    std::vector<std::string> writes;  // full paths of the song files a row command would write
    std::unordered_set<std::string> taken;
    std::unordered_set<std::string> freed;
};

// The process-wide state of one running Trackfold: the table and everything that lives as long as
// the program. One instance is made by the front end and passed to every command.
struct Workspace {
    SongTable table;
    // The changes that can be taken back; Load and New clear it.
    UndoHistory undo;
    // The disks and discs the table has rows of, kept beside the database (knownvolumes.h).
    std::vector<KnownVolume> volumes;
    Cursor cursor;
    Settings settings;
    // The program's own directory, with a trailing "/".
    std::string programDirectory;
    // Relative names are resolved against this; never the process's own working directory.
    std::string currentDirectory;

    bool Modified = false;
    bool FirstActivation = true;
    int SortColumn = 0;
    SortIndicators sortIndicators;
    bool searchBoxVisible = true;
    // The rows the grid shows while it filters on a text.
    RowFilter rowFilter;

    // Which columns 0-6 LoadCurrentRow remembers (RM1 … RM7), and what it remembered.
    std::array<bool, kFieldCount> rememberToggles{};
    std::array<std::string, kFieldCount> RememberedValues;

    SelectionState selection;
    StatisticsCache statistics;
    TagFields tagFields;
    // The memo editor's lines.
    std::vector<std::string> memoText;

    // The export dialog's title: the EXPORT button changes it for every later export.
    std::string exportDialogTitle = "Save M3U file...";

    // The tag texts that rows changed by hand were read with, by full path (textsasread.h).
    std::unordered_map<std::string, TagFields> textsAsRead;

    // Set while a long command lets events run, so that no other command starts meanwhile.
    bool commandRunning = false;
    // Full paths of the playlists and database files being read now, outermost first, so that
    // none is read again inside itself and nesting stays bounded.
    std::vector<std::string> containersBeingRead;
    AddCommandMemory adding;

    // The database file as this workspace last read or wrote it: a save first checks that nobody
    // else changed it since.
    std::string databaseSeenPath;
    FileState databaseSeen;
    DatabaseHold database;
    DryRunFiles dryRun;
    // How long a save waits for another writer of its database to end.
    std::chrono::milliseconds databaseLockWait{std::chrono::seconds(5)};
};

}  // namespace trackfold
