// The D-Bus player link against fake players on a private bus: finding a player, the orders it
// receives and in which order, its answers, and a player that never answers.

#include "dbusplayerlink.h"

#include <gtest/gtest.h>
#include <sys/prctl.h>

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QElapsedTimer>
#include <QProcess>
#include <QSemaphore>
#include <QThread>
#include <QVariantMap>
#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "playback/linkprogress.h"
#include "qtapp.h"

namespace trackfold::testing {

// What a fake player was told, and what it answers; shared between its thread and the test's.
class PlayerScript {
  public:
    void Record(const QString& call) {
        std::lock_guard lock(mutex_);
        calls_.push_back(call.toStdString());
    }
    std::vector<std::string> Calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    // Waits until the fake has received `count` calls (the orders expect no reply).
    std::vector<std::string> WaitForCalls(std::size_t count) const {
        // Looks every 5 ms, at most 400 times, so for about 2 seconds. On timeout it returns what
        // has come so far, and the caller's comparison fails with the list in view. The lock is
        // not held while sleeping, or Record could not get in.
        for (int i = 0; i < 400 && Calls().size() < count; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return Calls();
    }
    // The three values change under one lock, but each getter locks by itself, so call this
    // between the link's questions, not during one. Time is in milliseconds and length in seconds;
    // the fakes convert them to what their interface sends.
    void Set(const QString& newStatus, qlonglong newTimeMs, qlonglong newLengthSeconds) {
        std::lock_guard lock(mutex_);
        status_ = newStatus;
        timeMs_ = newTimeMs;
        lengthSeconds_ = newLengthSeconds;
    }
    QString Status() const {
        std::lock_guard lock(mutex_);
        return status_;
    }
    qlonglong TimeMs() const {
        std::lock_guard lock(mutex_);
        return timeMs_;
    }
    qlonglong LengthSeconds() const {
        std::lock_guard lock(mutex_);
        return lengthSeconds_;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
    QString status_ = QStringLiteral("stopped");
    qlonglong timeMs_ = 0;
    qlonglong lengthSeconds_ = 0;
};

// How a fake remote player answers.
enum class Answering { kAlways, kNeverVersion, kNeverStatus };

// A player with the remote interface.
class FakeRemotePlayer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.atheme.audacious")

  public:
    // Keeps a reference only: the script must outlive the player, which PlayerHost ensures by
    // waiting for its thread before its members go.
    FakeRemotePlayer(PlayerScript& script, Answering answering)
        : script_(script), answering_(answering) {}

  public slots:
    QString Version(const QDBusMessage& message) {
        // The reply is put off and never sent: the caller can only time out.
        if (answering_ == Answering::kNeverVersion) message.setDelayedReply(true);
        // Once the reply is marked as delayed, Qt D-Bus does not send this value.
        return QStringLiteral("4.2");
    }
    void Add(const QString& file) { script_.Record("Add " + file); }
    void Clear() { script_.Record("Clear"); }
    void Play() { script_.Record("Play"); }
    void Pause() { script_.Record("Pause"); }
    void Stop() { script_.Record("Stop"); }
    void Advance() { script_.Record("Advance"); }
    void Reverse() { script_.Record("Reverse"); }
    void Quit() { script_.Record("Quit"); }
    void Seek(uint ms) { script_.Record(QStringLiteral("Seek %1").arg(ms)); }
    // Silent here but not in Version(), so the player can be found first and go quiet afterwards.
    QString Status(const QDBusMessage& message) {
        if (answering_ == Answering::kNeverStatus) message.setDelayedReply(true);
        return script_.Status();
    }
    uint Time() { return static_cast<uint>(script_.TimeMs()); }
    uint Position() { return 2; }
    // Only track 2, the one Position() names, has a length; asking for another, such as 0, gives
    // -1 and the length checks fail.
    int SongLength(uint position) {
        return position == 2 ? static_cast<int>(script_.LengthSeconds()) : -1;
    }

  private:
    PlayerScript& script_;
    Answering answering_;
};

// An MPRIS2 player: the root and player interfaces, and with `trackList` an editable track list
// that always holds the same two tracks.
class FakeMprisRoot : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(QString Identity READ Identity)
    Q_PROPERTY(bool HasTrackList READ HasTrackList)

  public:
    // Qt D-Bus exports the adaptors that are children of the registered object, so `parent` must
    // be that object; it also deletes them.
    FakeMprisRoot(QObject* parent, PlayerScript& script, bool trackList)
        : QDBusAbstractAdaptor(parent), script_(script), trackList_(trackList) {}
    QString Identity() const { return QStringLiteral("Fake Player"); }
    bool HasTrackList() const { return trackList_; }

