/*
 * Puts the internal player on the session bus and keeps desktop clients told of its state. Two
 * adaptors hand bus calls to MprisService, which answers from the decoder, the settings and the
 * song table, and carries orders out through PlayerControls or the decoder. Update has to be
 * called again and again: it registers or withdraws the service, then looks for jumps in the
 * position and sends the properties that changed. Orders to the player first pass CanAct, and
 * told_ holds what listeners last heard, so an order and the next idle pass do not tell the same
 * change twice.
 */
#include "player/mprisservice.h"

#include <unistd.h>

#include <QDBusError>
#include <QUrl>
#include <algorithm>
#include <cmath>

#include "app/openfiles.h"
#include "base/commanderror.h"
#include "base/paths.h"
#include "collect/addfile.h"
#include "database/rowprimitives.h"
#include "formats/playingdetails.h"
#include "formats/songfile.h"
#include "playback/audiooutput.h"
#include "playback/covercache.h"
#include "playback/decoder.h"
#include "playback/transport.h"
#include "player/playercontrols.h"
#include "skin/widgetlook.h"

namespace trackfold {

namespace {

const QString kObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
// The interface reserves this id for "no track"; TrackId gives it while stopped, and SeekTo must
// then turn it down.
const QString kNoTrack = QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack");
// A song opened from the desktop that has no row of the catalogue.
const QString kUnlistedTrack = QStringLiteral("/org/trackfold/unlisted");

// A position further from where playing on would have taken it than this is a jump. Output
// buffers hand the position on in steps, and the idle pass may come a second late.
constexpr std::int64_t kJumpToleranceMs = 1500;

// Spelt as the desktop's MIME database spells them, with the aliases players are asked by.
const QStringList kMimeTypes = {
    QStringLiteral("audio/mpeg"),   QStringLiteral("audio/mp2"),
    QStringLiteral("audio/flac"),   QStringLiteral("audio/x-flac"),
    QStringLiteral("audio/ogg"),    QStringLiteral("audio/x-vorbis+ogg"),
    QStringLiteral("audio/opus"),   QStringLiteral("audio/x-opus+ogg"),
    QStringLiteral("audio/mp4"),    QStringLiteral("audio/x-m4a"),
    QStringLiteral("audio/aac"),    QStringLiteral("audio/x-aac"),
    QStringLiteral("audio/x-alac"), QStringLiteral("audio/wav"),
    QStringLiteral("audio/x-wav"),  QStringLiteral("audio/aiff"),
    QStringLiteral("audio/x-aiff"),
};

// Paths are bytes, and a name that is no UTF-8 would not survive a detour through QString: the
// URI is made from the bytes, and read back into them.
QString FileUrl(const std::string& path) {
    return QStringLiteral("file://") +
           QString::fromLatin1(QByteArray::fromStdString(path).toPercentEncoding("/"));
}

// Asking for the fully encoded path keeps the escapes until they are turned into bytes here: "%FF"
// comes back as the one byte 0xFF, where a decoded QString could not hold it.
std::string LocalPathOf(const QUrl& url) {
    return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString();
}

// The first data row holding `path`, or 0.
int RowOfPath(const SongTable& table, std::string_view path) {
    // Row 0 holds no song, which leaves 0 free to mean "not found". Paths are compared byte for
    // byte, and of duplicates the lowest row wins.
    for (int row = 1; row < table.RowCount(); ++row)
        if (table.Cell(row, kPath) == path) return row;
    return 0;
}

}  // namespace

QStringList MprisRootAdaptor::SupportedMimeTypes() const {
    return kMimeTypes;
}

void MprisRootAdaptor::Raise() {
    service_.Raise();
}

void MprisRootAdaptor::Quit() {
    service_.Quit();
}

QString MprisPlayerAdaptor::PlaybackStatus() const {
    return service_.Status();
}

QString MprisPlayerAdaptor::LoopStatus() const {
    return service_.LoopStatus();
}

void MprisPlayerAdaptor::SetLoopStatus(const QString& status) {
    service_.SetLoopStatus(status);
}

// Any rate but 0 is dropped, and Rate goes on answering 1.0.
void MprisPlayerAdaptor::SetRate(double rate) {
    if (rate == 0.0) service_.Pause();
}

bool MprisPlayerAdaptor::Shuffle() const {
    return service_.Shuffle();
}

void MprisPlayerAdaptor::SetShuffle(bool on) {
    service_.SetShuffle(on);
}

QVariantMap MprisPlayerAdaptor::Metadata() const {
    return service_.PlayingMetadata();
}

double MprisPlayerAdaptor::Volume() const {
    return service_.Volume();
}

void MprisPlayerAdaptor::SetVolume(double volume) {
    service_.SetVolume(volume);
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
    service_.Next();
}

void MprisPlayerAdaptor::Previous() {
    service_.Previous();
}

void MprisPlayerAdaptor::Seek(qlonglong offsetUs) {
    service_.SeekBy(offsetUs);
}

void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath& track, qlonglong positionUs) {
    service_.SeekTo(track, positionUs);
}

