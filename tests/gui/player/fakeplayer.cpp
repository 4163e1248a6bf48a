/*
 * Runs scripted players on a private bus and gives each test a link to talk to them. The host's
 * constructor starts a thread, which connects, builds the players from their factories, exports
 * them and serves calls from its event loop until the destructor stops it. The constructor returns
 * only after registration has been tried, so the Start helpers can check the outcome at once.
 * Calls and answers pass through the host's one script, which the test reads while the host lives.
 */
#include "fakeplayer.h"

#include "qtapp.h"

namespace trackfold::testing {

PlayerHost::PlayerHost(QString address, QString service, QString path,
                       QDBusConnection::RegisterOptions options, Factory factory)
    : PlayerHost(std::move(address),
                 {{std::move(service), std::move(path), options, std::move(factory)}}) {}

PlayerHost::PlayerHost(QString address, std::vector<Registration> registrations)
    : address_(std::move(address)), registrations_(std::move(registrations)) {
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
        // The inner block ends the life of this connection object and of the players before the
        // named connection is dropped from the bus below.
        QDBusConnection connection = QDBusConnection::connectToBus(address_, name);
        std::vector<std::unique_ptr<QObject>> players;
        bool registered = connection.isConnected();
        for (const Registration& r : registrations_) {
            // The player is built even if an earlier registration failed; only the bus calls are
            // skipped then.
            players.emplace_back(r.factory(script));
            registered = registered &&
                         connection.registerObject(r.path, players.back().get(), r.options) &&
                         connection.registerService(r.service);
        }
        registered_ = registered;
        ready_.release();
        exec();
        for (const Registration& r : registrations_) {
            connection.unregisterService(r.service);
            connection.unregisterObject(r.path);
        }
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
    // The link holds the connection, so it goes before the name is disconnected.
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

namespace {

PlayerHost::Factory MprisFactory(bool trackList, QStringList schemes) {
    return [trackList, schemes](PlayerScript& script) {
        auto* object = new QObject;
        // The adaptors belong to `object` as children, which is how Qt D-Bus finds them and how
        // they are deleted.
        new FakeMprisRoot(object, script, trackList, schemes);
        new FakeMprisPlayer(object, script);
        if (trackList) new FakeMprisTrackList(object, script);
        return object;
    };
}

}  // namespace

std::unique_ptr<PlayerHost> FakePlayerBusTest::StartMpris(bool trackList, const QString& name,
                                                          QStringList schemes) {
    auto host = std::make_unique<PlayerHost>(bus.Address(), name, kMprisPath,
                                             QDBusConnection::ExportAdaptors,
                                             MprisFactory(trackList, std::move(schemes)));
    EXPECT_TRUE(host->Registered());
    return host;
}

std::unique_ptr<PlayerHost> FakePlayerBusTest::StartRemoteWithMpris(Answering answering) {
    // Both objects share one script, so calls made through either interface land in the same list.
    std::vector<PlayerHost::Registration> registrations = {
        {kRemoteName, kRemotePath, QDBusConnection::ExportAllSlots,
         [answering](PlayerScript& script) { return new FakeRemotePlayer(script, answering); }},
        {QStringLiteral("org.mpris.MediaPlayer2.audacious"), kMprisPath,
         QDBusConnection::ExportAdaptors, MprisFactory(false, {QStringLiteral("file")})},
    };
    auto host = std::make_unique<PlayerHost>(bus.Address(), std::move(registrations));
    EXPECT_TRUE(host->Registered());
    return host;
}

}  // namespace trackfold::testing
