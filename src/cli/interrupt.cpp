/*
 * Turns SIGINT into a flag that a running command can poll. The constructor clears the flag and
 * installs the handler, and the destructor puts the earlier action back. Flag and saved action are
 * shared by the whole process, so catchers must not overlap.
 */
#include "interrupt.h"

#include <signal.h>

namespace trackfold::cli {

namespace {

volatile sig_atomic_t interrupted = 0;
struct sigaction previous {};
bool installed = false;

void OnInterrupt(int) {
    interrupted = 1;
}

}  // namespace

InterruptCatcher::InterruptCatcher() {
    interrupted = 0;
    struct sigaction current {};
    ::sigaction(SIGINT, nullptr, &current);
    if (current.sa_handler == SIG_IGN) return;
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    // SA_RESETHAND restores the default action as the handler is entered.
    action.sa_flags = SA_RESETHAND;
    installed = ::sigaction(SIGINT, &action, &previous) == 0;
    // A Ctrl+C must reach us even when whoever started us held it back.
    sigset_t interrupt;
    sigemptyset(&interrupt);
    sigaddset(&interrupt, SIGINT);
    ::sigprocmask(SIG_UNBLOCK, &interrupt, nullptr);
}

InterruptCatcher::~InterruptCatcher() {
    if (installed) ::sigaction(SIGINT, &previous, nullptr);
    installed = false;
}

bool InterruptCatcher::Requested() {
    return interrupted != 0;
}

}  // namespace trackfold::cli