// The slot returns nothing, so Qt sends an empty reply by itself once it ends. Marking the reply
// as delayed holds that one back, and the caller gets the error alone; on success the empty reply
// is the answer.
void MprisPlayerAdaptor::OpenUri(const QString& uri, const QDBusMessage& message) {
    if (const std::optional<QString> refusal = service_.OpenUri(uri)) {
        message.setDelayedReply(true);
        service_.Connection().send(message.createErrorReply(QDBusError::InvalidArgs, *refusal));
    }
}

// Nothing goes on the bus here; the first Update decides about that.
MprisService::MprisService(Workspace& ws, QtUserInterface& ui, PlayerControls& controls,
                           Players players, MprisWindowActions window, QDBusConnection connection,
                           QObject* parent)
    : QObject(parent),
      ws_(ws),
      ui_(ui),
      controls_(controls),
      players_(players),
      window_(std::move(window)),
      connection_(std::move(connection)),
      coverDirectory_(CoverCacheDirectory()) {}

// The name and the object must leave the bus while connection_ and the adaptors still exist.
// Without an offer this does nothing.
MprisService::~MprisService() {
    Withdraw();
}

// A failed Register leaves the service not offered, so each later pass tries again while the
// internal player is chosen. Right after registering, told_ is empty and NotifyChanges therefore
// sends the whole set of properties.
void MprisService::Update() {
    const bool wanted = ws_.settings.chosenPlayer == kInternalPlayer;
    if (wanted && !Offered() && connection_.isConnected()) Register();
    if (!wanted && Offered()) Withdraw();
    if (!Offered()) return;
    WatchForJumps();
    NotifyChanges();
}

// The object is exported before a name is asked for, so a client that sees the name appear finds
// the interfaces in place. Both adaptors are children of object_ and are deleted with it; player_
// only points at one of them and must never outlive it.
void MprisService::Register() {
    object_ = std::make_unique<QObject>();
    new MprisRootAdaptor(object_.get(), *this);
    player_ = new MprisPlayerAdaptor(object_.get(), *this);
    if (connection_.registerObject(kObjectPath, object_.get(), QDBusConnection::ExportAdaptors)) {
        // A second running copy takes a name of its own, in the form the interface gives.
        const QString names[] = {
            kServiceName, kServiceName + QStringLiteral(".instance") + QString::number(::getpid())};
        for (const QString& name : names) {
            if (connection_.registerService(name)) {
                busName_ = name;
                break;
            }
        }
        // With neither name to be had, the exported object would be left on the connection with
        // nothing offered.
        if (busName_.isEmpty()) connection_.unregisterObject(kObjectPath);
    }
    // A refused object path and a refused name both end here, with the members as they were before
    // the call.
    if (busName_.isEmpty()) {
        player_ = nullptr;
        object_.reset();
    }
}

