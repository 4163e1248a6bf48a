#include "player/mprisservice.h"

#include <QDBusMessage>
#include <QUrl>
#include <algorithm>

#include "base/commanderror.h"
#include "database/rowprimitives.h"
#include "playback/decoder.h"
#include "skin/widgetlook.h"

namespace trackfold {

namespace {

const QString kObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kNoTrack = QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack");

}  // namespace

QString MprisPlayerAdaptor::PlaybackStatus() const {
    return service_.Status();
}

QVariantMap MprisPlayerAdaptor::Metadata() const {
    return service_.PlayingMetadata();
}

qlonglong MprisPlayerAdaptor::Position() const {
    return service_.PositionUs();
}

void MprisPlayerAdaptor::Play() {
    service_.Play();
}

void MprisPlayerAdaptor::Pause() {
    service_.Pause();
}

void MprisPlayerAdaptor::PlayPause() {
    service_.PlayPause();
}

void MprisPlayerAdaptor::Stop() {
    service_.Stop();
}

void MprisPlayerAdaptor::Next() {
    service_.Step(1);
}

void MprisPlayerAdaptor::Previous() {
    service_.Step(-1);
}

void MprisPlayerAdaptor::Seek(qlonglong offsetUs) {
    if (const auto target = service_.SeekBy(offsetUs)) emit Seeked(*target);
}

void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath& track, qlonglong positionUs) {
    if (const auto target = service_.SeekTo(track, positionUs)) emit Seeked(*target);
}

MprisService::MprisService(Workspace& ws, UserInterface& ui, Players players,
                           QDBusConnection connection, QObject* parent)
    : QObject(parent), ws_(ws), ui_(ui), players_(players), connection_(std::move(connection)) {}

MprisService::~MprisService() {
    if (offered_) {
        connection_.unregisterService(kServiceName);
        connection_.unregisterObject(kObjectPath);
    }
}

void MprisService::Update() {
    const bool wanted = ws_.settings.chosenPlayer == kInternalPlayer;
    if (wanted && !offered_ && connection_.isConnected()) {
        object_ = std::make_unique<QObject>();
        new MprisRootAdaptor(object_.get());
        player_ = new MprisPlayerAdaptor(object_.get(), *this);
        // Another copy of the program may hold the name: then this one offers nothing.
        if (connection_.registerObject(kObjectPath, object_.get(),
                                       QDBusConnection::ExportAdaptors)) {
            if (connection_.registerService(kServiceName)) {
                offered_ = true;
            } else {
                connection_.unregisterObject(kObjectPath);
            }
        }
        if (!offered_) {
            player_ = nullptr;
            object_.reset();
        }
    } else if (!wanted && offered_) {
        connection_.unregisterService(kServiceName);
        connection_.unregisterObject(kObjectPath);
        player_ = nullptr;
        object_.reset();
        offered_ = false;
        toldStatus_.clear();
        toldMetadata_.clear();
    }
    if (offered_) NotifyChanges();
}

void MprisService::NotifyChanges() {
    QVariantMap changed;
    const QString status = Status();
    if (status != toldStatus_) changed.insert(QStringLiteral("PlaybackStatus"), status);
    const QVariantMap metadata = PlayingMetadata();
    if (metadata != toldMetadata_) changed.insert(QStringLiteral("Metadata"), metadata);
    if (changed.isEmpty()) return;
    toldStatus_ = status;
    toldMetadata_ = metadata;
    QDBusMessage signal =
        QDBusMessage::createSignal(kObjectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                   QStringLiteral("PropertiesChanged"));
    signal.setArguments({kPlayerInterface, changed, QStringList()});
    connection_.send(signal);
}

QString MprisService::Status() const {
    const Decoder& decoder = players_.decoder;
    if (!decoder.Loaded()) return QStringLiteral("Stopped");
    switch (decoder.GetPlayerMode()) {
        case kModePlaying:
            return QStringLiteral("Playing");
        case kModePaused:
            return QStringLiteral("Paused");
        default:
            return QStringLiteral("Stopped");
    }
}

int MprisService::PlayingRow() const {
    const std::string& stream = players_.decoder.StreamName();
    if (stream.empty()) return 0;
    const SongTable& table = ws_.table;
    if (stream == rowStream_ && table.IsDataRow(rowOfStream_) &&
        table.Cell(rowOfStream_, kPath) == stream)
        return rowOfStream_;
    rowStream_ = stream;
    rowOfStream_ = 0;
    for (int row = 1; row < table.RowCount(); ++row) {
        if (table.Cell(row, kPath) == stream) {
            rowOfStream_ = row;
            break;
        }
    }
    return rowOfStream_;
}

