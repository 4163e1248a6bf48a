#pragma once

namespace trackfold::cli {

// While it lives, Ctrl+C (SIGINT) asks the running command to stop after the current file
// instead of ending the program; a second Ctrl+C ends it the usual way. When the program was
// started with SIGINT ignored (a background job), it stays ignored.
class InterruptCatcher {
  public:
    InterruptCatcher();
    ~InterruptCatcher();
    InterruptCatcher(const InterruptCatcher&) = delete;
    InterruptCatcher& operator=(const InterruptCatcher&) = delete;

    // True once Ctrl+C came while a catcher lived.
    static bool Requested();
};

}  // namespace trackfold::cli
