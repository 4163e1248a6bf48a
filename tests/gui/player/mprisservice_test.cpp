// The internal player on a private session bus, as a desktop client sees it: when it is offered
// and under which name, the types of what it answers, what its orders do to the real decoder and
// the volume slider, what listeners are told, and that no call ever waits on a message box.

#include "player/mprisservice.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QDialog>
#include <QMessageBox>
#include <QUrl>
#include <QWidget>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "database/rowprimitives.h"
#include "id3v2bytes.h"
#include "mpegstream_fixture.h"
#include "playback/decoder.h"
#include "playback/transport.h"
#include "player/playercontrols.h"
#include "positionskin.h"
#include "privatebus.h"
#include "qtapp.h"
#include "recordingplayers.h"
#include "skin/skin.h"
#include "skin/skinnedimage.h"
#include "tempdir.h"

namespace trackfold::testing {
namespace {

// Both interfaces sit on this one object. Their properties are read through the third,
// kProperties, which takes the interface name as its first argument.
const QString kObject = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kRoot = QStringLiteral("org.mpris.MediaPlayer2");
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

// The window's port, with every box it would have shown written down instead of shown.
class BoxRecordingUi : public QtUserInterface {
  public:
    // The base class is handed a function that stands in for running a dialog. It captures this
    // before the boxes member is constructed, so it may run only after construction is complete.
    // Returning 0 ends the dialog at once, so no test can hang in a modal loop.
    BoxRecordingUi()
        : QtUserInterface([this](QDialog& dialog) {
              auto* box = qobject_cast<QMessageBox*>(&dialog);
              boxes.push_back(box ? box->text().toStdString() : "a dialog");
              return 0;
          }) {}
    void ShowStatus(const std::string& text) override { statuses.push_back(text); }
    // Looks through all lines recorded so far, not just the last, and matches a part of the text,
    // since the end of a decoder's message can vary.
    bool StatusShown(const std::string& part) const {
        for (const std::string& status : statuses)
            if (status.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> statuses;
    std::vector<std::string> boxes;
};

// What a sound applet hears.
class Listener : public QObject {
    Q_OBJECT

  public:
    // Connections are made by slot name through SLOT(), so the class needs Q_OBJECT and the .moc
    // file included at the end of the source.
    std::vector<QVariantMap> changes;
    std::vector<qlonglong> seeks;

  public slots:
    // PropertiesChanged names the interface it speaks for. Keeping just the player's lets the
    // tests count signals exactly. The list of invalidated names is not recorded.
    void Changed(const QString& interface, const QVariantMap& changed, const QStringList&) {
        if (interface == kPlayer) changes.push_back(changed);
    }
    void Seeked(qlonglong positionUs) { seeks.push_back(positionUs); }
};

// The D-Bus signature a value came over the bus with.
QString Signature(const QVariant& value) {
    // Qt hands over a type it does not unpack by itself, such as the a{sv} of the metadata, as a
    // QDBusArgument that still knows its signature. Plain values and string lists arrive as Qt
    // types and are mapped back to theirs.
    if (value.metaType() == QMetaType::fromType<QDBusArgument>())
        return value.value<QDBusArgument>().currentSignature();
    return QString::fromLatin1(QDBusMetaType::typeToSignature(value.metaType()));
}

// Service and client share one thread but use separate connections to a private bus daemon, so
// calls and signals really travel over the bus. No idle handler runs here: a test calls Update()
// itself wherever the window's idle pass would.
class MprisServiceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Skipping leaves SetUp() early and the test body does not run, but TearDown() still does,
        // so it has to cope with a service and client that were never made.
        if (bus.Address().isEmpty()) GTEST_SKIP() << "dbus-daemon is missing or did not start";
        setenv("TRACKFOLD_AUDIO", "dummy", 1);
        // Extracted covers go below the temporary directory instead of the user's own cache. The
        // final 1 makes setenv replace a value inherited from the shell.
        setenv("XDG_CACHE_HOME", dir.File("cache").c_str(), 1);
        decoder.Load();
        ws.table.ResizeDataRows(3);
        for (int row = 1; row <= 3; ++row) {
            const std::string path = Song("song " + std::to_string(row) + ".mp3");
            ws.table.SetCell(row, kArtist, "Artist " + std::to_string(row));
            ws.table.SetCell(row, kSongname, "Song " + std::to_string(row));
            ws.table.SetCell(row, kAlbum, "Album");
            ws.table.SetCell(row, kPath, path);
        }
        ws.settings.chosenPlayer = kInternalPlayer;
        skin.Assign(PositionSkin());
        controls = std::make_unique<PlayerControls>(WindowContext{ws, ui, skin, &window, nullptr},
                                                    Players{decoder, link, launch});
        // Creating the service does not yet claim a bus name; that happens in the first Update()
        // with the internal player chosen, so each test begins with that call.
        service = MakeService(QStringLiteral("mpris-service"));
        client = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(bus.Address(), QStringLiteral("mpris-client")));
    }
    void TearDown() override {
        // Qt keeps a named connection until it is disconnected and returns the existing one when
        // the name is asked for again. Without the loop below, the next test would get connections
        // to this test's bus. A name that was never opened, as "mpris-second" usually is, does no
        // harm there.
        service.reset();
        client.reset();
        for (const char* name : {"mpris-service", "mpris-second", "mpris-client"})
            QDBusConnection::disconnectFromBus(QString::fromLatin1(name));
    }

