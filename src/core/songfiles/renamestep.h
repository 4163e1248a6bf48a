#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "database/renamejournal.h"
#include "database/undohistory.h"

namespace trackfold {

// One file a rename command renamed, and the data row whose Path cell it changed.
struct RenamedFile {
    int row = 0;
    JournalledRename rename;
};

// The renames of one command, to be taken back: each file gets its old name again (never
// replacing a file that took that name meanwhile) and its row its old Path cell; redo renames
// them again. Every rename either way is journalled first, as the command's were.
//
// A name taken meanwhile stops the undo there with "Not undone: NAME exists": the files renamed
// back so far have their old cells, and the step keeps the renames not yet taken back, so that
// it can be tried again once the name is free. A redo stopped the same way ("Not redone: ...")
// keeps the renames it did not make.
class RenameStep : public UndoStep {
  public:
    explicit RenameStep(std::vector<RenamedFile> files);

    std::string Description() const override;
    Result<void> Undo(Workspace& ws) override;
    Result<void> Redo(Workspace& ws) override;
    std::size_t MemoryBytes() const override { return memoryBytes_; }

  private:
    std::vector<RenamedFile> files_;
    // As recorded: the history counts what it was given.
    std::size_t memoryBytes_ = 0;
};

}  // namespace trackfold
