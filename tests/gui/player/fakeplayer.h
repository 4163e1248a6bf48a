// Fake players on a private session bus, for the tests that drive the D-Bus player link: a
// dbus-daemon of the test's own, players with the remote interface or MPRIS2 served from a thread
// of their own, and a fixture that connects a link to that bus.

#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QSemaphore>
#include <QStringList>
#include <QThread>
#include <QVariantMap>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "player/dbusplayerlink.h"
#include "privatebus.h"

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
    // Waits until the fake has received `count` calls (the orders expect no reply), letting the
    // test thread's events run meanwhile (the link sends some orders from its timers).
    std::vector<std::string> WaitForCalls(std::size_t count) const {
        for (int i = 0; i < 600 && Calls().size() < count; ++i) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return Calls();
    }
    // The playlist of a remote player, which takes `addDelay` to add each file, as a real one
    // reads files in the background.
    void SetAddDelay(std::chrono::milliseconds delay) {
        std::lock_guard lock(mutex_);
        addDelay_ = delay;
    }
    void Added() {
        std::lock_guard lock(mutex_);
        addedAt_.push_back(std::chrono::steady_clock::now() + addDelay_);
    }
    void Cleared() {
        std::lock_guard lock(mutex_);
        addedAt_.clear();
    }
    int Length() const {
        std::lock_guard lock(mutex_);
        const auto now = std::chrono::steady_clock::now();
        int length = 0;
        for (const auto& at : addedAt_) length += at <= now ? 1 : 0;
        return length;
    }
    // The playlist's length when Play came.
    void Played() {
        const int length = Length();
        std::lock_guard lock(mutex_);
        lengthAtPlay_ = length;
    }
    int LengthAtPlay() const {
        std::lock_guard lock(mutex_);
        return lengthAtPlay_;
    }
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
    std::chrono::milliseconds addDelay_{0};
    std::vector<std::chrono::steady_clock::time_point> addedAt_;
    int lengthAtPlay_ = -1;
};

// How a fake remote player answers.
enum class Answering { kAlways, kNeverVersion, kNeverStatus, kFirstStatusSlow };

// A player with the remote interface.
class FakeRemotePlayer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.atheme.audacious")

  public:
    FakeRemotePlayer(PlayerScript& script, Answering answering)
        : script_(script), answering_(answering) {}

  public slots:
    QString Version(const QDBusMessage& message) {
        // The reply is put off and never sent: the caller can only time out.
        if (answering_ == Answering::kNeverVersion) message.setDelayedReply(true);
        return QStringLiteral("4.2");
    }
    void Add(const QString& file) {
        script_.Added();
        script_.Record("Add " + file);
    }
    void Clear() {
        script_.Cleared();
        script_.Record("Clear");
    }
    int Length() { return script_.Length(); }
    void Play() {
        script_.Played();
        script_.Record("Play");
    }
    void Pause() { script_.Record("Pause"); }
    void Stop() { script_.Record("Stop"); }
    void Advance() { script_.Record("Advance"); }
    void Reverse() { script_.Record("Reverse"); }
    void Quit() { script_.Record("Quit"); }
    void Seek(uint ms) { script_.Record(QStringLiteral("Seek %1").arg(ms)); }
    QString Status(const QDBusMessage& message) {
        if (answering_ == Answering::kNeverStatus) message.setDelayedReply(true);
        // Longer than the link waits, as when the player is stopping a song.
        if (answering_ == Answering::kFirstStatusSlow && !slowAnswered_) {
            slowAnswered_ = true;
            QThread::msleep(300);
        }
        return script_.Status();
    }
    uint Time() { return static_cast<uint>(script_.TimeMs()); }
    uint Position() { return 2; }
    int SongLength(uint position) {
        return position == 2 ? static_cast<int>(script_.LengthSeconds()) : -1;
    }

  private:
    PlayerScript& script_;
    Answering answering_;
    bool slowAnswered_ = false;
};

