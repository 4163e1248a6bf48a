#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <chrono>
#include <map>
#include <optional>
#include <string>

#include "playback/playerlink.h"

namespace trackfold {

// The external player link over D-Bus. Discover looks first for a player with the remote
// interface org.atheme.audacious, then for any MPRIS2 player (org.mpris.MediaPlayer2.*), and
// drives whichever answered. Every question waits at most kLinkCallTimeoutMs for its answer; orders
// go out without waiting, in the order they were given. A Discover pass stops at the first question
// that times out, and that player is not asked again for a few seconds, so a hung player costs the
// window one short wait now and then rather than one or more on every idle pass.
class DBusPlayerLink : public PlayerLink {
  public:
    static constexpr int kLinkCallTimeoutMs = 250;

    // The connection may be a private bus (tests); a connection that is not connected finds
    // nothing.
    explicit DBusPlayerLink(QDBusConnection connection = QDBusConnection::sessionBus());

    bool Discover() override;
    bool Found() const override { return kind_ != Kind::kNone; }
    std::string PlayerName() const override { return service_.toStdString(); }

    void AppendFile(const std::string& path) override;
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
    void Order(const QDBusMessage& message);
    bool Resting(const QString& service, Clock::time_point now) const;

    bool FindRemote();
    bool FindMpris();

    // Questions and orders to the found player's interfaces.
    std::optional<QVariantList> AskRemote(const QString& method,
                                          const QVariantList& arguments = {});
    void OrderRemote(const QString& method, const QVariantList& arguments = {});
    void OrderMpris(const QString& interface, const QString& method,
                    const QVariantList& arguments = {});
    std::optional<QVariantMap> MprisProperties(const QString& interface);
    std::optional<QString> MprisStatus();
    // The remote player's position in the current song, when it tells it.
    std::optional<std::int64_t> RemoteTimeMs();

    QDBusConnection connection_;
    Kind kind_ = Kind::kNone;
    QString service_;
    // What the MPRIS player said of its track list at Discover.
    bool mprisHasTrackList_ = false;
    // The first file appended after a clear becomes the player's current track.
    bool clearedSinceAppend_ = false;
    std::map<QString, Clock::time_point> restingUntil_;
    // Whether the last question went unanswered.
    bool timedOut_ = false;
};

}  // namespace trackfold
