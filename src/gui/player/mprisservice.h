#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <cstdint>
#include <memory>
#include <optional>

#include "base/userinterface.h"
#include "database/workspace.h"
#include "playback/playerdispatch.h"

namespace trackfold {

class MprisService;

// The MPRIS2 root interface of the internal player.
class MprisRootAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ CanQuit)
    Q_PROPERTY(bool CanRaise READ CanRaise)
    Q_PROPERTY(bool HasTrackList READ HasTrackList)
    Q_PROPERTY(QString Identity READ Identity)
    Q_PROPERTY(QString DesktopEntry READ DesktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ SupportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ SupportedMimeTypes)

  public:
    explicit MprisRootAdaptor(QObject* parent) : QDBusAbstractAdaptor(parent) {}
    bool CanQuit() const { return false; }
    bool CanRaise() const { return false; }
    bool HasTrackList() const { return false; }
    QString Identity() const { return QStringLiteral("Trackfold"); }
    QString DesktopEntry() const { return QStringLiteral("trackfold"); }
    QStringList SupportedUriSchemes() const { return {QStringLiteral("file")}; }
    QStringList SupportedMimeTypes() const { return {QStringLiteral("audio/mpeg")}; }

  public slots:
    void Raise() {}
    void Quit() {}
};

// The MPRIS2 player interface: what media keys and the desktop's sound applet use.
class MprisPlayerAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ PlaybackStatus)
    Q_PROPERTY(QVariantMap Metadata READ Metadata)
    Q_PROPERTY(qlonglong Position READ Position)
    Q_PROPERTY(double Rate READ Rate)
    Q_PROPERTY(double MinimumRate READ Rate)
    Q_PROPERTY(double MaximumRate READ Rate)
    Q_PROPERTY(bool CanGoNext READ CanControl)
    Q_PROPERTY(bool CanGoPrevious READ CanControl)
    Q_PROPERTY(bool CanPlay READ CanControl)
    Q_PROPERTY(bool CanPause READ CanControl)
    Q_PROPERTY(bool CanSeek READ CanControl)
    Q_PROPERTY(bool CanControl READ CanControl)

  public:
    MprisPlayerAdaptor(QObject* parent, MprisService& service)
        : QDBusAbstractAdaptor(parent), service_(service) {}
    QString PlaybackStatus() const;
    QVariantMap Metadata() const;
    qlonglong Position() const;
    double Rate() const { return 1.0; }
    bool CanControl() const { return true; }

  public slots:
    void Play();
    void Pause();
    void PlayPause();
    void Stop();
    void Next();
    void Previous();
    void Seek(qlonglong offsetUs);
    void SetPosition(const QDBusObjectPath& track, qlonglong positionUs);
    void OpenUri(const QString&) {}

  signals:
    void Seeked(qlonglong positionUs);

  private:
    MprisService& service_;
};

// Offers the internal player on the session bus as org.mpris.MediaPlayer2.trackfold while it is
// the chosen player: play, pause, stop, the rows before and after the playing one, seeking, and
// the playing row's cells as its metadata. Orders are refused while a long command runs, as the
// window's own controls are.
class MprisService : public QObject {
    Q_OBJECT

  public:
    static inline const QString kServiceName = QStringLiteral("org.mpris.MediaPlayer2.trackfold");

    MprisService(Workspace& ws, UserInterface& ui, Players players,
                 QDBusConnection connection = QDBusConnection::sessionBus(),
                 QObject* parent = nullptr);
    ~MprisService() override;

    // The idle pass: registers the service when the internal player has become the chosen one,
    // withdraws it when another has, and tells listeners what changed.
    void Update();
    bool Offered() const { return offered_; }

    // What the adaptor answers and does.
    QString Status() const;
    QVariantMap PlayingMetadata() const;
    qlonglong PositionUs() const;
    void Play();
    void Pause();
    void PlayPause();
    void Stop();
    void Step(int rows);
    // The place moved to, in microseconds; nothing when nothing moved.
    std::optional<qlonglong> SeekBy(qlonglong offsetUs);
    std::optional<qlonglong> SeekTo(const QDBusObjectPath& track, qlonglong positionUs);

  private:
    bool CanAct() const;
    // The data row of the table whose path the decoder plays, or 0.
    int PlayingRow() const;
    QDBusObjectPath TrackId() const;
    void PlayRow(int row);
    std::optional<qlonglong> MoveTo(std::int64_t ms);
    void NotifyChanges();

    Workspace& ws_;
    UserInterface& ui_;
    Players players_;
    QDBusConnection connection_;
    std::unique_ptr<QObject> object_;
    MprisPlayerAdaptor* player_ = nullptr;
    bool offered_ = false;
    // What listeners were last told.
    QString toldStatus_;
    QVariantMap toldMetadata_;
    // The row found for the stream last looked up, so a large table is searched once per song.
    mutable std::string rowStream_;
    mutable int rowOfStream_ = 0;
};

}  // namespace trackfold