// Undoes Register in reverse: the name goes first, so clients stop calling before the object
// disappears, and player_ is cleared before object_ deletes what it points to. Clearing told_
// makes the next offer tell everything afresh, and dropping the position keeps the time in between
// from looking like a jump.
void MprisService::Withdraw() {
    if (!Offered()) return;
    connection_.unregisterService(busName_);
    connection_.unregisterObject(kObjectPath);
    busName_.clear();
    player_ = nullptr;
    object_.reset();
    told_.clear();
    lastPositionMs_.reset();
}

// Position is left out on purpose: it moves all the time, so clients ask for it and hear only of
// jumps, through Seeked.
QVariantMap MprisService::ChangingProperties() const {
    return {
        {QStringLiteral("PlaybackStatus"), Status()},
        {QStringLiteral("LoopStatus"), LoopStatus()},
        {QStringLiteral("Shuffle"), Shuffle()},
        {QStringLiteral("Metadata"), PlayingMetadata()},
        {QStringLiteral("Volume"), Volume()},
    };
}

// Compares the present values with told_ and sends just those that differ: if only the volume
// moved, the signal carries Volume alone. Calling it when nothing changed costs no bus traffic.
void MprisService::NotifyChanges() {
    if (!Offered()) return;
    const QVariantMap now = ChangingProperties();
    QVariantMap changed;
    for (auto it = now.cbegin(); it != now.cend(); ++it)
        if (told_.value(it.key()) != it.value()) changed.insert(it.key(), it.value());
    if (changed.isEmpty()) return;
    told_ = now;
    // Qt does not send this signal for an adaptor's properties by itself, so it is put together by
    // hand.
    QDBusMessage signal =
        QDBusMessage::createSignal(kObjectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                   QStringLiteral("PropertiesChanged"));
    // The last argument lists properties whose new value is not sent along; here the values are
    // always in the map, so it stays empty.
    signal.setArguments({kPlayerInterface, changed, QStringList()});
    connection_.send(signal);
}

// Compares the position with where playing on from the last look would have led. From 10000 ms,
// with 800 ms gone by, 10800 is expected: 11000 is 200 off and passes, while 60000 is 49200 off
// and is told as 60000000 microseconds. While paused no movement is expected.
void MprisService::WatchForJumps() {
    const Decoder& decoder = players_.decoder;
    // A new song starting from its beginning is not a seek. The old position is dropped, and the
    // next pass takes a first one to measure from.
    if (Status() == QStringLiteral("Stopped") || decoder.StreamName() != lastStream_) {
        lastStream_ = decoder.StreamName();
        lastPositionMs_.reset();
        return;
    }
    const std::int64_t now = decoder.PositionMs();
    if (lastPositionMs_) {
        const bool playing = decoder.GetPlayerMode() == kModePlaying;
        const std::int64_t expected = *lastPositionMs_ + (playing ? sinceLastLook_.elapsed() : 0);
        if (std::abs(now - expected) > kJumpToleranceMs && player_)
            emit player_->Seeked(qlonglong{now} * 1000);
    }
    // Measuring starts anew at each look, so small differences do not add up to a false jump over
    // a long song.
    lastPositionMs_ = now;
    sinceLastLook_.restart();
}

// A decoder that is not loaded counts as stopped, and so does any mode besides playing and paused.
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

QString MprisService::LoopStatus() const {
    return QString::fromStdString(ws_.settings.loopStatus);
}

bool MprisService::Shuffle() const {
    return ws_.settings.shuffle;
}

// The bus knows one volume for both channels, so the louder one speaks: left at half of kMaxVolume
// and right at a quarter give 0.5.
double MprisService::Volume() const {
    const Settings& s = ws_.settings;
    return static_cast<double>(std::max(s.leftVolume, s.rightVolume)) / kMaxVolume;
}