  public slots:
    void Quit() { script_.Record("Quit"); }

  private:
    PlayerScript& script_;
    bool trackList_;
};

class FakeMprisTrackList : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.TrackList")
    Q_PROPERTY(QList<QDBusObjectPath> Tracks READ Tracks)
    Q_PROPERTY(bool CanEditTracks READ CanEditTracks)

  public:
    FakeMprisTrackList(QObject* parent, PlayerScript& script)
        : QDBusAbstractAdaptor(parent), script_(script) {}
    // RemoveTrack only records the order, so this answer stays the same after a clear. That is why
    // the test expects new files to be added after track 2.
    QList<QDBusObjectPath> Tracks() const {
        return {QDBusObjectPath("/org/fake/track/1"), QDBusObjectPath("/org/fake/track/2")};
    }
    bool CanEditTracks() const { return true; }

  public slots:
    void AddTrack(const QString& uri, const QDBusObjectPath& after, bool setAsCurrent) {
        script_.Record(QStringLiteral("AddTrack %1 %2 %3")
                           .arg(uri, after.path(), setAsCurrent ? "current" : "-"));
    }
    void RemoveTrack(const QDBusObjectPath& track) {
        script_.Record("RemoveTrack " + track.path());
    }

  private:
    PlayerScript& script_;
};

class FakeMprisPlayer : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ PlaybackStatus)
    Q_PROPERTY(qlonglong Position READ Position)
    Q_PROPERTY(QVariantMap Metadata READ Metadata)

  public:
    FakeMprisPlayer(QObject* parent, PlayerScript& script)
        : QDBusAbstractAdaptor(parent), script_(script) {}
    QString PlaybackStatus() const { return script_.Status(); }
    qlonglong Position() const { return script_.TimeMs() * 1000; }
    QVariantMap Metadata() const {
        // The path is wrapped as QDBusObjectPath so that it travels with that D-Bus type and not
        // as a plain string. The length is in microseconds, as Position is: 200 s becomes
        // 200000000.
        return {{"mpris:trackid", QVariant::fromValue(QDBusObjectPath("/org/fake/track/7"))},
                {"mpris:length", QVariant::fromValue(script_.LengthSeconds() * 1000000)}};
    }

  public slots:
    void Play() { script_.Record("Play"); }
    void Pause() { script_.Record("Pause"); }
    void Stop() { script_.Record("Stop"); }
    void Next() { script_.Record("Next"); }
    void Previous() { script_.Record("Previous"); }
    // The offset is relative to the present position, and negative for going back, unlike the
    // remote player's Seek, which takes a place counted from the start.
    void Seek(qlonglong offsetUs) { script_.Record(QStringLiteral("Seek %1").arg(offsetUs)); }
    void SetPosition(const QDBusObjectPath& track, qlonglong us) {
        script_.Record(QStringLiteral("SetPosition %1 %2").arg(track.path()).arg(us));
    }
    void OpenUri(const QString& uri) { script_.Record("OpenUri " + uri); }

  private:
    PlayerScript& script_;
};

namespace {

// A dbus-daemon of the test's own, killed when the test ends (and by the kernel should the test
// process die first).
class PrivateBus {
  public:
    PrivateBus() {
        process_.setProgram(QStringLiteral("dbus-daemon"));
        // --nofork keeps the daemon as the very process that was started, so kill() reaches it;
        // --print-address makes it write its address to the output read below.
        process_.setArguments({"--session", "--nofork", "--print-address"});
        process_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        process_.start();
        // Returning here leaves the address empty, which SetUp turns into a failed test.
        if (!process_.waitForStarted(5000)) return;
        // Waits for a whole line, since the address could arrive in pieces. It gives up once 5
        // seconds pass with no new output or the process ends.
        while (!process_.canReadLine() && process_.waitForReadyRead(5000)) {
        }
        address_ = QString::fromUtf8(process_.readLine()).trimmed();
    }
    ~PrivateBus() {
        process_.kill();
        process_.waitForFinished(5000);
    }
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    const QString& Address() const { return address_; }

  private:
    QProcess process_;
    QString address_;
};

// Serves a fake player from a thread of its own, on a connection of its own, so the link's
// blocking calls from the test's thread are answered.
class PlayerHost : public QThread {
  public:
    using Factory = std::function<QObject*(PlayerScript&)>;

