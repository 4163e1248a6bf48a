/*
 * Runs a bus daemon as a child process and keeps the address it prints, empty when the daemon does
 * not start.
 */
#include "privatebus.h"

#include <sys/prctl.h>

#include <csignal>

namespace trackfold::testing {

PrivateBus::PrivateBus() {
    process_.setProgram(QStringLiteral("dbus-daemon"));
    process_.setArguments({"--session", "--nofork", "--print-address"});
    process_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    process_.start();
    if (!process_.waitForStarted(5000)) return;
    // Output may arrive in pieces, so this waits for a whole line.
    while (!process_.canReadLine() && process_.waitForReadyRead(5000)) {
    }
    address_ = QString::fromUtf8(process_.readLine()).trimmed();
}

PrivateBus::~PrivateBus() {
    process_.kill();
    process_.waitForFinished(5000);
}

}  // namespace trackfold::testing