// The remembered row is used only if it still holds the same path, because the table can change
// while a song plays. IsDataRow is asked first, so that a row number beyond a shortened table is
// never read.
int MprisService::PlayingRow() const {
    const std::string& stream = players_.decoder.StreamName();
    if (stream.empty()) return 0;
    const SongTable& table = ws_.table;
    if (stream == rowStream_ && table.IsDataRow(rowOfStream_) &&
        table.Cell(rowOfStream_, kPath) == stream)
        return rowOfStream_;
    rowStream_ = stream;
    rowOfStream_ = RowOfPath(table, stream);
    return rowOfStream_;
}

// The id is built from the row number, as in "/org/trackfold/row/12" for row 12. It is therefore
// good only while the song stays in that row; SeekTo compares with a freshly made one.
QDBusObjectPath MprisService::TrackId() const {
    if (Status() == QStringLiteral("Stopped")) return QDBusObjectPath(kNoTrack);
    const int row = PlayingRow();
    if (row == 0) return QDBusObjectPath(kUnlistedTrack);
    return QDBusObjectPath(QStringLiteral("/org/trackfold/row/%1").arg(row));
}

// Row cells come first, then the file's own tag, then the bare file name. Length is told in
// microseconds, so 200000 ms become 200000000.
QVariantMap MprisService::PlayingMetadata() const {
    QVariantMap metadata;
    const QDBusObjectPath track = TrackId();
    // The value has to travel as a D-Bus object path; a plain string would have the wrong type for
    // clients.
    metadata.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(track));
    if (track.path() == kNoTrack) return metadata;
    const std::string& path = players_.decoder.StreamName();
    // A length the container does not state is left out rather than told as nought.
    if (players_.decoder.LengthKnown() && players_.decoder.LengthMs() > 0)
        metadata.insert(QStringLiteral("mpris:length"),
                        QVariant::fromValue(qlonglong{players_.decoder.LengthMs() * 1000}));
    metadata.insert(QStringLiteral("xesam:url"), FileUrl(path));
    // The reference points into details_, which nothing further down in this method replaces.
    const FileDetails& details = DetailsOf(path);
    if (details.track > 0) metadata.insert(QStringLiteral("xesam:trackNumber"), details.track);
    if (!details.coverUrl.isEmpty())
        metadata.insert(QStringLiteral("mpris:artUrl"), details.coverUrl);
    const int row = PlayingRow();
    const auto insertTexts = [&metadata](std::string_view title, std::string_view artist,
                                         std::string_view album) {
        metadata.insert(QStringLiteral("xesam:title"), ShownText(title));
        // The artist is a list by the interface's definition, even when there is just one.
        metadata.insert(QStringLiteral("xesam:artist"), QStringList{ShownText(artist)});
        metadata.insert(QStringLiteral("xesam:album"), ShownText(album));
    };
    if (row != 0) {
        const SongTable& table = ws_.table;
        insertTexts(table.Cell(row, kSongname), table.Cell(row, kArtist), table.Cell(row, kAlbum));
    } else if (details.texts) {
        insertTexts(details.texts->Songname.empty() ? FileNamePart(path) : details.texts->Songname,
                    details.texts->Artist, details.texts->Album);
    } else {
        metadata.insert(QStringLiteral("xesam:title"), ShownText(FileNamePart(path)));
    }
    return metadata;
}

// Keeps the details of one song, the last one asked for. PlayingMetadata runs on every idle pass,
// and without this the file would be read each time.
const MprisService::FileDetails& MprisService::DetailsOf(const std::string& path) const {
    if (details_.path == path) return details_;
    details_ = FileDetails{};
    // Set before the file is read, so a file that yields nothing is not tried again on each pass;
    // its track stays 0 and its cover address empty, and the metadata leaves both out.
    details_.path = path;
    // What the row does not hold, read once per song.
    if (const std::optional<PlayingDetails> read = ReadPlayingDetails(path)) {
        details_.track = static_cast<int>(read->track);
        if (!read->cover.empty())
            if (const auto file = StoreCover(coverDirectory_, path, read->cover))
                details_.coverUrl = FileUrl(*file);
    }
    // Tag texts are needed only where no row supplies title, artist and album.
    if (PlayingRow() == 0) details_.texts = ReadRowTexts(ws_.settings, path);
    return details_;
}

