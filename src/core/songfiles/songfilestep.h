#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "database/undohistory.h"
#include "songfiles/songfilechange.h"

namespace trackfold {

// The tags or memos one command wrote into song files, to be taken back: each file gets its old
// bytes again through the crash-safe writer; redo writes them again the same way. What the
// command did to the rows are table steps of its own, recorded with this one in a group. A file
// changed since is left alone and named ("Not undone: FILE changed since"): the step then keeps
// the others, taken back, and the next undo finishes it.
class SongFilesStep : public UndoStep {
  public:
    // `what` names the change, to be followed by " of N files" ("tag write").
    SongFilesStep(std::string what, std::vector<SongFileChange> files);

    std::string Description() const override;
    Result<void> Undo(Workspace&) override { return Swap("Not undone: "); }
    Result<void> Redo(Workspace&) override { return Swap("Not redone: "); }
    std::size_t MemoryBytes() const override { return memoryBytes_; }

  private:
    Result<void> Swap(std::string_view failed);

    std::string what_;
    std::vector<SongFileChange> files_;
    // Undo or redo left files behind: the files kept are done already.
    bool halfway_ = false;
    std::size_t memoryBytes_ = 0;
};

// Gathers what a command writing song files changed, and records it as one step.
class SongFileChanges {
  public:
    void Add(SongFileChange change) { files_.push_back(std::move(change)); }
    bool empty() const { return files_.empty(); }
    // The step goes into the workspace's history (nothing when no file changed).
    void Record(Workspace& ws, std::string what);

  private:
    std::vector<SongFileChange> files_;
};

}  // namespace trackfold