    // A second service needs its own connection name, or it would share the first one's connection
    // and could not compete with it for the bus name. Raise and quit are merely counted, so no
    // test loses its window or ends the process.
    std::unique_ptr<MprisService> MakeService(const QString& connectionName) {
        MprisWindowActions actions;
        actions.raise = [this] { ++raises; };
        actions.quit = [this] { ++quits; };
        return std::make_unique<MprisService>(
            ws, ui, *controls, Players{decoder, link, launch}, std::move(actions),
            QDBusConnection::connectToBus(bus.Address(), connectionName));
    }
    // About ten seconds of MPEG audio: still playing whenever the test looks.
    std::string Song(const std::string& name, const std::string& id3v2 = {}) {
        StreamWriter writer(FrameFormat{});
        writer.Frames(128, 400);
        const std::string path = dir.File(name);
        // The tag bytes, if given, stand in front of the audio frames, where an ID3v2 tag belongs.
        WriteFileBytes(path, id3v2 + writer.Bytes());
        return path;
    }
    void Listen(Listener& listener) {
        // A failed ASSERT leaves just this helper, not the test that called it. The slot's
        // parameter types must match the signal's signature, sa{sv}as here and x for Seeked, or
        // the connection is refused.
        ASSERT_TRUE(client->connect(MprisService::kServiceName, kObject, kProperties,
                                    QStringLiteral("PropertiesChanged"), &listener,
                                    SLOT(Changed(QString, QVariantMap, QStringList))));
        ASSERT_TRUE(client->connect(MprisService::kServiceName, kObject, kPlayer,
                                    QStringLiteral("Seeked"), &listener, SLOT(Seeked(qlonglong))));
    }
    // Signals travel through the bus daemon; a call made after them answers after them.
    void Settle() { Call(kProperties, QStringLiteral("GetAll"), {kRoot}); }

