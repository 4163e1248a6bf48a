/*
 * Counts nested sessions in the workspace's shared add memory, so that only the outermost one
 * opens the undo group and only its end wipes the memory. MayAdd answers from the same set of
 * paths that Added and RowsLoaded fill.
 */
#include "collect/addsession.h"

#include <sys/stat.h>

#include "database/changerecording.h"

namespace trackfold {

AddSession::AddSession(Workspace& ws) : ws_(ws) {
    if (ws_.adding.depth++ == 0) {
        rowsBefore_ = ws_.table.DataRowCount();
        undo_ = std::make_unique<UndoGroup>(ws_.undo);
    }
}

AddSession::~AddSession() {
    if (--ws_.adding.depth == 0) ws_.adding = AddCommandMemory{};
    if (undo_) {
        // The undo group is a member, so it is still open here and closes only after this body has
        // run.
        const int added = ws_.table.DataRowCount() - rowsBefore_;
        if (added > 0) undo_->Describe("add of " + RowCountText(added));
    }
}

bool AddSession::FirstMeeting(const struct stat& info) {
    return ws_.adding.containersMet
        .insert({static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)})
        .second;
}

bool AddSession::MayAdd(const std::string& fullPath) {
    AddCommandMemory& memory = ws_.adding;
    // The table is looked at once per command, not once per file.
    if (ws_.settings.checkForDuplicates && !memory.tablePathsKnown) {
        // Set before the call, because RowsLoaded returns at once while this flag is false.
        memory.tablePathsKnown = true;
        RowsLoaded();
    }
    return !memory.paths.contains(fullPath);
}

void AddSession::Added(const std::string& fullPath) {
    ws_.adding.paths.insert(fullPath);
}

void AddSession::RowsLoaded() {
    if (!ws_.adding.tablePathsKnown) return;
    for (int r = 1; r <= ws_.table.LastRow(); ++r) {
        const std::string path(ws_.table.Cell(r, kPath));
        if (!path.empty()) ws_.adding.paths.insert(path);
    }
}

}  // namespace trackfold
