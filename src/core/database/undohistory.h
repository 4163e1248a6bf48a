#pragma once

#include <cstddef>
#include <cstdint>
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
// A command that changes the table in several ways opens a group (UndoGroup): what it records
// meanwhile is undone and redone as one step.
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
    // The table was saved: undoing or redoing back to this point leaves it unmodified, and any
    // other point modified.
    void NoteSaved();

    bool CanUndo() const { return !done_.empty(); }
    // How many changes can be undone now.
    std::size_t UndoCount() const { return done_.size(); }
    // Changes made or redone less changes undone since the history began: a command that
    // recorded one step raises it by one.
    std::int64_t AppliedCount() const { return position_; }
    bool CanRedo() const { return !undone_.empty(); }
    // The step Undo or Redo would take, for "Undo WHAT"; empty when there is none.
    std::string UndoDescription() const;
    std::string RedoDescription() const;
    // The step a change made now would follow, for a command that goes on with its own last
    // change (typing on in one cell) instead of recording another; none when the newest change
    // was saved or undone since, or when there is none.
    UndoStep* Newest();
    bool GroupOpen() const { return groupDepth_ > 0; }

    // The newest change taken back; a failed step stays where it was.
    Result<void> Undo(Workspace& ws);
    Result<void> Redo(Workspace& ws);

  private:
    friend class UndoGroup;
    struct Entry {
        std::unique_ptr<UndoStep> step;
        // What MemoryBytes said when the step was recorded: a step's holding changes as it is
        // undone and redone, and the sum must stay in step with what was added.
        std::size_t bytes;
    };
    void BeginGroup();
    void EndGroup(std::string description);
    void Add(std::unique_ptr<UndoStep> step);
    void DropRedo();
    void DropOldestPastLimit();
    void ModifiedFromSavePoint(Workspace& ws) const;

    std::deque<Entry> done_;
    std::vector<Entry> undone_;
    std::size_t memoryBytes_ = 0;
    std::size_t memoryLimit_ = std::size_t{256} << 20;

    // Steps applied since the history was cleared, and that count when the table was saved
    // (-1: not since the clear, or at a point no longer reachable).
    std::int64_t position_ = 0;
    std::int64_t savedPosition_ = -1;

    int groupDepth_ = 0;
    std::vector<std::unique_ptr<UndoStep>> groupSteps_;
    std::string groupDescription_;
};

// Everything recorded while it lives becomes one step; groups inside groups join the outermost.
// The step is called by the outermost group's description, else by the first inner group's that
// has one, else by its first change's.
class UndoGroup {
  public:
    explicit UndoGroup(UndoHistory& history, std::string description = {})
        : history_(history), description_(std::move(description)) {
        history_.BeginGroup();
    }
    ~UndoGroup() { history_.EndGroup(std::move(description_)); }
    UndoGroup(const UndoGroup&) = delete;
    UndoGroup& operator=(const UndoGroup&) = delete;

    void Describe(std::string description) { description_ = std::move(description); }

  private:
    UndoHistory& history_;
    std::string description_;
};

}  // namespace trackfold