    // The service answers from this thread's event loop, so the client's call must let it run.
    QDBusMessage Call(const QString& interface, const QString& method,
                      const QVariantList& arguments = {},
                      const QString& service = MprisService::kServiceName) {
        QDBusMessage message = QDBusMessage::createMethodCall(service, kObject, interface, method);
        message.setArguments(arguments);
        // The loop below ends even if nobody answers: after 5000 ms the call finishes with an
        // error reply. That reply is returned like any other, so a caller that cares has to look
        // at its type.
        QDBusPendingCall call = client->asyncCall(message, 5000);
        while (!call.isFinished()) QCoreApplication::processEvents();
        return call.reply();
    }
    // For orders that must succeed: an error reply fails the test but lets it go on. Calls that
    // are meant to be refused use Call() directly.
    void Order(const char* method, const QVariantList& arguments = {}) {
        const QDBusMessage reply = Call(kPlayer, QString::fromLatin1(method), arguments);
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage)
            << method << ": " << reply.errorMessage().toStdString();
    }
    // Get wraps its value in a D-Bus variant, which is taken off here. An error reply becomes an
    // invalid QVariant, which turns into an empty string, 0 or false in the helpers below, so a
    // test can tell it apart only through isValid().
    QVariant Property(const QString& interface, const char* name) {
        const QDBusMessage reply =
            Call(kProperties, QStringLiteral("Get"), {interface, QString::fromLatin1(name)});
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
        return reply.arguments().first().value<QDBusVariant>().variant();
    }
    // Set expects a variant as its third argument. The inner QDBusVariant makes it travel as type
    // v; a bare double would be sent as d and not fit the method.
    QDBusMessage SetProperty(const char* name, const QVariant& value) {
        return Call(kProperties, QStringLiteral("Set"),
                    {kPlayer, QString::fromLatin1(name), QVariant::fromValue(QDBusVariant(value))});
    }
    QString Status() { return Property(kPlayer, "PlaybackStatus").toString(); }
    // The map arrives still packed in a QDBusArgument, so it takes qdbus_cast; a plain toMap()
    // would come back empty.
    QVariantMap Metadata() { return qdbus_cast<QVariantMap>(Property(kPlayer, "Metadata")); }
    QString TrackId() { return Metadata().value("mpris:trackid").value<QDBusObjectPath>().path(); }
    qlonglong PositionUs() { return Property(kPlayer, "Position").toLongLong(); }
    bool NameOnBus(const QString& name = MprisService::kServiceName) {
        return client->interface()->isServiceRegistered(name).value();
    }
    // The decoder takes up a jump in its own time, so the position is polled. Each round is a full
    // bus call, and after 1000 rounds the wait gives up with false instead of hanging.
    bool WaitForPosition(qlonglong atLeastUs) {
        for (int i = 0; i < 1000; ++i) {
            if (PositionUs() >= atLeastUs) return true;
            QCoreApplication::processEvents();
        }
        return false;
    }
    // Starts the song on the decoder without going through the bus, so listeners hear of it at the
    // next Update() and not before.
    void PlayRow(int row) {
        ws.cursor.row = row;
        decoder.SetStreamName(std::string(ws.table.Cell(row, kPath)));
        decoder.Play(ui);
    }

    // Members are constructed in this order, so the application has to come first: a QWidget such
    // as window cannot be created without one.
    QApplication& app = EnsureApplication();
    PrivateBus bus;
    TempDir dir;
    Workspace ws;
    BoxRecordingUi ui;
    Decoder decoder;
    RecordingLink link;
    RecordingLaunch launch;
    Skin skin;
    QWidget window;
    // These three come last because they work on the members above. Being destroyed in reverse
    // order, they go before the decoder, the workspace and the window they use.
    std::unique_ptr<PlayerControls> controls;
    std::unique_ptr<MprisService> service;
    std::unique_ptr<QDBusConnection> client;
    int raises = 0;
    int quits = 0;
};

// The name must follow the setting in both directions: absent under the three other players,
// present once the internal one is chosen, and given up again when the choice changes back.
TEST_F(MprisServiceTest, OfferedOnlyWhileTheInternalPlayerIsChosen) {
    EXPECT_FALSE(NameOnBus());
    for (std::uint8_t choice : {kExternalPlayer, kDesktopPlayer, kUserPlayer}) {
        ws.settings.chosenPlayer = choice;
        service->Update();
        // Printed as an int, because a uint8_t would go to the stream as a character.
        EXPECT_FALSE(NameOnBus()) << int(choice);
    }
    ws.settings.chosenPlayer = kInternalPlayer;
    service->Update();
    EXPECT_TRUE(NameOnBus());
    EXPECT_EQ(Status(), "Stopped");
    // With nothing loaded, the track id is the path that MPRIS reserves for "no track", not one of
    // the catalogue's rows.
    EXPECT_EQ(TrackId(), "/org/mpris/MediaPlayer2/TrackList/NoTrack");
    ws.settings.chosenPlayer = kExternalPlayer;
    service->Update();
    EXPECT_FALSE(NameOnBus());
}

