// The internal player on a private session bus: when it is offered, what a desktop client is told
// of the playing row, and what its orders do to the real decoder.

#include "player/mprisservice.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "database/rowprimitives.h"
#include "fakeplayer.h"
#include "mpegstream_fixture.h"
#include "playback/decoder.h"
#include "qtapp.h"
#include "recordingplayers.h"
#include "recordingui.h"
#include "tempdir.h"

namespace trackfold::testing {
namespace {

const QString kObject = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");

// What a sound applet hears: the player's changed properties.
class ChangeListener : public QObject {
    Q_OBJECT

  public:
    std::vector<QVariantMap> changes;

  public slots:
    void Changed(const QString& interface, const QVariantMap& changed, const QStringList&) {
        if (interface == kPlayer) changes.push_back(changed);
    }
};

class MprisServiceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        EnsureApplication();
        ASSERT_FALSE(bus.Address().isEmpty()) << "dbus-daemon did not start";
        setenv("TRACKFOLD_AUDIO", "dummy", 1);
        decoder.Load();
        ws.table.ResizeDataRows(3);
        for (int row = 1; row <= 3; ++row) {
            // About ten seconds each: still playing whenever the test looks.
            StreamWriter writer(FrameFormat{});
            writer.Frames(128, 400);
            const std::string path = dir.File("song " + std::to_string(row) + ".mp3");
            WriteFileBytes(path, writer.Bytes());
            ws.table.SetCell(row, kArtist, "Artist " + std::to_string(row));
            ws.table.SetCell(row, kSongname, "Song " + std::to_string(row));
            ws.table.SetCell(row, kAlbum, "Album");
            ws.table.SetCell(row, kPath, path);
        }
        ws.settings.chosenPlayer = kInternalPlayer;
        service = std::make_unique<MprisService>(
            ws, ui, Players{decoder, link, launch},
            QDBusConnection::connectToBus(bus.Address(), QStringLiteral("mpris-service")));
        client = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(bus.Address(), QStringLiteral("mpris-client")));
    }
    void TearDown() override {
        service.reset();
        client.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("mpris-service"));
        QDBusConnection::disconnectFromBus(QStringLiteral("mpris-client"));
    }

    // The service answers from this thread's event loop, so the client's call must let it run.
    QDBusMessage Call(const QString& interface, const QString& method,
                      const QVariantList& arguments = {}) {
        QDBusMessage message =
            QDBusMessage::createMethodCall(MprisService::kServiceName, kObject, interface, method);
        message.setArguments(arguments);
        QDBusPendingCall call = client->asyncCall(message, 5000);
        while (!call.isFinished()) QCoreApplication::processEvents();
        return call.reply();
    }
    void Order(const char* method, const QVariantList& arguments = {}) {
        const QDBusMessage reply = Call(kPlayer, QString::fromLatin1(method), arguments);
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << method;
    }
    QVariant Property(const QString& interface, const char* name) {
        const QDBusMessage reply =
            Call(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                 {interface, QString::fromLatin1(name)});
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
        return reply.arguments().first().value<QDBusVariant>().variant();
    }
    QString Status() { return Property(kPlayer, "PlaybackStatus").toString(); }
    QVariantMap Metadata() { return qdbus_cast<QVariantMap>(Property(kPlayer, "Metadata")); }
    qlonglong PositionUs() { return Property(kPlayer, "Position").toLongLong(); }
    bool NameOnBus() {
        return client->interface()->isServiceRegistered(MprisService::kServiceName).value();
    }
    std::string PlayingTitle() { return Metadata().value("xesam:title").toString().toStdString(); }
    bool WaitForPosition(qlonglong atLeastUs) {
        for (int i = 0; i < 1000; ++i) {
            if (PositionUs() >= atLeastUs) return true;
            QCoreApplication::processEvents();
        }
        return false;
    }
    std::string Path(int row) { return std::string(ws.table.Cell(row, kPath)); }

    PrivateBus bus;
    TempDir dir;
    Workspace ws;
    RecordingUi ui;
    Decoder decoder;
    RecordingLink link;
    RecordingLaunch launch;
    std::unique_ptr<MprisService> service;
    std::unique_ptr<QDBusConnection> client;
};

