// One program per session, on a private bus: the first start holds the name, a later one hands
// its files over byte for byte, and without a bus every start runs on its own.

#include "mainwindow/singleprogram.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <atomic>
#include <thread>

#include "privatebus.h"
#include "qtapp.h"

namespace trackfold::testing {
namespace {

using Paths = std::vector<std::string>;

// The holder answers from this thread's event loop, so the hand-over runs on another thread.
bool HandOverWhileServing(SingleProgram& from, const Paths& paths) {
    std::atomic<bool> done = false;
    bool taken = false;
    std::thread caller([&] {
        taken = from.HandOver(paths);
        done = true;
    });
    while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    caller.join();
    return taken;
}

TEST(SingleProgram, TheFirstStartHoldsTheNameAndALaterOneHandsItsFilesOver) {
    EnsureApplication();
    PrivateBus bus;
    ASSERT_FALSE(bus.Address().isEmpty()) << "dbus-daemon did not start";
    const Paths paths = {"/music/Abba - SOS.mp3", "/music/Caf\xe9 \xff.flac", "/db/songs.qtb"};
    std::vector<Paths> received;
    {
        SingleProgram first(QDBusConnection::connectToBus(bus.Address(), "first"));
        SingleProgram second(QDBusConnection::connectToBus(bus.Address(), "second"));
        ASSERT_TRUE(first.Claim());
        EXPECT_FALSE(second.Claim());
        // Files that come before the program can take them wait for it.
        EXPECT_TRUE(HandOverWhileServing(second, paths));
        EXPECT_TRUE(HandOverWhileServing(second, {}));
        first.SetReceiver([&](Paths p) { received.push_back(std::move(p)); });
        ASSERT_EQ(received.size(), 2u);
        EXPECT_EQ(received[0], paths);
        EXPECT_TRUE(received[1].empty());
        EXPECT_TRUE(HandOverWhileServing(second, {paths[0]}));
        EXPECT_EQ(received.size(), 3u);
    }
    // Once the holder has ended, the next start holds the name itself.
    SingleProgram next(QDBusConnection::connectToBus(bus.Address(), "next"));
    EXPECT_FALSE(next.HandOver({"/music/a.mp3"}));
    EXPECT_TRUE(next.Claim());
    QDBusConnection::disconnectFromBus("first");
    QDBusConnection::disconnectFromBus("second");
    QDBusConnection::disconnectFromBus("next");
}

TEST(SingleProgram, WithoutABusEveryStartRunsOnItsOwn) {
    EnsureApplication();
    SingleProgram alone(QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"),
                                                      QStringLiteral("no-bus")));
    EXPECT_FALSE(alone.Claim());
    EXPECT_FALSE(alone.HandOver({"/music/a.mp3"}));
    QDBusConnection::disconnectFromBus("no-bus");
}

}  // namespace
}  // namespace trackfold::testing
