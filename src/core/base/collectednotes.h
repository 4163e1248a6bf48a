#pragma once

#include <string>

#include "base/userinterface.h"

namespace trackfold {

// Lines a command gathers while it works through many files and tells in one message at its end,
// so that a catalogue with many of them asks for one look rather than a box for each.
class CollectedNotes {
  public:
    void Add(const std::string& line);
    bool Empty() const { return text_.empty(); }
    // Shows the lines, one under the other, when there are any.
    void Report(UserInterface& ui) const;

  private:
    std::string text_;
};

}  // namespace trackfold
