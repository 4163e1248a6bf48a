// Fake players on a private session bus, for the tests that drive the D-Bus player link: a
// dbus-daemon of the test's own, players with the remote interface or MPRIS2 served from a thread
// of their own, and a fixture that connects a link to that bus.

#pragma once

#include <gtest/gtest.h>

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QProcess>
#include <QSemaphore>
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
        for (int i = 0; i < 400 && Calls().size() < count; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return Calls();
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
};

// How a fake remote player answers.
enum class Answering { kAlways, kNeverVersion, kNeverStatus };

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
    void Add(const QString& file) { script_.Record("Add " + file); }
    void Clear() { script_.Record("Clear"); }
    void Play() { script_.Record("Play"); }
    void Pause() { script_.Record("Pause"); }
    void Stop() { script_.Record("Stop"); }
    void Advance() { script_.Record("Advance"); }
    void Reverse() { script_.Record("Reverse"); }
    void Quit() { script_.Record("Quit"); }
    void Seek(uint ms) { script_.Record(QStringLiteral("Seek %1").arg(ms)); }
    QString Status(const QDBusMessage& message) {
        if (answering_ == Answering::kNeverStatus) message.setDelayedReply(true);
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
};

// An MPRIS2 player: the root and player interfaces, and with `trackList` an editable track list
// that always holds the same two tracks.
class FakeMprisRoot : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(QString Identity READ Identity)
    Q_PROPERTY(bool HasTrackList READ HasTrackList)

  public:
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

// A dbus-daemon of the test's own, killed when the test ends (and by the kernel should the test
// process die first).
class PrivateBus {
  public:
    PrivateBus();
    ~PrivateBus();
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

    PlayerHost(QString address, QString service, QString path,
               QDBusConnection::RegisterOptions options, Factory factory);
    ~PlayerHost() override;

    PlayerScript script;
    bool Registered() const { return registered_; }

  protected:
    void run() override;

  private:
    static inline std::atomic<int> counter_ = 0;
    QString address_, service_, path_;
    QDBusConnection::RegisterOptions options_;
    Factory factory_;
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
    std::unique_ptr<PlayerHost> StartMpris(bool trackList = false);

    static inline int clients = 0;
    PrivateBus bus;
    QString clientName;
    std::unique_ptr<DBusPlayerLink> link;
};

}  // namespace trackfold::testing
