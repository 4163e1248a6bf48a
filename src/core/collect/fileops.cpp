/*
 * Moves the files picked in the panel's list to the trash, and copies the files of selected table
 * rows into a directory. Both commands do nothing unless they get the command guard, and both then
 * hold a PanelReread, whose destructor refreshes the file list on every later way out, early
 * returns included. Deleting goes through TrashFile, which turns directories away before the trash
 * is asked. Copying uses StatFile to pass over missing sources and to notice when source and
 * target are one file.
 */
#include "collect/fileops.h"

#include <sys/stat.h>

#include "base/paths.h"
#include "collect/fileutilities.h"
#include "database/commandguard.h"
#include "database/volumesnow.h"

namespace trackfold {

namespace {

bool IsDeletableFile(const std::string& path) {
    struct stat info {};
    // lstat looks at the entry itself, so a link to a directory, or one that points nowhere,
    // counts as deletable.
    return ::lstat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool TrashFile(FileTrash& trash, const std::string& path) {
    return IsDeletableFile(path) && trash.MoveToTrash(path);
}

// The file list shows the directory again whatever the delete did.
class PanelReread {
  public:
    explicit PanelReread(UserInterface& ui) : ui_(ui) {}
    ~PanelReread() { ui_.FilePanelChanged(); }
    PanelReread(const PanelReread&) = delete;
    PanelReread& operator=(const PanelReread&) = delete;

  private:
    UserInterface& ui_;
};

struct StatResult {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    bool regular = false;
};

StatResult StatFile(const std::string& path) {
    struct stat info {};
    // stat follows links, so the device and inode are those of the file pointed to. A directory is
    // reported as not existing, which makes the copy pass over it without a word.
    if (::stat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return {};
    return {true, info.st_dev, info.st_ino, S_ISREG(info.st_mode)};
}

}  // namespace

int DeleteSelectedListFiles(Workspace& ws, UserInterface& ui, const FileListSelection& list,
                            FileTrash& trash) {
    CommandGuard guard(ws);
    if (!guard.Acquired()) return 0;
    PanelReread reread(ui);
    const std::vector<std::string> paths = list.SelectedPaths();
    if (paths.size() == 1) {
        // The selected entry rather than the focused one: with a multiple-selection list the
        // focus can rest on an entry the user did not pick.
        if (TrashFile(trash, paths[0])) return 1;
        ui.ShowMessage("Error! " + paths[0] + " not deleted!", MessageKind::Error);
        return 0;
    }
    if (paths.size() < 2) return 0;
    if (!ui.AskYesNo("Are you sure you want to delete " + std::to_string(paths.size()) +
                     " file(s)?"))
        return 0;
    int refused = 0;
    // A refusal does not end the loop: with 5 files picked and 2 refused, the message says 2 and
    // the result is 3.
    for (const std::string& path : paths) refused += TrashFile(trash, path) ? 0 : 1;
    if (refused > 0)
        ui.ShowMessage("Error! " + std::to_string(refused) + " files not deleted!",
                       MessageKind::Error);
    return static_cast<int>(paths.size()) - refused;
}

CopyOutcome CopyFilesOfSelectedRows(Workspace& ws, UserInterface& ui,
                                    const std::string& targetDirectory) {
    CommandGuard guard(ws);
    if (!guard.Acquired()) return {};
    BusyCursor busy(ui);
    PanelReread reread(ui);
    std::string directory = AbsolutePath(ws.currentDirectory, targetDirectory);
    if (directory.back() != '/') directory += '/';
    CopyOutcome outcome;
    // Counts the copies tried, failed ones included; rows passed over do not add to it.
    int done = 0;
    const VolumesNow volumes = VolumesNow::Find(ws);
    // The events let through below cannot start a command, but they may still repaint, so the
    // row count is read each time round.
    for (int r = 1; r <= ws.table.LastRow(); ++r) {
        if (!ws.table.HasFlag(r, kSelected)) continue;
        const std::string cell(ws.table.Cell(r, kPath));
        if (cell.empty()) continue;
        const std::string source =
            AbsolutePath(ws.currentDirectory, volumes.RowPathNow(ws.table, r));
        const StatResult from = StatFile(source);
        if (!from.exists) continue;
        const std::string name = FileNamePart(source);
        if (!from.regular) {
            ui.ShowStatus("Skipped " + name + ": not a regular file");
            continue;
        }
        const std::string target = directory + name;
        const StatResult to = StatFile(target);
        // Comparing device and inode instead of paths also catches a target that is a link to the
        // source, or the same file reached through a linked directory.
        if (to.exists && to.device == from.device && to.inode == from.inode) continue;
        ui.ShowStatus("Copying " + name);
        if (CopyWholeFile(ws, ui, source, target))
            ++outcome.copied;
        else
            ++outcome.failed;
        // The outcome is updated before this call, so a stop here still counts the file just
        // handled.
        if (!ReportFileDone(ui, ++done, source)) break;
        ui.ProcessPendingEvents();
    }
    return outcome;
}

}  // namespace trackfold