qlonglong MprisService::PositionUs() const {
    if (!players_.decoder.Loaded()) return 0;
    return players_.decoder.PositionMs() * 1000;
}

// The chosen player is checked besides Offered because the setting may have changed since the last
// Update, which is what withdraws the service.
bool MprisService::CanAct() const {
    return Offered() && players_.decoder.Loaded() && !ws_.commandRunning &&
           ws_.settings.chosenPlayer == kInternalPlayer;
}

void MprisService::Done() {
    controls_.ShowPlayState();
    NotifyChanges();
}

void MprisService::Raise() {
    // Calling an empty std::function throws, so an action that was not supplied is skipped.
    if (window_.raise) window_.raise();
}

// CanAct is not asked: quitting needs neither a loaded decoder nor the internal player, only that
// no long command is running.
void MprisService::Quit() {
    if (!ws_.commandRunning && window_.quit) window_.quit();
}

// The guard lasts to the end of the method and so covers what the command reports as well as what
// Done does.
void MprisService::RunTransport(int command) {
    QtUserInterface::StatusLineOnly statusLine(ui_);
    controls_.RunCommand(command);
    Done();
}

// There is only a toggling command, so the mode is checked first: sent while playing, it would
// pause the song.
void MprisService::Play() {
    if (CanAct() && players_.decoder.GetPlayerMode() != kModePlaying)
        RunTransport(kTransportPlayPause);
}

// The counterpart of Play: sent while paused, the toggle would start the song again.
void MprisService::Pause() {
    if (CanAct() && players_.decoder.GetPlayerMode() == kModePlaying)
        RunTransport(kTransportPlayPause);
}

void MprisService::PlayPause() {
    if (CanAct()) RunTransport(kTransportPlayPause);
}

void MprisService::Stop() {
    // A media key with nothing playing is no mistake worth a message.
    if (CanAct() && players_.decoder.GetPlayerMode() != kModeStopped) RunTransport(kTransportStop);
}

void MprisService::Next() {
    if (CanAct()) RunTransport(kTransportNext);
}

void MprisService::Previous() {
    if (CanAct()) RunTransport(kTransportPrevious);
}

// Callers have checked CanAct and the range. Seeked carries the place asked for and not the
// decoder's position, which may still be the old one.
void MprisService::MoveTo(std::int64_t ms) {
    players_.decoder.Seek(ms);
    // The decoder takes the new place up on its own thread; until then its position is the old
    // one, which is no jump of its own.
    lastPositionMs_.reset();
    if (player_) emit player_->Seeked(qlonglong{ms} * 1000);
}

void MprisService::SeekBy(qlonglong offsetUs) {
    const Decoder& decoder = players_.decoder;
    if (!CanAct() || decoder.GetPlayerMode() == kModeStopped) return;
    // Microseconds are cut to whole milliseconds, and a step back past the start ends at 0: from
    // 5000 ms, an offset of -8000000 gives -3000 and so 0.
    const std::int64_t target = std::max<std::int64_t>(0, decoder.PositionMs() + offsetUs / 1000);
    // With 200000 ms of length, ten seconds on from 195000 make 205000 and lead to the next song.
    // If the length is unknown, the target goes to the decoder as it is.
    if (decoder.LengthKnown() && target >= decoder.LengthMs()) {
        // Past the end is the next song, as the interface asks.
        RunTransport(kTransportNext);
        return;
    }
    MoveTo(target);
}

