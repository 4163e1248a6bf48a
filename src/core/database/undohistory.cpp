#include "database/undohistory.h"

#include <utility>

namespace trackfold {

void UndoHistory::Record(std::unique_ptr<UndoStep> step) {
    for (const auto& dropped : undone_) memoryBytes_ -= dropped->MemoryBytes();
    undone_.clear();
    memoryBytes_ += step->MemoryBytes();
    done_.push_back(std::move(step));
    DropOldestPastLimit();
}

void UndoHistory::Clear() {
    done_.clear();
    undone_.clear();
    memoryBytes_ = 0;
}

void UndoHistory::SetMemoryLimit(std::size_t bytes) {
    memoryLimit_ = bytes;
    DropOldestPastLimit();
}

std::string UndoHistory::UndoDescription() const {
    return done_.empty() ? std::string() : done_.back()->Description();
}

std::string UndoHistory::RedoDescription() const {
    return undone_.empty() ? std::string() : undone_.back()->Description();
}

Result<void> UndoHistory::Undo(Workspace& ws) {
    if (done_.empty()) return {};
    if (Result<void> undone = done_.back()->Undo(ws); !undone) return undone;
    undone_.push_back(std::move(done_.back()));
    done_.pop_back();
    return {};
}

Result<void> UndoHistory::Redo(Workspace& ws) {
    if (undone_.empty()) return {};
    if (Result<void> redone = undone_.back()->Redo(ws); !redone) return redone;
    done_.push_back(std::move(undone_.back()));
    undone_.pop_back();
    return {};
}

void UndoHistory::DropOldestPastLimit() {
    // The newest change stays even when it alone is past the bound: a change that cannot be
    // undone at once would surprise more than one that holds much memory.
    while (memoryBytes_ > memoryLimit_ && done_.size() > 1) {
        memoryBytes_ -= done_.front()->MemoryBytes();
        done_.pop_front();
    }
}

}  // namespace trackfold