    // Returns only when the thread has tried to register the player, so a test can call Discover()
    // at once and Registered() has its final value. The members must be set before start(),
    // because run() reads them.
    PlayerHost(QString address, QString service, QString path,
               QDBusConnection::RegisterOptions options, Factory factory)
        : address_(std::move(address)),
          service_(std::move(service)),
          path_(std::move(path)),
          options_(options),
          factory_(std::move(factory)) {
        start();
        ready_.acquire();
    }
    // Blocks until run() has given the service name back, so once a host is destroyed the next
    // Discover() no longer sees its player.
    ~PlayerHost() override {
        quit();
        wait();
    }

    PlayerScript script;
    bool Registered() const { return registered_; }

  protected:
    void run() override {
        // Connection names are shared by the whole process, and asking for one in use returns the
        // existing connection. The counter gives each host its own.
        const QString name = QStringLiteral("host-%1").arg(++counter_);
        {
            // The inner block ends the player and this handle before disconnectFromBus, since a
            // connection closes only after its last handle is gone.
            QDBusConnection connection = QDBusConnection::connectToBus(address_, name);
            // Made here and not in the constructor, so the player belongs to this thread and its
            // slots run in this event loop.
            std::unique_ptr<QObject> player(factory_(script));
            // The object is registered before the name is claimed: a client that sees the name on
            // the bus finds the player behind it.
            registered_ = connection.isConnected() &&
                          connection.registerObject(path_, player.get(), options_) &&
                          connection.registerService(service_);
            // Released even when registering failed, or the constructor would wait for ever.
            ready_.release();
            // Serves calls until the destructor's quit().
            exec();
            connection.unregisterService(service_);
            connection.unregisterObject(path_);
        }
        QDBusConnection::disconnectFromBus(name);
    }

  private:
    static inline std::atomic<int> counter_ = 0;
    QString address_, service_, path_;
    QDBusConnection::RegisterOptions options_;
    Factory factory_;
    QSemaphore ready_;
    std::atomic<bool> registered_ = false;
};

const QString kRemoteName = QStringLiteral("org.atheme.audacious");
const QString kRemotePath = QStringLiteral("/org/atheme/audacious");
// MPRIS players are known by the prefix "org.mpris.MediaPlayer2." before a name of their own; the
// object path is the same for all of them.
const QString kMprisName = QStringLiteral("org.mpris.MediaPlayer2.fake");
const QString kMprisPath = QStringLiteral("/org/mpris/MediaPlayer2");

// Each test has its own bus, so no player on the user's desktop can be found and no name is left
// over from another test.
class DBusPlayerLinkTest : public ::testing::Test {
  protected:
    void SetUp() override {
        EnsureApplication();
        ASSERT_FALSE(bus.Address().isEmpty()) << "dbus-daemon did not start";
        // A new name for each test, because a repeated one could hand back a connection to an
        // earlier test's bus.
        clientName = QStringLiteral("link-client-%1").arg(++clients);
        link = std::make_unique<DBusPlayerLink>(
            QDBusConnection::connectToBus(bus.Address(), clientName));
    }
    void TearDown() override {
        // The link goes first, since it was given a handle on the connection that the next line
        // closes.
        link.reset();
        QDBusConnection::disconnectFromBus(clientName);
    }

    // The player lives as long as the returned pointer, so a test must keep it in a variable.
    std::unique_ptr<PlayerHost> StartRemote(Answering answering = Answering::kAlways) {
        auto host = std::make_unique<PlayerHost>(
            bus.Address(), kRemoteName, kRemotePath, QDBusConnection::ExportAllSlots,
            [answering](PlayerScript& script) { return new FakeRemotePlayer(script, answering); });
        EXPECT_TRUE(host->Registered());
        return host;
    }

