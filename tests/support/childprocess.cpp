/*
 * Runs a function in a forked child, so that limits and lost rights stay out of the test process,
 * and turns the wait status into an exit code or a signal. PrepareChild works between the fork and
 * the body; a checked step that fails ends the child with a code from 123 to 126, and the body
 * never runs.
 */
#include "childprocess.h"

#include <grp.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <stdexcept>

namespace trackfold::testing {

namespace {

constexpr uid_t kNobody = 65534;

int PrepareChild(const ChildSetup& setup) {
    // Groups and gid go first: after setuid the process may no longer change them.
    if (setup.unprivileged && ::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
        return 125;
    if (setup.fileSizeLimit) {
        // SIGXFSZ dumps core by default; a zero limit keeps a killed child from leaving a core
        // file.
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        std::signal(SIGXFSZ, setup.killAtLimit ? SIG_DFL : SIG_IGN);
        const rlimit limit{*setup.fileSizeLimit, *setup.fileSizeLimit};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 126;
    }
    if (setup.addressSpaceLimit) {
        const rlimit limit{*setup.addressSpaceLimit, *setup.addressSpaceLimit};
        if (::setrlimit(RLIMIT_AS, &limit) != 0) return 124;
    }
    if (setup.terminalAnswer) {
        int terminal = -1, user = -1;
        if (::openpty(&terminal, &user, nullptr, nullptr, nullptr) != 0) return 123;
        ::dup2(user, STDIN_FILENO);
        const std::size_t length = std::strlen(setup.terminalAnswer);
        // The answer waits in the terminal's input queue until the body reads it. Both ends stay
        // open, since closing this one would hang up the terminal.
        if (::write(terminal, setup.terminalAnswer, length) != static_cast<ssize_t>(length))
            return 123;
    }
    return 0;
}

}  // namespace

ChildEnd RunInChild(const std::function<int()>& body, const ChildSetup& setup) {
    const pid_t child = ::fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
        const int refused = PrepareChild(setup);
        ::_exit(refused != 0 ? refused : body());
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child) throw std::runtime_error("waitpid failed");
    if (WIFSIGNALED(status)) return {-1, WTERMSIG(status)};
    return {WEXITSTATUS(status), 0};
}

pid_t GonePid() {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

}  // namespace trackfold::testing
