#pragma once

namespace trackfold::cli {

// While it lives, Ctrl+C (SIGINT), SIGTERM and SIGHUP ask the running command to stop after the
// current file instead of ending the program, so that what it did is saved; a second such signal
// ends it the usual way. A signal the program was started with ignored (a background job, nohup)
// stays ignored.
class InterruptCatcher {
  public:
    InterruptCatcher();
    ~InterruptCatcher();
    InterruptCatcher(const InterruptCatcher&) = delete;
    InterruptCatcher& operator=(const InterruptCatcher&) = delete;

    // True once one of the signals came while a catcher lived.
    static bool Requested();
    // The first signal that came, or 0.
    static int Signal();
};

}  // namespace trackfold::cli