    std::unique_ptr<PlayerHost> StartMpris(bool trackList = false) {
        // Called on the host's thread. The adaptors need no variables: `object` owns them, and the
        // host owns `object`.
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

    static inline int clients = 0;
    PrivateBus bus;
    QString clientName;
    std::unique_ptr<DBusPlayerLink> link;
};

TEST_F(DBusPlayerLinkTest, FindsTheRemotePlayerOnlyWhileItRuns) {
    EXPECT_FALSE(link->Discover());
    EXPECT_FALSE(link->Found());
    {
        auto remote = StartRemote();
        EXPECT_TRUE(link->Discover());
        EXPECT_TRUE(link->Found());
        EXPECT_EQ(link->PlayerName(), "org.atheme.audacious");
    }
    EXPECT_FALSE(link->Discover());
    EXPECT_EQ(link->PlayerName(), "");
}

TEST_F(DBusPlayerLinkTest, PlayerThatNeverAnswersIsNotFoundAndDoesNotHoldTheWindow) {
    auto remote = StartRemote(Answering::kNeverVersion);
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(link->Discover());
    // Guards the call timeout, not speed: without it the call would wait 25 seconds.
    EXPECT_LT(timer.elapsed(), 1500);
    EXPECT_FALSE(link->Found());
    // Orders to nobody go nowhere.
    link->Play();
    EXPECT_EQ(link->PlayState(), kLinkStopped);
    EXPECT_EQ(link->PositionMs(), -1);
}

TEST_F(DBusPlayerLinkTest, SilentRemotePlayerIsPassedOverForAnMprisPlayer) {
    auto remote = StartRemote(Answering::kNeverVersion);
    auto mpris = StartMpris();
    // The first pass spends its one wait on the silent player; the next leaves it alone.
    EXPECT_FALSE(link->Discover());
    EXPECT_TRUE(link->Discover());
    EXPECT_TRUE(link->Discover());
    EXPECT_EQ(link->PlayerName(), "org.mpris.MediaPlayer2.fake");
}

TEST_F(DBusPlayerLinkTest, PlayerThatStopsAnsweringIsLeftAlone) {
    auto remote = StartRemote(Answering::kNeverStatus);
    remote->script.Set("playing", 50000, 200);
    ASSERT_TRUE(link->Discover());
    // The script says "playing", so "stopped" can only be the answer for a call that failed. The 0
    // below stands against a scripted 200 in the same way.
    EXPECT_EQ(link->PlayState(), kLinkStopped);
    // The questions after the timeout, and the next pass, do not wait on it again.
    EXPECT_EQ(link->SongLengthSeconds(), 0);
    EXPECT_FALSE(link->Discover());
}

TEST_F(DBusPlayerLinkTest, NoBusFindsNothing) {
    // A QDBusConnection made with an unknown name is unconnected, which tests the link with no bus
    // at all.
    DBusPlayerLink unconnected(QDBusConnection(QStringLiteral("never-connected")));
    EXPECT_FALSE(unconnected.Discover());
    EXPECT_EQ(unconnected.PlayState(), kLinkStopped);
    EXPECT_EQ(unconnected.PositionMs(), -1);
    EXPECT_EQ(unconnected.SongLengthSeconds(), 0);
    unconnected.AppendFile("/a.mp3");
    unconnected.Close();
}

TEST_F(DBusPlayerLinkTest, PlaylistOrdersArriveInOrder) {
    auto remote = StartRemote();
    ASSERT_TRUE(link->Discover());
    // 7 + 300 + 4 = 311 bytes. LinkPathToSend keeps the first 255, so the expected path is
    // "/music/" and 248 x's, with the ending cut off.
    const std::string longPath = "/music/" + std::string(300, 'x') + ".mp3";
    link->ClearPlaylist();
    // The files are sent out of alphabetical order to show that the order given is kept. A space
    // becomes %20 while the slashes stay.
    link->AppendFile("/music/b side/02 Two.mp3");
    link->AppendFile("/music/01 One.mp3");
    link->AppendFile(LinkPathToSend(longPath));
    link->Start();
    const std::vector<std::string> expected = {
        "Clear",
        "Add file:///music/b%20side/02%20Two.mp3",
        "Add file:///music/01%20One.mp3",
        "Add file://" + longPath.substr(0, 255),
        "Play",
    };
    EXPECT_EQ(remote->script.WaitForCalls(expected.size()), expected);
}

TEST_F(DBusPlayerLinkTest, RemoteAnswersFeedStateAndPositionBar) {
    auto remote = StartRemote();
    ASSERT_TRUE(link->Discover());
    remote->script.Set("playing", 50000, 200);
    EXPECT_EQ(link->PlayState(), kLinkPlaying);
    EXPECT_EQ(link->SongLengthSeconds(), 200);
    EXPECT_EQ(link->PositionMs(), 50000);
    // 50 s of 200 s is a quarter of the song, which puts the knob at x 51.
    EXPECT_EQ(LinkKnobX(link->PositionMs(), link->SongLengthSeconds()), 51);

    remote->script.Set("paused", 50000, 200);
    EXPECT_EQ(link->PlayState(), kLinkPaused);
    EXPECT_EQ(link->PositionMs(), 50000);

    // Stopped is "nothing plays": no knob.
    remote->script.Set("stopped", 0, 200);
    EXPECT_EQ(link->PlayState(), kLinkStopped);
    EXPECT_EQ(link->PositionMs(), -1);
    EXPECT_EQ(LinkKnobX(link->PositionMs(), link->SongLengthSeconds()), std::nullopt);
}

TEST_F(DBusPlayerLinkTest, RemoteTransportAndSeeking) {
    auto remote = StartRemote();
    ASSERT_TRUE(link->Discover());
    remote->script.Set("playing", 3000, 200);
    link->Previous();
    link->Next();
    link->Play();
    link->Pause();
    link->Stop();
    // Moves by 5 s: 3000 + 5000 = 8000. The fake only records Seek, so the time is still 3000 for
    // Rewind, and 3000 - 5000 = -2000 is sent as 0.
    link->Forward();
    link->Rewind();  // 3 s in: back to the start, not before it
    // The slider value for 111 in a 200 s song gives 100000 ms, halfway. The next target lies
    // before the start; Seek takes an unsigned number, so the link must send 0.
    link->JumpTo(LinkJumpTarget(LinkSeekValue(111), 200));
    link->JumpTo(LinkJumpTarget(LinkSeekValue(5), 200));  // -6000 ms
    link->Close();
    const std::vector<std::string> expected = {
        "Reverse",   "Advance", "Play",        "Pause",  "Stop",
        "Seek 8000", "Seek 0",  "Seek 100000", "Seek 0", "Quit",
    };
    EXPECT_EQ(remote->script.WaitForCalls(expected.size()), expected);
}

TEST_F(DBusPlayerLinkTest, MprisPlayerIsFoundAndDriven) {
    auto mpris = StartMpris();
    ASSERT_TRUE(link->Discover());
    EXPECT_EQ(link->PlayerName(), "org.mpris.MediaPlayer2.fake");

    mpris->script.Set("Paused", 50000, 200);
    EXPECT_EQ(link->PlayState(), kLinkPaused);
    EXPECT_EQ(link->PositionMs(), 50000);
    EXPECT_EQ(link->SongLengthSeconds(), 200);
    mpris->script.Set("Stopped", 0, 200);
    EXPECT_EQ(link->PlayState(), kLinkStopped);
    EXPECT_EQ(link->PositionMs(), -1);

    mpris->script.Set("Playing", 50000, 200);
    EXPECT_EQ(link->PlayState(), kLinkPlaying);
    link->ClearPlaylist();  // no track list: nothing to send
    link->AppendFile("/music/a b.mp3");
    link->Pause();
    // The fake records Pause without acting on it, so the test has to change the state before the
    // second Pause() can mean "resume".
    mpris->script.Set("Paused", 50000, 200);
    link->Pause();  // paused: resumes
    // Sent as SetPosition in microseconds, 100000 * 1000, together with the track id taken from
    // Metadata.
    link->JumpTo(100000);
    link->Forward();
    link->Rewind();
    link->Next();
    link->Close();
    const std::vector<std::string> expected = {
        "OpenUri file:///music/a%20b.mp3",
        "Pause",
        "Play",
        "SetPosition /org/fake/track/7 100000000",
        "Seek 5000000",
        "Seek -5000000",
        "Next",
        "Quit",
    };
    EXPECT_EQ(mpris->script.WaitForCalls(expected.size()), expected);
}

TEST_F(DBusPlayerLinkTest, MprisTrackListIsClearedAndAppendedTo) {
    auto mpris = StartMpris(/*trackList=*/true);
    ASSERT_TRUE(link->Discover());
    // Unlike the player without a track list, this one gets an order per listed track: two tracks,
    // two RemoveTrack calls.
    link->ClearPlaylist();
    link->AppendFile("/music/one.mp3");
    link->AppendFile("/music/two.mp3");
    link->Start();
    // The first file after a clear becomes the current track, so Start plays from it.
    const std::vector<std::string> expected = {
        "RemoveTrack /org/fake/track/1",
        "RemoveTrack /org/fake/track/2",
        "AddTrack file:///music/one.mp3 /org/fake/track/2 current",
        "AddTrack file:///music/two.mp3 /org/fake/track/2 -",
        "Play",
    };
    EXPECT_EQ(mpris->script.WaitForCalls(expected.size()), expected);
}

}  // namespace
}  // namespace trackfold::testing

#include "dbusplayerlink_test.moc"