QDBusObjectPath MprisService::TrackId() const {
    const int row = PlayingRow();
    if (row == 0 || Status() == QStringLiteral("Stopped")) return QDBusObjectPath(kNoTrack);
    return QDBusObjectPath(QStringLiteral("/org/trackfold/row/%1").arg(row));
}

QVariantMap MprisService::PlayingMetadata() const {
    QVariantMap metadata;
    const QDBusObjectPath track = TrackId();
    metadata.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(track));
    if (track.path() == kNoTrack) return metadata;
    const int row = PlayingRow();
    const SongTable& table = ws_.table;
    metadata.insert(QStringLiteral("mpris:length"),
                    QVariant::fromValue(qlonglong{players_.decoder.LengthMs() * 1000}));
    metadata.insert(QStringLiteral("xesam:title"), ShownText(table.Cell(row, kSongname)));
    metadata.insert(QStringLiteral("xesam:artist"),
                    QStringList{ShownText(table.Cell(row, kArtist))});
    metadata.insert(QStringLiteral("xesam:album"), ShownText(table.Cell(row, kAlbum)));
    metadata.insert(
        QStringLiteral("xesam:url"),
        QUrl::fromLocalFile(QString::fromLocal8Bit(std::string(table.Cell(row, kPath)).c_str()))
            .toString(QUrl::FullyEncoded));
    return metadata;
}

qlonglong MprisService::PositionUs() const {
    if (!players_.decoder.Loaded()) return 0;
    return players_.decoder.PositionMs() * 1000;
}

bool MprisService::CanAct() const {
    return offered_ && players_.decoder.Loaded() && !ws_.commandRunning &&
           ws_.settings.chosenPlayer == kInternalPlayer;
}

void MprisService::Play() {
    if (!CanAct()) return;
    Decoder& decoder = players_.decoder;
    try {
        if (decoder.GetPlayerMode() == kModePaused) {
            decoder.SetPaused(false);
        } else if (decoder.GetPlayerMode() == kModeStopped && !decoder.StreamName().empty()) {
            decoder.Play(ui_);
        }
    } catch (const CommandError& error) {
        ui_.ShowMessage(error.what(), MessageKind::Error);
    }
    NotifyChanges();
}

void MprisService::Pause() {
    if (!CanAct()) return;
    if (players_.decoder.GetPlayerMode() == kModePlaying) players_.decoder.SetPaused(true);
    NotifyChanges();
}

void MprisService::PlayPause() {
    if (!CanAct()) return;
    if (players_.decoder.GetPlayerMode() == kModePlaying)
        Pause();
    else
        Play();
}

void MprisService::Stop() {
    if (!CanAct()) return;
    // A media key with nothing playing is no mistake worth a message box.
    if (players_.decoder.GetPlayerMode() != kModeStopped) players_.decoder.Stop();
    NotifyChanges();
}

void MprisService::Step(int rows) {
    if (!CanAct()) return;
    const int playing = PlayingRow();
    if (playing == 0) return;
    const int row = playing + rows;
    if (!ws_.table.IsDataRow(row)) return;
    PlayRow(row);
}

void MprisService::PlayRow(int row) {
    try {
        PlayFile(ws_, ui_, players_, kInternalPlayer, std::string(ws_.table.Cell(row, kArtist)),
                 std::string(ws_.table.Cell(row, kSongname)),
                 std::string(ws_.table.Cell(row, kPath)), true);
    } catch (const CommandError& error) {
        ui_.ShowMessage(error.what(), MessageKind::Error);
    }
    NotifyChanges();
}

std::optional<qlonglong> MprisService::MoveTo(std::int64_t ms) {
    Decoder& decoder = players_.decoder;
    if (decoder.GetPlayerMode() == kModeStopped) return std::nullopt;
    ms = std::clamp<std::int64_t>(ms, 0, decoder.LengthMs());
    decoder.Seek(ms);
    return ms * 1000;
}

std::optional<qlonglong> MprisService::SeekBy(qlonglong offsetUs) {
    if (!CanAct()) return std::nullopt;
    return MoveTo(players_.decoder.PositionMs() + offsetUs / 1000);
}

std::optional<qlonglong> MprisService::SeekTo(const QDBusObjectPath& track, qlonglong positionUs) {
    // A position meant for another song is ignored, as the interface asks.
    if (!CanAct() || track != TrackId() || positionUs < 0) return std::nullopt;
    return MoveTo(positionUs / 1000);
}

}  // namespace trackfold
