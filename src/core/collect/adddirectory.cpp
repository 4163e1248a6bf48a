/*
 * Adds song files to the table from a directory tree, a whole drive or a list of chosen names. The
 * commands take a guard, run their body as one undo step and re-sort the rows afterwards. Tree and
 * drive commands meet in AddDirectoryTree, which settles the drive name and lets TreeWalk go
 * through the directories depth first. TreeWalk passes each entry that is not a directory to
 * AddFile, while a read-ahead is told which song files come next.
 */
#include "collect/adddirectory.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <set>
#include <utility>

#include "base/commanderror.h"
#include "base/mountedvolumes.h"
#include "base/paths.h"
#include "collect/addsession.h"
#include "collect/readahead.h"
#include "collect/volumerecords.h"
#include "database/changerecording.h"
#include "database/commandguard.h"
#include "database/rowprimitives.h"
#include "database/sorting.h"
#include "formats/songfile.h"

namespace trackfold {

namespace {

struct Entry {
    std::string name;
    unsigned char type;  // d_type: DT_UNKNOWN when the file system does not tell
};

// One directory being walked: its entries in bytewise order and the next one to look at.
struct Level {
    std::string path;
    std::vector<Entry> entries;
    std::size_t next = 0;
    std::size_t readAhead = 0;  // the entries before it have been handed to the read-ahead
};

// The root already ends in a slash, so "/" and "a" give "/a" rather than "//a".
std::string Join(const std::string& dir, const std::string& name) {
    return dir == "/" ? "/" + name : dir + "/" + name;
}

class TreeWalk {
  public:
    TreeWalk(Workspace& ws, UserInterface& ui, Decoder& decoder, const AddOptions& options)
        : ws_(ws),
          ui_(ui),
          decoder_(decoder),
          options_(options),
          readAhead_(ReadThreadCount(ws.settings)) {}

    // Returns the number of files added, and 0 when `dir` is missing or not a directory. The
    // device of `dir` is the one that stayOnVolume holds the walk to.
    int Run(const std::string& dir) {
        struct stat st {};
        if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return 0;
        device_ = st.st_dev;
        // Iterative, so the depth of a tree costs heap rather than stack.
        std::vector<Level> levels;
        Enter(dir, st, levels);
        int added = 0;
        while (!levels.empty()) {
            // Fetched anew in each round: Enter pushes onto `levels`, which may move its elements,
            // so `level` must not be used after that call.
            Level& level = levels.back();
            if (level.next == level.entries.size()) {
                levels.pop_back();
                continue;
            }
            ReadAheadOf(level);
            const Entry entry = level.entries[level.next++];
            const std::string path = Join(level.path, entry.name);
            struct stat child {};
            // These types cannot be directories, which saves a stat. The others are looked up, and
            // since stat follows links, a link to a directory is walked like a directory. An entry
            // whose stat fails goes to AddFile.
            const bool known = entry.type == DT_REG || entry.type == DT_FIFO ||
                               entry.type == DT_CHR || entry.type == DT_BLK ||
                               entry.type == DT_SOCK;
            if (!known && ::stat(path.c_str(), &child) == 0 && S_ISDIR(child.st_mode)) {
                // A directory on another device is passed over without a report when the walk is
                // to stay on its volume.
                if (!options_.stayOnVolume || child.st_dev == device_) Enter(path, child, levels);
            } else {
                const auto start = std::chrono::steady_clock::now();
                if (AddFile(ws_, ui_, decoder_, path, options_)) ++added;
                readAhead_.Added(std::chrono::steady_clock::now() - start);
                // Counts each file tried, whereas `added` counts only those that AddFile took. A
                // stop request leaves the loop here and keeps the rows added so far.
                if (!ReportFileDone(ui_, ++files_, path)) break;
            }
            ui_.ProcessPendingEvents();
        }
        return added;
    }

