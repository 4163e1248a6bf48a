#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "database/workspace.h"
#include "formats/tagfields.h"
#include "playback/playerdispatch.h"
#include "qtuserinterface.h"

namespace trackfold {

class MprisService;
class PlayerControls;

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
    MprisRootAdaptor(QObject* parent, MprisService& service)
        : QDBusAbstractAdaptor(parent), service_(service) {}
    bool CanQuit() const { return true; }
    bool CanRaise() const { return true; }
    bool HasTrackList() const { return false; }
    QString Identity() const { return QStringLiteral("Trackfold"); }
    // The installed desktop file's name without ".desktop".
    QString DesktopEntry() const { return QStringLiteral("org.trackfold.Trackfold"); }
    QStringList SupportedUriSchemes() const { return {QStringLiteral("file")}; }
    QStringList SupportedMimeTypes() const;

  public slots:
    void Raise();
    void Quit();

  private:
    MprisService& service_;
};

// The MPRIS2 player interface: what media keys and the desktop's sound applet use.
class MprisPlayerAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ PlaybackStatus)
    Q_PROPERTY(QString LoopStatus READ LoopStatus WRITE SetLoopStatus)
    Q_PROPERTY(double Rate READ Rate WRITE SetRate)
    Q_PROPERTY(bool Shuffle READ Shuffle WRITE SetShuffle)
    Q_PROPERTY(QVariantMap Metadata READ Metadata)
    Q_PROPERTY(double Volume READ Volume WRITE SetVolume)
    Q_PROPERTY(qlonglong Position READ Position)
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
    QString LoopStatus() const;
    void SetLoopStatus(const QString& status);
    // The player plays at its own speed only; a rate of 0 is a pause, as the interface asks.
    double Rate() const { return 1.0; }
    void SetRate(double rate);
    bool Shuffle() const;
    void SetShuffle(bool on);
    QVariantMap Metadata() const;
    double Volume() const;
    void SetVolume(double volume);
    qlonglong Position() const;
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
    void OpenUri(const QString& uri, const QDBusMessage& message);

  signals:
    void Seeked(qlonglong positionUs);

  private:
    MprisService& service_;
};

// What the desktop may ask of the window itself.
struct MprisWindowActions {
    std::function<void()> raise;
    // Starts the quit command once the bus call has been answered, so its question is asked in
    // the window and no bus call waits on it.
    std::function<void()> quit;
};

// Offers the internal player on the session bus as org.mpris.MediaPlayer2.trackfold while it is
// the chosen player (a second running copy as ...trackfold.instance<PID>): the transport
// buttons' commands, seeking, the volume slider, the repeat and shuffle settings, opening a
// file, and the playing row's cells as its metadata. Orders are refused while a long command
// runs, as the window's own controls are, and whatever they have to say goes to the status
// line: nobody at the window asked for them.
class MprisService : public QObject {
    Q_OBJECT

  public:
    static inline const QString kServiceName = QStringLiteral("org.mpris.MediaPlayer2.trackfold");

    MprisService(Workspace& ws, QtUserInterface& ui, PlayerControls& controls, Players players,
                 MprisWindowActions window,
                 QDBusConnection connection = QDBusConnection::sessionBus(),
                 QObject* parent = nullptr);
    ~MprisService() override;

    // The idle pass: registers the service when the internal player has become the chosen one,
    // withdraws it when another has, and tells listeners what changed.
    void Update();
    bool Offered() const { return !busName_.isEmpty(); }
    // The name taken on the bus; empty while nothing is offered.
    const QString& BusName() const { return busName_; }

    // What the adaptors answer and do.
    QString Status() const;
    QVariantMap PlayingMetadata() const;
    qlonglong PositionUs() const;
    double Volume() const;
    QString LoopStatus() const;
    bool Shuffle() const;
    void Raise();
    void Quit();
    void Play();
    void Pause();
    void PlayPause();
    void Stop();
    void Next();
    void Previous();
    void SeekBy(qlonglong offsetUs);
    void SeekTo(const QDBusObjectPath& track, qlonglong positionUs);
    void SetVolume(double volume);
    void SetLoopStatus(const QString& status);
    void SetShuffle(bool on);
    // Plays the file a file:// URI names; the reason it could not, or nothing.
    std::optional<QString> OpenUri(const QString& uri);
    QDBusConnection& Connection() { return connection_; }

  private:
    bool CanAct() const;
    void Register();
    void Withdraw();
    // The data row of the table whose path the decoder plays, or 0.
    int PlayingRow() const;
    QDBusObjectPath TrackId() const;
    // What every order ends with: the window's play button catches up and listeners hear of
    // every property that changed.
    void Done();
    void RunTransport(int command);
    void MoveTo(std::int64_t ms);
    void NotifyChanges();
    // A jump of the playing song that no order of the bus made (the position bar) is told as
    // a seek.
    void WatchForJumps();
    QVariantMap ChangingProperties() const;
    // What the metadata tells of a song beyond its row's cells.
    struct FileDetails {
        std::string path;
        int track = 0;
        QString coverUrl;
        // The tag's texts of a song that has no row.
        std::optional<TagFields> texts;
    };
    const FileDetails& DetailsOf(const std::string& path) const;

    Workspace& ws_;
    QtUserInterface& ui_;
    PlayerControls& controls_;
    Players players_;
    MprisWindowActions window_;
    QDBusConnection connection_;
    std::unique_ptr<QObject> object_;
    MprisPlayerAdaptor* player_ = nullptr;
    QString busName_;
    // What listeners were last told.
    QVariantMap told_;
    // Where the song was at the last look, to tell a jump from playing on.
    std::optional<std::int64_t> lastPositionMs_;
    std::string lastStream_;
    QElapsedTimer sinceLastLook_;
    // The row found for the stream last looked up, so a large table is searched once per song.
    mutable std::string rowStream_;
    mutable int rowOfStream_ = 0;
    std::string coverDirectory_;
    mutable FileDetails details_;
};

}  // namespace trackfold
