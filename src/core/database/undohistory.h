#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "base/failure.h"

namespace trackfold {

struct Workspace;

// One change that can be taken back and made again: to the table, to a file's name, its tag or
// its memo. A step keeps what the change replaced, not a copy of what it did not touch.
class UndoStep {
  public:
    virtual ~UndoStep() = default;
    // What the change was, to follow "Undo " or "Redo " ("clear of Album in 129 rows").
    virtual std::string Description() const = 0;
    // Puts back what the change replaced. On a failure nothing was changed, or the step and the
    // workspace were left in step with each other (the failure's text says which file stopped it).
    virtual Result<void> Undo(Workspace& ws) = 0;
    // Makes the change again, after Undo.
    virtual Result<void> Redo(Workspace& ws) = 0;
    // About what the step holds in memory, for the history's bound.
    virtual std::size_t MemoryBytes() const = 0;
};

// The changes made since the database was loaded or made new, newest last, and those undone since
// the last change. A change recorded after an undo drops what was undone; past the memory bound
// the oldest changes are forgotten first.
//
// A copy of a workspace starts with no history of its own: the steps speak of the original.
class UndoHistory {
  public:
    UndoHistory() = default;
    UndoHistory(const UndoHistory&) {}
    UndoHistory& operator=(const UndoHistory& other) {
        if (this != &other) Clear();
        return *this;
    }
    UndoHistory(UndoHistory&&) noexcept = default;
    UndoHistory& operator=(UndoHistory&&) noexcept = default;

    void Record(std::unique_ptr<UndoStep> step);
    void Clear();
    void SetMemoryLimit(std::size_t bytes);

    bool CanUndo() const { return !done_.empty(); }
    bool CanRedo() const { return !undone_.empty(); }
    // The step Undo or Redo would take, for "Undo WHAT"; empty when there is none.
    std::string UndoDescription() const;
    std::string RedoDescription() const;

    // The newest change taken back; a failed step stays where it was.
    Result<void> Undo(Workspace& ws);
    Result<void> Redo(Workspace& ws);

  private:
    void DropOldestPastLimit();

    std::deque<std::unique_ptr<UndoStep>> done_;
    std::vector<std::unique_ptr<UndoStep>> undone_;
    std::size_t memoryBytes_ = 0;
    std::size_t memoryLimit_ = std::size_t{256} << 20;
};

}  // namespace trackfold
