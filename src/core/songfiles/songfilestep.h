#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "database/songrow.h"
#include "database/undohistory.h"
#include "songfiles/songfilechange.h"

namespace trackfold {

// Rows of the table by number, with their cells and flags.
struct RowStates {
    std::vector<int> rows;
    std::vector<SongRow> contents;
};

// One file a command changed, and its rows before and after, when the command changed them too.
struct ChangedSongFile {
    SongFileChange change;
    RowStates rowsBefore;
    RowStates rowsAfter;
};

// The tags or memos one command wrote into song files, to be taken back: each file gets its old
// bytes again through the crash-safe writer and its rows their old cells; redo writes them again
// the same way. A file changed since is left alone, with its rows, and named ("Not undone: FILE
// changed since"): the step then keeps the others, taken back, and the next undo finishes it.
class SongFilesStep : public UndoStep {
  public:
    // `what` names the change, to be followed by " of N files" ("tag write").
    SongFilesStep(std::string what, std::vector<ChangedSongFile> files);

    std::string Description() const override;
    Result<void> Undo(Workspace& ws) override { return Swap(ws, "Not undone: "); }
    Result<void> Redo(Workspace& ws) override { return Swap(ws, "Not redone: "); }
    std::size_t MemoryBytes() const override { return memoryBytes_; }

  private:
    Result<void> Swap(Workspace& ws, std::string_view failed);

    std::string what_;
    std::vector<ChangedSongFile> files_;
    // Undo or redo left files behind: the files kept are done already.
    bool halfway_ = false;
    std::size_t memoryBytes_ = 0;
};

// Gathers what a command writing song files changed, and records it as one step.
class SongFileChanges {
  public:
    void Add(SongFileChange change) { files_.push_back({std::move(change), {}, {}}); }
    bool empty() const { return files_.empty(); }
    // Before the command changes the rows of the files gathered, when it does.
    void TakeRowsBefore(const Workspace& ws);
    // After it: the step goes into the workspace's history (nothing when no file changed).
    void Record(Workspace& ws, std::string what);

  private:
    std::vector<ChangedSongFile> files_;
    bool rowsTaken_ = false;
};

}  // namespace trackfold