// An MPRIS2 player: the root and player interfaces, and with `trackList` an editable track list
// that always holds the same two tracks.
class FakeMprisRoot : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(QString Identity READ Identity)
    Q_PROPERTY(bool HasTrackList READ HasTrackList)
    Q_PROPERTY(QStringList SupportedUriSchemes READ SupportedUriSchemes)

  public:
    FakeMprisRoot(QObject* parent, PlayerScript& script, bool trackList, QStringList schemes)
        : QDBusAbstractAdaptor(parent),
          script_(script),
          trackList_(trackList),
          schemes_(std::move(schemes)) {}
    QString Identity() const { return QStringLiteral("Fake Player"); }
    bool HasTrackList() const { return trackList_; }
    QStringList SupportedUriSchemes() const { return schemes_; }

  public slots:
    void Quit() { script_.Record("Quit"); }

  private:
    PlayerScript& script_;
    bool trackList_;
    QStringList schemes_;
};

class FakeMprisTrackList : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.TrackList")
    Q_PROPERTY(QList<QDBusObjectPath> Tracks READ Tracks)
    Q_PROPERTY(bool CanEditTracks READ CanEditTracks)

  public:
    FakeMprisTrackList(QObject* parent, PlayerScript& script)
        : QDBusAbstractAdaptor(parent), script_(script) {}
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
        return {{"mpris:trackid", QVariant::fromValue(QDBusObjectPath("/org/fake/track/7"))},
                {"mpris:length", QVariant::fromValue(script_.LengthSeconds() * 1000000)}};
    }

  public slots:
    void Play() { script_.Record("Play"); }
    void Pause() { script_.Record("Pause"); }
    void Stop() { script_.Record("Stop"); }
    void Next() { script_.Record("Next"); }
    void Previous() { script_.Record("Previous"); }
    void Seek(qlonglong offsetUs) { script_.Record(QStringLiteral("Seek %1").arg(offsetUs)); }
    void SetPosition(const QDBusObjectPath& track, qlonglong us) {
        script_.Record(QStringLiteral("SetPosition %1 %2").arg(track.path()).arg(us));
    }
    void OpenUri(const QString& uri) { script_.Record("OpenUri " + uri); }

  private:
    PlayerScript& script_;
};

// Serves a fake player from a thread of its own, on a connection of its own, so the link's
// blocking calls from the test's thread are answered.
class PlayerHost : public QThread {
  public:
    using Factory = std::function<QObject*(PlayerScript&)>;
    // One object and the bus name it is served under.
    struct Registration {
        QString service, path;
        QDBusConnection::RegisterOptions options;
        Factory factory;
    };

    PlayerHost(QString address, QString service, QString path,
               QDBusConnection::RegisterOptions options, Factory factory);
    // Several objects on one connection: one player program under several names.
    PlayerHost(QString address, std::vector<Registration> registrations);
    ~PlayerHost() override;

    PlayerScript script;
    bool Registered() const { return registered_; }

  protected:
    void run() override;

  private:
    static inline std::atomic<int> counter_ = 0;
    QString address_;
    std::vector<Registration> registrations_;
    QSemaphore ready_;
    std::atomic<bool> registered_ = false;
};

inline const QString kRemoteName = QStringLiteral("org.atheme.audacious");
inline const QString kRemotePath = QStringLiteral("/org/atheme/audacious");
inline const QString kMprisName = QStringLiteral("org.mpris.MediaPlayer2.fake");
inline const QString kMprisPath = QStringLiteral("/org/mpris/MediaPlayer2");

// A private bus, and a link on a connection of its own to it; players are started per test.
class FakePlayerBusTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<PlayerHost> StartRemote(Answering answering = Answering::kAlways);
    std::unique_ptr<PlayerHost> StartMpris(bool trackList = false, const QString& name = kMprisName,
                                           QStringList schemes = {QStringLiteral("file")});
    // A remote player that also offers an MPRIS object named org.mpris.MediaPlayer2.audacious on
    // the same connection.
    std::unique_ptr<PlayerHost> StartRemoteWithMpris(Answering answering);

    static inline int clients = 0;
    PrivateBus bus;
    QString clientName;
    std::unique_ptr<DBusPlayerLink> link;
};

}  // namespace trackfold::testing
