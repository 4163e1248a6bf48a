#pragma once

#include "database/workspace.h"

namespace trackfold {

// Marks the workspace busy while a long command lets events run. Every command entry point takes
// one and does nothing when it is not Acquired(): that command was started by an event that the
// running command let through. An operation that lets events run takes one too; inside a running
// command it simply leaves the mark to its owner.
class CommandGuard {
  public:
    explicit CommandGuard(Workspace& ws) : ws_(ws), acquired_(!ws.commandRunning) {
        ws_.commandRunning = true;
    }
    ~CommandGuard() {
        if (acquired_) ws_.commandRunning = false;
    }
    CommandGuard(const CommandGuard&) = delete;
    CommandGuard& operator=(const CommandGuard&) = delete;

    bool Acquired() const { return acquired_; }

  private:
    Workspace& ws_;
    bool acquired_;
};

}  // namespace trackfold
