#include "fakeplayer.h"

#include <sys/prctl.h>

#include <csignal>

#include "qtapp.h"

namespace trackfold::testing {

PrivateBus::PrivateBus() {
    process_.setProgram(QStringLiteral("dbus-daemon"));
    process_.setArguments({"--session", "--nofork", "--print-address"});
    process_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    process_.start();
    if (!process_.waitForStarted(5000)) return;
    while (!process_.canReadLine() && process_.waitForReadyRead(5000)) {
    }
    address_ = QString::fromUtf8(process_.readLine()).trimmed();
}

PrivateBus::~PrivateBus() {
    process_.kill();
    process_.waitForFinished(5000);
}

PlayerHost::PlayerHost(QString address, QString service, QString path,
                       QDBusConnection::RegisterOptions options, Factory factory)
    : address_(std::move(address)),
      service_(std::move(service)),
      path_(std::move(path)),
      options_(options),
      factory_(std::move(factory)) {
    start();
    ready_.acquire();
}

PlayerHost::~PlayerHost() {
    quit();
    wait();
}

void PlayerHost::run() {
    const QString name = QStringLiteral("host-%1").arg(++counter_);
    {
        QDBusConnection connection = QDBusConnection::connectToBus(address_, name);
        std::unique_ptr<QObject> player(factory_(script));
        registered_ = connection.isConnected() &&
                      connection.registerObject(path_, player.get(), options_) &&
                      connection.registerService(service_);
        ready_.release();
        exec();
        connection.unregisterService(service_);
        connection.unregisterObject(path_);
    }
    QDBusConnection::disconnectFromBus(name);
}

void FakePlayerBusTest::SetUp() {
    EnsureApplication();
    ASSERT_FALSE(bus.Address().isEmpty()) << "dbus-daemon did not start";
    clientName = QStringLiteral("link-client-%1").arg(++clients);
    link =
        std::make_unique<DBusPlayerLink>(QDBusConnection::connectToBus(bus.Address(), clientName));
}

void FakePlayerBusTest::TearDown() {
    link.reset();
    QDBusConnection::disconnectFromBus(clientName);
}

std::unique_ptr<PlayerHost> FakePlayerBusTest::StartRemote(Answering answering) {
    auto host = std::make_unique<PlayerHost>(
        bus.Address(), kRemoteName, kRemotePath, QDBusConnection::ExportAllSlots,
        [answering](PlayerScript& script) { return new FakeRemotePlayer(script, answering); });
    EXPECT_TRUE(host->Registered());
    return host;
}

std::unique_ptr<PlayerHost> FakePlayerBusTest::StartMpris(bool trackList) {
    auto makePlayer = [trackList](PlayerScript& script) {
        auto* object = new QObject;
        new FakeMprisRoot(object, script, trackList);
        new FakeMprisPlayer(object, script);
        if (trackList) new FakeMprisTrackList(object, script);
        return object;
    };
    auto host = std::make_unique<PlayerHost>(bus.Address(), kMprisName, kMprisPath,
                                             QDBusConnection::ExportAdaptors, makePlayer);
    EXPECT_TRUE(host->Registered());
    return host;
}

}  // namespace trackfold::testing
