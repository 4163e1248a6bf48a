#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <functional>
#include <optional>

namespace trackfold::testing {

// How a child process is set up before the body runs.
struct ChildSetup {
    // Files may grow to at most this many bytes: a write past it fails as on a full disk (EFBIG),
    // or, with killAtLimit, ends the process at that very write (SIGXFSZ), as a kill would.
    std::optional<rlim_t> fileSizeLimit{};
    bool killAtLimit = false;
    // Drops root to the user "nobody" first, so that permission bits hold as they do for users.
    bool unprivileged = false;
    // The process may map at most this many bytes: an allocation sized by a claim in a file
    // fails instead of taking the machine's memory.
    std::optional<rlim_t> addressSpaceLimit{};
    // Standard input becomes a terminal that already holds this typed answer ("y\n"), so that
    // a question the body asks is answered as a user would.
    const char* terminalAnswer = nullptr;
};

struct ChildEnd {
    int exitCode = -1;  // -1 when a signal ended it
    int signal = 0;
};

// Runs `body` in a forked child and returns how it ended; the body's result is the exit code. The
// child leaves through _exit, so nothing of the test framework runs twice.
ChildEnd RunInChild(const std::function<int()>& body, const ChildSetup& setup = {});

// The number of a process that has ended and been waited for (the owner of a killed writer's
// leftovers). Should it be reused before the test looks, a file named after it is merely kept.
pid_t GonePid();

}  // namespace trackfold::testing
