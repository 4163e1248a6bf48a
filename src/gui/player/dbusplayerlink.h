#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <QVariantMap>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "playback/playerlink.h"

namespace trackfold {

// The external player link over D-Bus. Discover looks first for a player with the remote
// interface org.atheme.audacious, then for an MPRIS2 player (org.mpris.MediaPlayer2.*) that opens
// files: the preferred one when it runs, else the first by bus name. A player with the remote
// interface is never driven through its MPRIS object, which cannot append. Every question waits at
// most kLinkCallTimeoutMs for its answer; orders go out without waiting, in the order they were
// given. A slow answer costs the rest of that idle pass only: the found player stays found while
// its connection to the bus lasts. A player not found yet that lets a question time out is left
// alone for a few seconds, and so is a found one that is slow on several passes running, so a hung
// player costs the window one short wait now and then rather than one on every idle pass.
class DBusPlayerLink : public PlayerLink {
  public:
    static constexpr int kLinkCallTimeoutMs = 250;
    // How long Start waits for the appended files to reach the player's playlist.
    static constexpr int kStartWaitMs = 1000;

    // The connection may be a private bus (tests); a connection that is not connected finds
    // nothing.
    explicit DBusPlayerLink(QDBusConnection connection = QDBusConnection::sessionBus());
    ~DBusPlayerLink() override;

    // The MPRIS player to prefer, asked at every Discover (the user's setting), by its bus name
    // with or without the "org.mpris.MediaPlayer2." prefix.
    void SetPreferredPlayer(std::function<std::string()> preferred) {
        preferred_ = std::move(preferred);
    }

    bool Discover() override;
    bool Found() const override { return kind_ != Kind::kNone; }
    std::string PlayerName() const override { return service_.toStdString(); }

    bool AppendFile(const std::string& path) override;
    void ClearPlaylist() override;
    void Start() override;
    int PlayState() override;
    std::int64_t SongLengthSeconds() override;
    std::int64_t PositionMs() override;
    void JumpTo(std::int64_t positionMs) override;
    void Previous() override;
    void Play() override;
    void Pause() override;
    void Stop() override;
    void Next() override;
    void Forward() override;
    void Rewind() override;
    void Close() override;

  private:
    enum class Kind { kNone, kRemote, kMpris };
    using Clock = std::chrono::steady_clock;

    QDBusMessage Call(const QString& service, const QString& path, const QString& interface,
                      const QString& method, const QVariantList& arguments = {}) const;
    // The answer's arguments, or nothing when the player did not answer in time or answered
    // with an error. A timeout puts the service to rest for a while.
    std::optional<QVariantList> Ask(const QDBusMessage& message);
    bool Order(const QDBusMessage& message);
    bool Resting(const QString& service, Clock::time_point now) const;
    // The unique name of the connection that owns `name` on the bus, or empty.
    QString Owner(const QString& name);

    bool FindRemote(const QString& owner);
    // `excludedOwner`: the remote player's connection, whose MPRIS object is not to be used.
    bool FindMpris(const QString& excludedOwner);
    void Forget();

    // The remote player's playlist length, when it tells it.
    std::optional<int> RemoteLength();
    // Sends the held-back Play once the playlist holds `startTarget_` entries or the wait is over.
    void PollStart();
    void CancelStart();

    // Questions and orders to the found player's interfaces.
    std::optional<QVariantList> AskRemote(const QString& method,
                                          const QVariantList& arguments = {});
    bool OrderRemote(const QString& method, const QVariantList& arguments = {});
    bool OrderMpris(const QString& interface, const QString& method,
                    const QVariantList& arguments = {});
    std::optional<QVariantMap> MprisProperties(const QString& interface);
    std::optional<QString> MprisStatus();
    // The remote player's position in the current song, when it tells it.
    std::optional<std::int64_t> RemoteTimeMs();

    QDBusConnection connection_;
    std::function<std::string()> preferred_;
    Kind kind_ = Kind::kNone;
    QString service_;
    // The found player's connection; while it owns service_ the player is the same one.
    QString owner_;
    // What the MPRIS player said of its track list at Discover.
    bool mprisHasTrackList_ = false;
    // The first file appended after a clear becomes the player's current track.
    bool clearedSinceAppend_ = false;
    std::map<QString, Clock::time_point> restingUntil_;
    // Services that were slow in this pass, and are not asked again until the next one.
    std::set<QString> slowThisPass_;
    // Passes running in which the found player was slow.
    int slowPasses_ = 0;
    // Whether the last question went unanswered.
    bool timedOut_ = false;

    // The remote playlist's length before the files appended since the last Start, when known,
    // and how many were appended.
    std::optional<int> lengthBeforeAppends_;
    int appendsSinceStart_ = 0;
    // A Play held back until the playlist holds this many entries.
    std::optional<int> startTarget_;
    Clock::time_point startDeadline_;
    std::unique_ptr<QTimer> startPoll_;
};

}  // namespace trackfold