void MprisService::SeekTo(const QDBusObjectPath& track, qlonglong positionUs) {
    // A position meant for another song, or outside this one, is ignored, as the interface asks.
    const Decoder& decoder = players_.decoder;
    // The test for kNoTrack is needed on top of the comparison: while stopped, TrackId itself
    // gives that id, and a client sending it back would match.
    if (!CanAct() || track != TrackId() || positionUs < 0 || track.path() == kNoTrack) return;
    // The exact end is still accepted here, while SeekBy treats it as past the song.
    if (decoder.LengthKnown() && positionUs > qlonglong{decoder.LengthMs()} * 1000) return;
    MoveTo(positionUs / 1000);
}

void MprisService::SetVolume(double volume) {
    // NaN passes through std::clamp unchanged and has no integer to round to.
    if (!CanAct() || std::isnan(volume)) return;
    // Negative is silence, as the interface asks; beyond 1 is the slider's top.
    const int value = static_cast<int>(std::lround(std::clamp(volume, 0.0, 1.0) * kMaxVolume));
    // This is the same change a drag on the volume bar makes, with one value for both channels, so
    // settings, decoder and slider stay in step; only the knob is drawn without its highlight.
    controls_.SetVolume({false, false, true, value, value}, true, false);
    NotifyChanges();
}

// The three words are compared exactly, capitals included, and anything else leaves the setting
// alone. The word is stored as it came, and LoopStatus hands it back unchanged.
void MprisService::SetLoopStatus(const QString& status) {
    if (!CanAct()) return;
    if (status != QStringLiteral("None") && status != QStringLiteral("Track") &&
        status != QStringLiteral("Playlist"))
        return;
    ws_.settings.loopStatus = status.toStdString();
    NotifyChanges();
}

void MprisService::SetShuffle(bool on) {
    if (!CanAct()) return;
    ws_.settings.shuffle = on;
    NotifyChanges();
}

std::optional<QString> MprisService::OpenUri(const QString& uri) {
    // Strict mode makes a malformed URI invalid instead of quietly repairing it into some other
    // path.
    const QUrl url(uri, QUrl::StrictMode);
    if (!url.isValid() || !url.isLocalFile() ||
        !(url.host().isEmpty() || url.host() == QStringLiteral("localhost")))
        return QStringLiteral("Only file:// URIs can be opened: ") + uri;
    // This byte path is the one compared and played; toLocalFile serves only the text of the
    // message.
    const std::string path = LocalPathOf(url);
    // A "%00" would end the name early wherever the system reads it.
    if (!IsSongFile(path) || path.find('\0') != std::string::npos)
        return QStringLiteral("Not a song file: ") + url.toLocalFile();
    if (!CanAct()) return QStringLiteral("The player is busy");
    QtUserInterface::StatusLineOnly statusLine(ui_);
    // A file the decoder cannot even measure is only beeped at; the client hears why.
    std::string reason = kInputStreamError;
    try {
        // Adding measures the file with the program's one decoder, so it comes before playing.
        // A song the catalogue holds already is played from its row.
        int row = RowOfPath(ws_.table, path);
        if (row == 0 && ws_.settings.addOnOpen) {
            OpenNamedFiles(ws_, ui_, players_.decoder, {path});
            // Adding need not have produced a row, so the table is searched again. With 0 the file
            // is still played, just without artist and song name.
            row = RowOfPath(ws_.table, path);
        }
        PlayFile(ws_, ui_, players_, kInternalPlayer,
                 row ? std::string(ws_.table.Cell(row, kArtist)) : std::string(),
                 row ? std::string(ws_.table.Cell(row, kSongname)) : std::string(), path, true);
    } catch (const CommandError& error) {
        reason = error.what();
    }
    Done();
    // Success is judged by the outcome, since PlayFile can come back without an exception and
    // without playing. Both tests are needed: another song may be playing, or this one may be
    // loaded but stopped.
    if (players_.decoder.StreamName() == path && Status() == QStringLiteral("Playing"))
        return std::nullopt;
    const std::string text = "Cannot play " + FileNamePart(path) + ": " + reason;
    ui_.ShowStatus(text);
    return QString::fromStdString(text);
}

}  // namespace trackfold