// The first service holds the plain name, so the second must fall back to one with the process id
// appended. Both run in this process, so the test can work out that name from its own pid.
TEST_F(MprisServiceTest, ASecondCopyTakesAnInstanceName) {
    service->Update();
    auto second = MakeService(QStringLiteral("mpris-second"));
    second->Update();
    const QString instance =
        MprisService::kServiceName + QStringLiteral(".instance") + QString::number(::getpid());
    EXPECT_EQ(service->BusName(), MprisService::kServiceName);
    EXPECT_EQ(second->BusName(), instance);
    EXPECT_TRUE(NameOnBus(instance));
    const QDBusMessage reply =
        Call(kProperties, QStringLiteral("Get"), {kRoot, QStringLiteral("Identity")}, instance);
    EXPECT_EQ(reply.arguments().value(0).value<QDBusVariant>().variant().toString(), "Trackfold");
    // Destroying the service must release its name, or desktops would go on listing a player that
    // is gone.
    second.reset();
    EXPECT_FALSE(NameOnBus(instance));
}

TEST_F(MprisServiceTest, EveryPropertyComesWithTheTypeTheInterfaceGives) {
    service->Update();
    const std::string covered =
        Song("covered.mp3",
             Id3v2TagBytes({3, {PictureFrame(), TextFrame("TRCK", Id3Text::Latin1, "4")}}));
    // The path has to be in the table before PlayRow(), which reads it from there. The tag
    // supplies what the row does not set: the cover and track number 4.
    ws.table.SetCell(2, kPath, covered);
    PlayRow(2);
    struct Expected {
        const QString& interface;
        const char* name;
        const char* signature;
    };
    const Expected properties[] = {
        {kRoot, "CanQuit", "b"},
        {kRoot, "CanRaise", "b"},
        {kRoot, "HasTrackList", "b"},
        {kRoot, "Identity", "s"},
        {kRoot, "DesktopEntry", "s"},
        {kRoot, "SupportedUriSchemes", "as"},
        {kRoot, "SupportedMimeTypes", "as"},
        {kPlayer, "PlaybackStatus", "s"},
        {kPlayer, "LoopStatus", "s"},
        {kPlayer, "Rate", "d"},
        {kPlayer, "Shuffle", "b"},
        {kPlayer, "Metadata", "a{sv}"},
        {kPlayer, "Volume", "d"},
        {kPlayer, "Position", "x"},
        {kPlayer, "MinimumRate", "d"},
        {kPlayer, "MaximumRate", "d"},
        {kPlayer, "CanGoNext", "b"},
        {kPlayer, "CanGoPrevious", "b"},
        {kPlayer, "CanPlay", "b"},
        {kPlayer, "CanPause", "b"},
        {kPlayer, "CanSeek", "b"},
        {kPlayer, "CanControl", "b"},
    };
    // There was no Update() since PlayRow(), so Get has to answer from the decoder's present state
    // and not from what was last announced.
    for (const Expected& p : properties) {
        const QVariant value = Property(p.interface, p.name);
        EXPECT_TRUE(value.isValid()) << p.name;
        EXPECT_EQ(Signature(value), p.signature) << p.name;
    }

    for (const char* name : {"CanQuit", "CanRaise"})
        EXPECT_TRUE(Property(kRoot, name).toBool()) << name;
    EXPECT_EQ(Property(kRoot, "DesktopEntry").toString(), "org.trackfold.Trackfold");
    const QStringList types = Property(kRoot, "SupportedMimeTypes").toStringList();
    for (const char* type : {"audio/mpeg", "audio/flac", "audio/ogg", "audio/opus", "audio/mp4",
                             "audio/aac", "audio/x-wav", "audio/x-aiff"})
        EXPECT_TRUE(types.contains(QString::fromLatin1(type))) << type;
    EXPECT_EQ(Property(kPlayer, "LoopStatus").toString(), "None");

    const QDBusArgument metadata = Property(kPlayer, "Metadata").value<QDBusArgument>();
    QVariantMap entries;
    // Unpacks the map one level only. Its values keep the types they were sent with, which is what
    // the signature check below needs.
    metadata >> entries;
    const std::pair<const char*, const char*> fields[] = {
        {"mpris:trackid", "o"},     {"mpris:length", "x"}, {"xesam:title", "s"},
        {"xesam:artist", "as"},     {"xesam:album", "s"},  {"xesam:url", "s"},
        {"xesam:trackNumber", "i"}, {"mpris:artUrl", "s"},
    };
    for (const auto& [key, signature] : fields)
        EXPECT_EQ(Signature(entries.value(QString::fromLatin1(key))), signature) << key;
    EXPECT_EQ(entries.value("mpris:trackid").value<QDBusObjectPath>().path(),
              "/org/trackfold/row/2");
    EXPECT_EQ(entries.value("xesam:title").toString(), "Song 2");
    EXPECT_EQ(qdbus_cast<QStringList>(entries.value("xesam:artist")), QStringList{"Artist 2"});
    // The decoder counts in milliseconds and MPRIS in microseconds, hence the factor of 1000 here
    // and in the seeks further down.
    EXPECT_EQ(entries.value("mpris:length").toLongLong(), decoder.LengthMs() * 1000);
    EXPECT_EQ(entries.value("xesam:url").toString(),
              QUrl::fromLocalFile(QString::fromStdString(covered)).toString(QUrl::FullyEncoded));
    EXPECT_EQ(entries.value("xesam:trackNumber").toInt(), 4);
    // The cover, extracted into the cache for the applet to show.
    const QUrl art(entries.value("mpris:artUrl").toString());
    ASSERT_TRUE(art.isLocalFile());
    const std::string picture = art.toLocalFile().toStdString();
    // rfind with start 0 can match at the very beginning only, so this checks that the file lies
    // in the cache directory set in SetUp().
    EXPECT_EQ(picture.rfind(dir.File("cache/trackfold/covers/"), 0), 0u) << picture;
    // The file must equal the frame's payload from byte 14 on: what stands in front of the image
    // data does not belong in it.
    EXPECT_EQ(ReadFileBytes(picture), PictureFrame().payload.substr(14));

    // A song without a cover has none.
    PlayRow(1);
    EXPECT_FALSE(Metadata().contains("mpris:artUrl"));
}

