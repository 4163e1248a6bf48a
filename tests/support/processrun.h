#pragma once

#include <string>
#include <utility>
#include <vector>

namespace trackfold::testing {

// What one run of a program printed and how it ended.
struct ProgramRun {
    int status = -1;  // the exit status, or 128 + the signal that ended it
    std::string out;
    std::string err;
};

struct ProgramSetup {
    // Set in the program's environment ("" values are set empty); the rest is inherited.
    std::vector<std::pair<std::string, std::string>> environment = {};
    // The working directory; empty: the test's own.
    std::string directory = {};
    // Removed from the program's environment.
    std::vector<std::string> unset = {};
    // The program starts with this signal (SIGINT for a Ctrl+C, SIGTERM, SIGHUP) waiting for it:
    // it arrives as soon as the program lets it in, which makes the moment of it repeatable.
    int signalWaiting = 0;
};

// Runs `program` with `args` (no shell), stdin from /dev/null, stdout and stderr captured
// through pipes (so neither is a terminal). Threads may run programs side by side.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const ProgramSetup& setup = {});

}  // namespace trackfold::testing