  private:
    // Keeps the read-ahead a window of song files ahead of the entry about to be added.
    void ReadAheadOf(Level& level) {
        if (!readAhead_.Active()) return;
        const std::size_t end = std::min(level.entries.size(), level.next + readAhead_.Window());
        // Starts where the last call ended, but never behind the entry about to be added, so a
        // file is scheduled once. With a window of 8 the first call looks at entries 0-7 and the
        // next, with `next` at 1, only at entry 8.
        for (level.readAhead = std::max(level.readAhead, level.next); level.readAhead < end;
             ++level.readAhead) {
            const Entry& entry = level.entries[level.readAhead];
            const bool mayBeFile =
                entry.type == DT_REG || entry.type == DT_LNK || entry.type == DT_UNKNOWN;
            // Links and unknown types are judged by name alone, without a stat.
            if (mayBeFile && IsSongFile(entry.name))
                readAhead_.Schedule(Join(level.path, entry.name));
        }
    }

    void Enter(const std::string& path, const struct stat& st, std::vector<Level>& levels) {
        // Device and inode identify a directory however it is reached, so a link back to a parent
        // ends here instead of looping, and a directory with two paths is walked under the first
        // one only.
        if (!visited_.insert({st.st_dev, st.st_ino}).second) return;
        DIR* dir = ::opendir(path.c_str());
        if (dir == nullptr) {
            if (options_.skipped)
                options_.skipped(path,
                                 std::string("unreadable directory: ") + std::strerror(errno));
            return;
        }
        Level level;
        level.path = path;
        while (const dirent* e = ::readdir(dir)) {
            const std::string_view name = e->d_name;
            // Both would only lead back to this directory or its parent.
            if (name == "." || name == "..") continue;
            level.entries.push_back({std::string(name), e->d_type});
        }
        ::closedir(dir);
        // readdir promises no order; sorting makes the order of the added rows repeatable.
        // Bytewise means that "B" comes before "a".
        std::sort(level.entries.begin(), level.entries.end(),
                  [](const Entry& a, const Entry& b) { return a.name < b.name; });
        // The new level becomes the back of `levels`, so its entries are walked before the rest of
        // its parent's.
        levels.push_back(std::move(level));
    }