TEST_F(MprisServiceTest, OrdersDriveTheDecoderAndListenersHearOfEveryChange) {
    service->Update();
    Listener listener;
    Listen(listener);
    PlayRow(2);
    // The idle pass tells listeners once of what changed.
    service->Update();
    service->Update();
    Settle();
    // Two updates but one signal, which carries status and metadata together: the second Update()
    // found nothing new. The size is asserted because the next lines index into the list.
    ASSERT_EQ(listener.changes.size(), 1u);
    EXPECT_EQ(listener.changes[0].value("PlaybackStatus").toString(), "Playing");
    EXPECT_EQ(qdbus_cast<QVariantMap>(listener.changes[0].value("Metadata"))
                  .value("xesam:title")
                  .toString(),
              "Song 2");

    // Repeated orders must not toggle: Pause on a paused song and Play on a playing one leave the
    // status alone, and only PlayPause switches. The list ends with Play because the seeks below
    // need a running song.
    const std::pair<const char*, const char*> steps[] = {
        {"Pause", "Paused"},     {"Pause", "Paused"}, {"PlayPause", "Playing"},
        {"PlayPause", "Paused"}, {"Play", "Playing"}, {"Play", "Playing"},
        {"Stop", "Stopped"},     {"Stop", "Stopped"},  // nothing playing: no message
        {"Play", "Playing"},
    };
    for (const auto& [order, status] : steps) {
        Order(order);
        EXPECT_EQ(Status(), status) << order;
    }
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_TRUE(ui.statuses.empty());
    Settle();
    EXPECT_EQ(listener.changes.back().value("PlaybackStatus").toString(), "Playing");

    // The counts below are exact, so any seek reported during the steps above is dropped first.
    listener.seeks.clear();
    // Seek takes an offset, not a position: six seconds forward from wherever the song is now.
    Order("Seek", {QVariant::fromValue(qlonglong{6'000'000})});
    EXPECT_TRUE(WaitForPosition(6'000'000));
    // A position for another track, or beyond this one, is ignored.
    const QDBusObjectPath row2("/org/trackfold/row/2");
    Order("SetPosition", {QVariant::fromValue(QDBusObjectPath("/org/trackfold/row/3")), 0LL});
    // One microsecond beyond the end is already too far. The three ignored orders still get a
    // normal reply, since Order() would fail on an error.
    Order("SetPosition", {QVariant::fromValue(row2), qlonglong{decoder.LengthMs() * 1000 + 1}});
    Order("SetPosition", {QVariant::fromValue(row2), -1LL});
    EXPECT_GE(PositionUs(), 6'000'000);
    Order("SetPosition", {QVariant::fromValue(row2), 1'000'000LL});
    // Waits for the jump back to one second to take effect; until then the old position of six
    // seconds or more is still reported.
    for (int i = 0; i < 1000 && PositionUs() >= 6'000'000; ++i) QCoreApplication::processEvents();
    EXPECT_LT(PositionUs(), 6'000'000);
    Settle();
    // Two signals for five orders: the three ignored ones sent none. The first value has a lower
    // bound only, as the offset was added to a moving position, while SetPosition names its target
    // and must be told exactly.
    ASSERT_EQ(listener.seeks.size(), 2u);
    EXPECT_GE(listener.seeks[0], 6'000'000);
    EXPECT_EQ(listener.seeks[1], 1'000'000);

    // A jump the window made (its position bar) is a seek too; playing on is none.
    service->Update();
    // This goes to the decoder in milliseconds, past the service, which can notice it only by
    // comparing positions. The Update() before it gives a fresh one near one second, so the leap
    // to five cannot pass for ordinary playing. The second Update() afterwards must not report it
    // again.
    decoder.Seek(5000);
    for (int i = 0; i < 1000 && decoder.PositionMs() < 5000; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    service->Update();
    service->Update();
    Settle();
    ASSERT_EQ(listener.seeks.size(), 3u);
    EXPECT_GE(listener.seeks.back(), 5'000'000);

    // Stepping is the window's own transport command; a seek past the end is the next song.
    ws.settings.loopStatus = "Playlist";
    const std::pair<const char*, int> steps2[] = {{"Previous", kTransportPrevious},
                                                  {"Next", kTransportNext}};
    for (const auto& [order, command] : steps2) {
        // Reset before each order, so that a command left by the previous one cannot satisfy the
        // check.
        controls->Transport().command = kTransportNone;
        Order(order);
        EXPECT_EQ(controls->Transport().command, command) << order;
    }
    controls->Transport().command = kTransportNone;
    // An offset of the whole length lands past the end from any position. It must become the Next
    // command and send no Seeked, so the count stays at three.
    Order("Seek", {QVariant::fromValue(qlonglong{decoder.LengthMs() * 1000})});
    EXPECT_EQ(controls->Transport().command, kTransportNext);
    Settle();
    EXPECT_EQ(listener.seeks.size(), 3u);

    // While a long command runs, the desktop's orders wait like the window's own.
    ws.commandRunning = true;
    // The order is answered normally but has no effect, so the song is still playing afterwards.
    Order("Stop");
    EXPECT_EQ(Status(), "Playing");
    ws.commandRunning = false;
}

TEST_F(MprisServiceTest, VolumeReachesTheSliderAndTheSliderIsTold) {
    service->Update();
    Listener listener;
    Listen(listener);
    // The picture is kept from before the order, to show that the slider itself is redrawn and not
    // just the setting changed.
    const QImage before = controls->VolumeImage()->picture();
    ASSERT_EQ(SetProperty("Volume", 0.25).type(), QDBusMessage::ReplyMessage);
    // 0.25 of the full scale of 65535 is 16383.75, which is stored as 16384. Reading the property
    // back therefore gives 16384 / 65535, slightly more than 0.25.
    EXPECT_EQ(ws.settings.leftVolume, 16384);
    EXPECT_EQ(ws.settings.rightVolume, 16384);
    EXPECT_EQ(decoder.LeftVolume(), 16384);
    EXPECT_NE(controls->VolumeImage()->picture(), before);
    EXPECT_DOUBLE_EQ(Property(kPlayer, "Volume").toDouble(), 16384.0 / 65535);
    // Below silence is silence.
    SetProperty("Volume", -0.5);
    EXPECT_EQ(decoder.LeftVolume(), 0);

    // The slider, dragged in the window, is heard of at the next idle pass.
    controls->SetVolume({false, false, true, 65535, 65535}, true, false);
    service->Update();
    Settle();
    std::vector<double> told;
    for (const QVariantMap& change : listener.changes)
        if (change.contains("Volume")) told.push_back(change.value("Volume").toDouble());
    // The two values set over the bus are announced at once, without an Update(), and the dragged
    // slider's 1.0 follows with the idle pass. The value -0.5 is told as the 0.0 it became.
    ASSERT_EQ(told.size(), 3u);
    EXPECT_DOUBLE_EQ(told[0], 16384.0 / 65535);
    EXPECT_DOUBLE_EQ(told[1], 0.0);
    EXPECT_DOUBLE_EQ(told[2], 1.0);
}

TEST_F(MprisServiceTest, LoopStatusAndShuffleAreTheSettings) {
    service->Update();
    Listener listener;
    Listen(listener);
    SetProperty("LoopStatus", QStringLiteral("Playlist"));
    // Not one of the values LoopStatus knows: the setting stays at "Playlist" and no signal goes
    // out, which is why three changes are counted below and not four. The reply is not examined
    // here.
    SetProperty("LoopStatus", QStringLiteral("Sometimes"));
    SetProperty("Shuffle", true);
    EXPECT_EQ(ws.settings.loopStatus, "Playlist");
    EXPECT_TRUE(ws.settings.shuffle);
    // Changed behind the service's back, as the window would do it, so Update() has to find the
    // difference.
    ws.settings.loopStatus = "Track";
    service->Update();
    Settle();
    ASSERT_EQ(listener.changes.size(), 3u);
    EXPECT_EQ(listener.changes[0].value("LoopStatus").toString(), "Playlist");
    EXPECT_TRUE(listener.changes[1].value("Shuffle").toBool());
    EXPECT_EQ(listener.changes[2].value("LoopStatus").toString(), "Track");
}

TEST_F(MprisServiceTest, RaiseAndQuitAreTheWindows) {
    service->Update();
    Call(kRoot, QStringLiteral("Raise"));
    Call(kRoot, QStringLiteral("Quit"));
    EXPECT_EQ(raises, 1);
    EXPECT_EQ(quits, 1);
    // While a command runs, Quit must not reach the window: the count stays at 1.
    ws.commandRunning = true;
    Call(kRoot, QStringLiteral("Quit"));
    EXPECT_EQ(quits, 1);
}

TEST_F(MprisServiceTest, OpenUriPlaysAFileAndAddsItOnlyWhenAskedTo) {
    service->Update();
    const std::string outside = Song("outside.mp3");
    const QString uri = QUrl::fromLocalFile(QString::fromStdString(outside)).toString();
    Order("OpenUri", {uri});
    EXPECT_EQ(Status(), "Playing");
    EXPECT_EQ(decoder.StreamName(), outside);
    // The song plays without joining the catalogue, which relies on addOnOpen being off at the
    // start. Its track id is therefore the "unlisted" path, and its title falls back to the file
    // name.
    EXPECT_EQ(ws.table.DataRowCount(), 3);
    EXPECT_EQ(TrackId(), "/org/trackfold/unlisted");
    EXPECT_EQ(Metadata().value("xesam:title").toString(), "outside.mp3");

    ws.settings.addOnOpen = true;
    const std::string added = Song("added.mp3");
    Order("OpenUri", {QUrl::fromLocalFile(QString::fromStdString(added)).toString()});
    EXPECT_EQ(decoder.StreamName(), added);
    ASSERT_EQ(ws.table.DataRowCount(), 4);
    EXPECT_TRUE(TrackId().startsWith("/org/trackfold/row/"));
    // A song the catalogue holds already plays from its row.
    Order("OpenUri", {QUrl::fromLocalFile(QString::fromStdString(added)).toString()});
    // Opening the same file again must find its row by path; adding it a second time would make
    // five rows.
    EXPECT_EQ(ws.table.DataRowCount(), 4);
    EXPECT_TRUE(ui.boxes.empty());

    // Refused in turn: a scheme other than file, text that is no URI, a file type that is not
    // played, and a path with an encoded NUL byte. The last one ends in .mp3, yet a C function
    // would stop at the NUL and open outside.mp3.
    for (const QString& refused :
         {QStringLiteral("http://example.org/a.mp3"), QStringLiteral("not a uri"),
          QUrl::fromLocalFile(QString::fromStdString(dir.File("notes.txt"))).toString(),
          QUrl::fromLocalFile(QString::fromStdString(outside)).toString() + "%00.mp3"}) {
        const QDBusMessage reply = Call(kPlayer, QStringLiteral("OpenUri"), {refused});
        EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage) << refused.toStdString();
        EXPECT_EQ(reply.errorName(), "org.freedesktop.DBus.Error.InvalidArgs");
    }
    // None of the refused calls may disturb the song that was loaded before them.
    EXPECT_EQ(decoder.StreamName(), added);

    // A name that is no UTF-8 (a Windows-1252 "é") is opened by its bytes and told back as them.
    const std::string latin = Song("caf\xe9.mp3");
    // Written by hand, because passing the name through QString would replace the lone byte E9,
    // which is not valid UTF-8, and the address would name another file.
    const QString latinUri =
        QStringLiteral("file://") + QString::fromStdString(dir.File("")) + "caf%E9.mp3";
    Order("OpenUri", {latinUri});
    EXPECT_EQ(decoder.StreamName(), latin);
    EXPECT_EQ(Metadata().value("xesam:url").toString(), latinUri);
    const QDBusMessage elsewhere = Call(kPlayer, QStringLiteral("OpenUri"),
                                        {QStringLiteral("file://otherhost") + latinUri.mid(7)});
    EXPECT_EQ(elsewhere.type(), QDBusMessage::ErrorMessage);
}

