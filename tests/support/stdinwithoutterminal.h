#pragma once

#include <fcntl.h>
#include <unistd.h>

namespace trackfold::testing {

// Questions look at stdin; a run under this is a script's, with no terminal there.
class StdinWithoutTerminal {
  public:
    StdinWithoutTerminal() : saved_(::dup(STDIN_FILENO)) {
        const int none = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        ::dup2(none, STDIN_FILENO);
        ::close(none);
    }
    ~StdinWithoutTerminal() {
        ::dup2(saved_, STDIN_FILENO);
        ::close(saved_);
    }
    StdinWithoutTerminal(const StdinWithoutTerminal&) = delete;
    StdinWithoutTerminal& operator=(const StdinWithoutTerminal&) = delete;

  private:
    int saved_;
};

}  // namespace trackfold::testing
