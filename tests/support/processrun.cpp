/*
 * Starts a program as a child process, collects what it prints and reports how it ended.
 * RunProgram prepares the argument and environment arrays, forks, and lets the child rewire its
 * standard streams before the exec. The parent then closes its own copies of the pipes' write ends
 * and hands the read ends to ReadBoth. That close has to come first: while the parent still holds
 * a write end, the pipe never reports end of file and the reading loop would not finish. The child
 * is waited for last, once its output has been drained.
 */
#include "processrun.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace trackfold::testing {

namespace {

// Waits on both pipes at once, because a child that fills one pipe while the parent blocks on the
// other would hang them both. Takes over the descriptors and closes each at end of file or on a
// read error.
void ReadBoth(int outFd, int errFd, std::string& out, std::string& err) {
    pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    std::string* sinks[2] = {&out, &err};
    int open = 2;
    char buffer[4096];
    while (open > 0) {
        if (::poll(fds, 2, -1) < 0) break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            } else {
                ::close(fds[i].fd);
                // poll skips negative descriptors, so a finished pipe no longer wakes the loop.
                fds[i].fd = -1;
                --open;
            }
        }
    }
}

}  // namespace

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const ProgramSetup& setup) {
    int outPipe[2], errPipe[2];
    if (::pipe(outPipe) != 0 || ::pipe(errPipe) != 0) throw std::runtime_error("pipe failed");
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // Made before the fork: between fork and exec the child of a program with threads may only
    // make calls that take no lock (no setenv, no malloc), so that tests can run programs side by
    // side from threads of their own.
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text(*entry);
        const std::string name = text.substr(0, text.find('='));
        const bool replaced = std::any_of(setup.environment.begin(), setup.environment.end(),
                                          [&](const auto& e) { return e.first == name; });
        const bool removed =
            std::find(setup.unset.begin(), setup.unset.end(), name) != setup.unset.end();
        // A name listed both as set and as unset loses its inherited entry here but still gets the
        // set value below.
        if (!replaced && !removed) environment.push_back(text);
    }
    for (const auto& [name, value] : setup.environment) environment.push_back(name + "=" + value);
    std::vector<char*> envp;
    // Pointers are taken only once the list is complete, since growing it could move the strings.
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);

    const pid_t child = ::fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
        const int null = ::open("/dev/null", O_RDONLY);
        ::dup2(null, STDIN_FILENO);
        ::dup2(outPipe[1], STDOUT_FILENO);
        ::dup2(errPipe[1], STDERR_FILENO);
        ::close(outPipe[0]);
        ::close(errPipe[0]);
        // The directory changes before the exec, so a relative program path is resolved from the
        // new one. A failure here or in the exec shows up as status 127.
        if (!setup.directory.empty() && ::chdir(setup.directory.c_str()) != 0) ::_exit(127);
        // Ignored signals stay ignored across exec, so a test run that ignores one would otherwise
        // pass that on.
        for (int stop : {SIGINT, SIGTERM, SIGHUP}) ::signal(stop, SIG_DFL);
        if (setup.signalWaiting != 0) {
            // Blocked signals stay pending across exec.
            sigset_t waiting;
            sigemptyset(&waiting);
            sigaddset(&waiting, setup.signalWaiting);
            ::sigprocmask(SIG_BLOCK, &waiting, nullptr);
            ::kill(::getpid(), setup.signalWaiting);
        }
        ::execve(program.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    ProgramRun run;
    ReadBoth(outPipe[0], errPipe[0], run.out, run.err);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A program ended by SIGINT (2) gives 130, the number a shell would report.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

}  // namespace trackfold::testing
