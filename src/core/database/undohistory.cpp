/*
 * Keeps applied changes in one list and undone ones in another, and moves an entry across only
 * after its step has succeeded. A new change drops what could be redone, then joins the applied
 * list or, while a group is open, waits until the outermost group closes and becomes part of one
 * entry. The position, compared with that of the last save, sets Modified after an undo or redo; a
 * sum of bytes decides when the oldest changes go.
 */
#include "database/undohistory.h"

#include <utility>

#include "database/workspace.h"

namespace trackfold {

namespace {

// The steps of one command, undone last first.
class GroupStep : public UndoStep {
  public:
    GroupStep(std::string description, std::vector<std::unique_ptr<UndoStep>> steps)
        : description_(std::move(description)), steps_(std::move(steps)) {
        // The parameter was moved from above, so the sum must run over the member.
        for (const auto& step : steps_) bytes_ += step->MemoryBytes();
    }

    std::string Description() const override { return description_; }
    std::size_t MemoryBytes() const override { return bytes_; }

    // With three steps and a failure at index 1, step 2 is made again and step 0 is never touched.
    // What the repairs return is dropped; the caller gets the first failure.
    Result<void> Undo(Workspace& ws) override {
        for (std::size_t i = steps_.size(); i-- > 0;) {
            if (Result<void> undone = steps_[i]->Undo(ws); !undone) {
                // The steps undone already are made again, so that the group stays whole.
                for (std::size_t j = i + 1; j < steps_.size(); ++j) (void)steps_[j]->Redo(ws);
                return undone;
            }
        }
        return {};
    }

    Result<void> Redo(Workspace& ws) override {
        for (std::size_t i = 0; i < steps_.size(); ++i) {
            if (Result<void> redone = steps_[i]->Redo(ws); !redone) {
                for (std::size_t j = i; j-- > 0;) (void)steps_[j]->Undo(ws);
                return redone;
            }
        }
        return {};
    }

  private:
    std::string description_;
    std::vector<std::unique_ptr<UndoStep>> steps_;
    std::size_t bytes_ = 0;
};

}  // namespace

void UndoHistory::Record(std::unique_ptr<UndoStep> step) {
    DropRedo();
    if (groupDepth_ > 0) {
        groupSteps_.push_back(std::move(step));
        return;
    }
    Add(std::move(step));
}

void UndoHistory::Add(std::unique_ptr<UndoStep> step) {
    const std::size_t bytes = step->MemoryBytes();
    memoryBytes_ += bytes;
    done_.push_back({std::move(step), bytes});
    ++position_;
    DropOldestPastLimit();
}

// Undone entries count in memoryBytes_ until they go here. Saved at 5 and undone to 3, two new
// changes would bring position_ to 5 again and pass for the saved table, hence the -1.
void UndoHistory::DropRedo() {
    for (const auto& dropped : undone_) memoryBytes_ -= dropped.bytes;
    undone_.clear();
    // A save point among the steps dropped can never be reached again.
    if (savedPosition_ > position_) savedPosition_ = -1;
}

// groupDepth_ stays, because an UndoGroup still alive will call EndGroup and count it down.
void UndoHistory::Clear() {
    done_.clear();
    undone_.clear();
    memoryBytes_ = 0;
    position_ = 0;
    savedPosition_ = -1;
    groupSteps_.clear();
}

void UndoHistory::SetMemoryLimit(std::size_t bytes) {
    memoryLimit_ = bytes;
    DropOldestPastLimit();
}

void UndoHistory::NoteSaved() {
    savedPosition_ = position_;
}

std::string UndoHistory::UndoDescription() const {
    return done_.empty() ? std::string() : done_.back().step->Description();
}

std::string UndoHistory::RedoDescription() const {
    return undone_.empty() ? std::string() : undone_.back().step->Description();
}

// Extending a step does not move position_, so the step at the save point is withheld: the changed
// table would still count as saved.
UndoStep* UndoHistory::Newest() {
    if (groupDepth_ > 0) return groupSteps_.empty() ? nullptr : groupSteps_.back().get();
    if (done_.empty() || !undone_.empty() || savedPosition_ == position_) return nullptr;
    return done_.back().step.get();
}

void UndoHistory::ModifiedFromSavePoint(Workspace& ws) const {
    // Without a save since the history began, each step's own Modified holds.
    if (savedPosition_ >= 0) ws.Modified = position_ != savedPosition_;
}

Result<void> UndoHistory::Undo(Workspace& ws) {
    if (done_.empty()) return {};
    if (Result<void> undone = done_.back().step->Undo(ws); !undone) return undone;
    undone_.push_back(std::move(done_.back()));
    done_.pop_back();
    --position_;
    ModifiedFromSavePoint(ws);
    return {};
}

Result<void> UndoHistory::Redo(Workspace& ws) {
    if (undone_.empty()) return {};
    if (Result<void> redone = undone_.back().step->Redo(ws); !redone) return redone;
    done_.push_back(std::move(undone_.back()));
    undone_.pop_back();
    ++position_;
    ModifiedFromSavePoint(ws);
    return {};
}

void UndoHistory::BeginGroup() {
    ++groupDepth_;
}

// An inner "sort" within an outer "import" ends as "import"; when the outer group has no text,
// "sort" stays.
void UndoHistory::EndGroup(std::string description) {
    if (groupDescription_.empty() || groupDepth_ == 1) {
        if (!description.empty()) groupDescription_ = std::move(description);
    }
    if (--groupDepth_ > 0) return;
    std::vector<std::unique_ptr<UndoStep>> steps = std::move(groupSteps_);
    groupSteps_.clear();
    std::string name = std::exchange(groupDescription_, std::string());
    if (steps.empty()) return;
    if (steps.size() == 1 && name.empty()) {
        Add(std::move(steps.front()));
        return;
    }
    if (name.empty()) name = steps.front()->Description();
    Add(std::make_unique<GroupStep>(std::move(name), std::move(steps)));
}

// Forgetting leaves position_ alone. With a save at 0 and two changes forgotten, undoing the rest
// ends at 2, so the table rightly stays modified.
void UndoHistory::DropOldestPastLimit() {
    // The newest change stays even when it alone is past the bound: a change that cannot be
    // undone at once would surprise more than one that holds much memory.
    while (memoryBytes_ > memoryLimit_ && done_.size() > 1) {
        memoryBytes_ -= done_.front().bytes;
        done_.pop_front();
    }
}

}  // namespace trackfold
