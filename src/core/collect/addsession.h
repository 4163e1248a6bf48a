#pragma once

#include <memory>
#include <string>

#include "database/workspace.h"

struct stat;

namespace trackfold {

// One add or import command, from its first file to its last. Within it every playlist and
// database file is read at most once, however many playlists name it (it is known by device and
// inode, so no other spelling of its path reads it again), and every file is added at most once,
// by its full path; with checkForDuplicates set, a path that is in the table already is not added
// either. So playlists that name one another many times cost one read each, not a read per way
// of reaching them. Sessions nest: AddFile opens one of its own, which joins the command's.
class AddSession {
  public:
    explicit AddSession(Workspace& ws);
    ~AddSession();
    AddSession(const AddSession&) = delete;
    AddSession& operator=(const AddSession&) = delete;

    // True the first time the command meets the playlist or database file `info` describes.
    bool FirstMeeting(const struct stat& info);
    // False when the command added `fullPath` already or, with checkForDuplicates, when a row of
    // the table holds it.
    bool MayAdd(const std::string& fullPath);
    void Added(const std::string& fullPath);
    // A database file's rows were appended (and the table re-sorted); with checkForDuplicates
    // their paths count as in the table from now on.
    void RowsLoaded();

  private:
    Workspace& ws_;
    // The outermost session makes the command's additions one change to take back.
    int rowsBefore_ = 0;
    std::unique_ptr<UndoGroup> undo_;
};

}  // namespace trackfold