    Workspace& ws_;
    UserInterface& ui_;
    Decoder& decoder_;
    // A reference, so the options must outlive the walk.
    const AddOptions& options_;
    dev_t device_ = 0;
    int files_ = 0;
    std::set<std::pair<dev_t, ino_t>> visited_;
    ReadAhead readAhead_;
};

// Runs a command's body, as one change to take back; a platform error ends it with the error
// box, keeping what was added.
template <typename Body>
void RunReportingErrors(Workspace& ws, UserInterface& ui, Body body) {
    // Opened outside the try block, so the group still closes normally after a CommandError and
    // covers the rows added before it. Other exceptions pass through.
    UndoGroup group(ws.undo);
    try {
        body();
    } catch (const CommandError& e) {
        ui.ShowMessage(e.what(), MessageKind::Error);
    }
}

void WalkDrive(Workspace& ws, UserInterface& ui, Decoder& decoder, const std::string& root,
               const std::string& driveName) {
    const std::string path = AbsolutePath(ws.currentDirectory, root);
    RunReportingErrors(ws, ui, [&] {
        ui.RepaintGrid();
        {
            // The block ends the suspension before Resort runs, so the grid is repainted once with
            // the new rows in the order they were added.
            GridPaintSuspension painting(ui);
            ui.ShowStatus("Adding " + path + " ...");
            AddOptions options;
            // Set here, the name typed or given takes precedence over the one that
            // AddDirectoryTree would propose.
            options.drive = driveName;
            options.stayOnVolume = true;
            AddDirectoryTree(ws, ui, decoder, path, options);
        }
        Resort(ws, ui, false);
        ui.ShowStatus("Done");
    });
}

}  // namespace

int AddDirectoryTree(Workspace& ws, UserInterface& ui, Decoder& decoder, const std::string& dir,
                     const AddOptions& options) {
    CommandGuard guard(ws);
    AddSession session(ws);
    const std::string path = AbsolutePath(ws.currentDirectory, dir);
    // A walk on a disk of its own names its rows after the disk, and the catalogue learns it.
    const std::optional<VolumeForAdding> volume = VolumeToRecord(path);
    AddOptions onVolume = options;
    // Filled in before the walk so that the rows carry the name, and because RecordVolume is given
    // *onVolume.drive below.
    if (volume && !onVolume.drive) onVolume.drive = volume->proposedDrive;
    const int added = TreeWalk(ws, ui, decoder, onVolume).Run(path);
    // A walk that added nothing leaves the volume unrecorded.
    if (volume && added > 0) RecordVolume(ws, volume->volume, *onVolume.drive);
    return added;
}

void AddSelectedListFiles(Workspace& ws, UserInterface& ui, Decoder& decoder,
                          const std::string& directory, const std::vector<std::string>& names) {
    CommandGuard guard(ws);
    if (!guard.Acquired()) return;
    RunReportingErrors(ws, ui, [&] {
        BusyCursor busy(ui);
        GridPaintSuspension painting(ui);
        AddSession session(ws);
        // Without names the selection stays as it is, though the rows are still sorted again
        // below.
        if (!names.empty()) {
            FlagsRecording deselected(ws);
            for (int r = 1; r <= ws.table.LastRow(); ++r)
                SelectedFlag(ws.table, r, false, true, false);
            // Recorded after the loop and before the first AddFile, so the cleared flags are noted
            // apart from the added rows.
            deselected.Record(ws, "select none");
            ui.ShowStatus("Adding " + std::to_string(names.size()) + " files");
            // Pushes an empty bottom line, which SetStatusLine(5, ...) then overwrites with the
            // running count while the "Adding" line stays above it.
            ui.ShowStatus("");
            int added = 0;
            for (const std::string& name : names) {
                // A file that is not added is skipped and leaves the count alone; the rest of the
                // list still follows.
                if (!AddFile(ws, ui, decoder,
                             AbsolutePath(ws.currentDirectory, Join(directory, name))))
                    continue;
                ++added;
                ui.SetStatusLine(5, std::to_string(added));
            }
        }
        Resort(ws, ui, false);
    });
}

void AddDirectory(Workspace& ws, UserInterface& ui, Decoder& decoder,
                  const std::string& directory) {
    CommandGuard guard(ws);
    if (!guard.Acquired()) return;
    const std::string path = AbsolutePath(ws.currentDirectory, directory);
    // Unlike WalkDrive, this sorts while painting is still suspended, so the grid repaints only
    // once the rows are in their final order.
    RunReportingErrors(ws, ui, [&] {
        {
            GridPaintSuspension painting(ui);
            ui.ShowStatus("Adding " + path);
            AddDirectoryTree(ws, ui, decoder, path);
            Resort(ws, ui, false);
        }
        ui.ShowStatus("Done");
    });
}

void AddDriveAskingItsName(Workspace& ws, UserInterface& ui, Decoder& decoder,
                           const std::string& volumeRoot) {
    CommandGuard guard(ws);
    if (!guard.Acquired()) return;
    // Asked while the guard is held. Only a cancelled prompt ends the command; an empty text that
    // was confirmed is used as the drive name.
    const auto name = ui.AskDriveName(VolumeLabel(AbsolutePath(ws.currentDirectory, volumeRoot)));
    if (!name) return;
    WalkDrive(ws, ui, decoder, volumeRoot, *name);
}

void AddDrive(Workspace& ws, UserInterface& ui, Decoder& decoder, const std::string& volumeRoot,
              const std::string& driveName) {
    CommandGuard guard(ws);
    if (!guard.Acquired()) return;
    WalkDrive(ws, ui, decoder, volumeRoot, driveName);
}

}  // namespace trackfold
