/*
 * Records the first stop signal that comes while an InterruptCatcher lives, for the running
 * command to ask about between steps. The constructor installs the handler and keeps the earlier
 * actions, which the destructor puts back. This state is shared by the whole program, so only one
 * catcher may live at a time.
 */
#include "interrupt.h"

#include <signal.h>

#include <array>
#include <cstddef>

namespace trackfold::cli {

namespace {

constexpr std::array<int, 3> kStopSignals = {SIGINT, SIGTERM, SIGHUP};

volatile sig_atomic_t received = 0;
std::array<struct sigaction, kStopSignals.size()> previous{};
std::array<bool, kStopSignals.size()> installed{};

void OnStopSignal(int signal) {
    if (received == 0) received = signal;
}

}  // namespace

InterruptCatcher::InterruptCatcher() {
    received = 0;
    sigset_t stops;
    sigemptyset(&stops);
    for (std::size_t i = 0; i < kStopSignals.size(); ++i) {
        struct sigaction current {};
        ::sigaction(kStopSignals[i], nullptr, &current);
        // Skipping here leaves installed[i] false, so the destructor doesn't touch the signal, and
        // keeps it out of the set unblocked below.
        if (current.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = OnStopSignal;
        sigemptyset(&action.sa_mask);
        // The default action returns as the handler is entered, so the same signal coming again
        // ends the program.
        action.sa_flags = SA_RESETHAND;
        installed[i] = ::sigaction(kStopSignals[i], &action, &previous[i]) == 0;
        sigaddset(&stops, kStopSignals[i]);
    }
    // The signal must reach us even when whoever started us held it back.
    ::sigprocmask(SIG_UNBLOCK, &stops, nullptr);
}

InterruptCatcher::~InterruptCatcher() {
    for (std::size_t i = 0; i < kStopSignals.size(); ++i) {
        if (installed[i]) ::sigaction(kStopSignals[i], &previous[i], nullptr);
        installed[i] = false;
    }
}

bool InterruptCatcher::Requested() {
    return received != 0;
}

int InterruptCatcher::Signal() {
    return received;
}

}  // namespace trackfold::cli