TEST_F(MprisServiceTest, AFailingCallEndsOnTheStatusLineNotInABox) {
    service->Update();
    // A file that claims a format it does not hold: no decoder can play it.
    const std::string broken = dir.File("broken.flac");
    WriteFileBytes(broken, std::string(4096, 'x'));
    ws.table.SetCell(3, kPath, broken);
    PlayRow(2);
    Order("Next");
    Order("Next");

    const QDBusMessage reply =
        Call(kPlayer, QStringLiteral("OpenUri"),
             {QUrl::fromLocalFile(QString::fromStdString(broken)).toString()});
    // The failure is told twice, to the caller as an error reply and to the user on the status
    // line, with the same beginning.
    EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage);
    EXPECT_TRUE(reply.errorMessage().startsWith("Cannot play broken.flac: "))
        << reply.errorMessage().toStdString();
    EXPECT_TRUE(ui.StatusShown("Cannot play broken.flac: "));

    // The play button's own command, with no sound output to be had: its error box is a
    // status line.
    setenv("TRACKFOLD_AUDIO", "no-such-output", 1);
    // Row 1 holds a playable song, so the sound output is the one thing that can fail here.
    // Order() still expects a normal reply: this failure is reported in the window's status line,
    // not to the caller.
    decoder.SetStreamName(std::string(ws.table.Cell(1, kPath)));
    Order("Play");
    setenv("TRACKFOLD_AUDIO", "dummy", 1);
    EXPECT_TRUE(ui.StatusShown(kOutputDeviceFailure));
    EXPECT_TRUE(ui.boxes.empty());
    // The window's own messages are boxes again once the call is answered.
    ui.ShowMessage("from the window", MessageKind::Information);
    // Exactly one box: the messages of the calls above never got here, and the switch to the
    // status line ended with the call.
    EXPECT_EQ(ui.boxes, std::vector<std::string>{"from the window"});
}

}  // namespace
}  // namespace trackfold::testing

#include "mprisservice_test.moc"