TEST_F(MprisServiceTest, OfferedOnlyWhileTheInternalPlayerIsChosen) {
    EXPECT_FALSE(NameOnBus());
    for (std::uint8_t choice : {kExternalPlayer, kDesktopPlayer, kUserPlayer}) {
        ws.settings.chosenPlayer = choice;
        service->Update();
        EXPECT_FALSE(NameOnBus()) << int(choice);
    }
    ws.settings.chosenPlayer = kInternalPlayer;
    service->Update();
    EXPECT_TRUE(NameOnBus());
    EXPECT_EQ(Property(QStringLiteral("org.mpris.MediaPlayer2"), "Identity").toString(),
              "Trackfold");
    EXPECT_EQ(Status(), "Stopped");
    EXPECT_EQ(Metadata().value("mpris:trackid").value<QDBusObjectPath>().path(),
              "/org/mpris/MediaPlayer2/TrackList/NoTrack");
    ws.settings.chosenPlayer = kExternalPlayer;
    service->Update();
    EXPECT_FALSE(NameOnBus());
}

TEST_F(MprisServiceTest, DesktopOrdersDriveTheDecoderAndMetadataNamesThePlayingRow) {
    service->Update();
    ChangeListener listener;
    ASSERT_TRUE(client->connect(MprisService::kServiceName, kObject,
                                QStringLiteral("org.freedesktop.DBus.Properties"),
                                QStringLiteral("PropertiesChanged"), &listener,
                                SLOT(Changed(QString, QVariantMap, QStringList))));
    decoder.SetStreamName(Path(2));
    decoder.Play(ui);
    // The idle pass tells listeners once of what changed.
    service->Update();
    service->Update();
    for (int i = 0; i < 400 && listener.changes.empty(); ++i) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    QCoreApplication::processEvents();
    ASSERT_EQ(listener.changes.size(), 1u);
    EXPECT_EQ(listener.changes[0].value("PlaybackStatus").toString(), "Playing");
    EXPECT_EQ(qdbus_cast<QVariantMap>(listener.changes[0].value("Metadata"))
                  .value("xesam:title")
                  .toString(),
              "Song 2");

    EXPECT_EQ(Status(), "Playing");
    const QVariantMap metadata = Metadata();
    EXPECT_EQ(metadata.value("mpris:trackid").value<QDBusObjectPath>().path(),
              "/org/trackfold/row/2");
    EXPECT_EQ(metadata.value("xesam:title").toString(), "Song 2");
    EXPECT_EQ(qdbus_cast<QStringList>(metadata.value("xesam:artist")), QStringList{"Artist 2"});
    EXPECT_EQ(metadata.value("xesam:album").toString(), "Album");
    EXPECT_EQ(metadata.value("mpris:length").toLongLong(), decoder.LengthMs() * 1000);
    EXPECT_TRUE(metadata.value("xesam:url").toString().startsWith("file:///"));

    struct Step {
        const char* order;
        const char* status;
        const char* title;
    };
    const Step steps[] = {
        {"Pause", "Paused", "Song 2"},     {"PlayPause", "Playing", "Song 2"},
        {"PlayPause", "Paused", "Song 2"}, {"Play", "Playing", "Song 2"},
        {"Next", "Playing", "Song 3"},     {"Next", "Playing", "Song 3"},  // the last row
        {"Previous", "Playing", "Song 2"}, {"Previous", "Playing", "Song 1"},
        {"Previous", "Playing", "Song 1"}, {"Stop", "Stopped", ""},
        {"Stop", "Stopped", ""},  // nothing playing: no error box
        {"Play", "Playing", "Song 1"},
    };
    for (const Step& s : steps) {
        Order(s.order);
        EXPECT_EQ(Status(), s.status) << s.order;
        EXPECT_EQ(PlayingTitle(), s.title) << s.order;
    }
    EXPECT_TRUE(ui.messages.empty());

    Order("Seek", {QVariant::fromValue(qlonglong{6'000'000})});
    EXPECT_TRUE(WaitForPosition(6'000'000));
    const QDBusObjectPath row1("/org/trackfold/row/1");
    // A position for another track is ignored.
    Order("SetPosition",
          {QVariant::fromValue(QDBusObjectPath("/org/trackfold/row/2")), qlonglong{0}});
    EXPECT_GE(PositionUs(), 6'000'000);
    Order("SetPosition", {QVariant::fromValue(row1), qlonglong{0}});
    for (int i = 0; i < 1000 && PositionUs() >= 6'000'000; ++i) QCoreApplication::processEvents();
    EXPECT_LT(PositionUs(), 6'000'000);

    // While a long command runs, the desktop's orders wait like the window's own.
    ws.commandRunning = true;
    Order("Stop");
    EXPECT_EQ(Status(), "Playing");
    ws.commandRunning = false;
}

}  // namespace
}  // namespace trackfold::testing

#include "mprisservice_test.moc"
