#include "player/dbusplayerlink.h"

#include <QDBusArgument>
#include <QDBusError>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QList>
#include <QStringList>
#include <algorithm>
#include <limits>
#include <utility>

#include "playback/linkprogress.h"

namespace trackfold {

namespace {

const QString kRemoteService = QStringLiteral("org.atheme.audacious");
const QString kRemotePath = QStringLiteral("/org/atheme/audacious");
const QString kRemoteInterface = QStringLiteral("org.atheme.audacious");

const QString kMprisPrefix = QStringLiteral("org.mpris.MediaPlayer2.");
const QString kMprisPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kMprisRoot = QStringLiteral("org.mpris.MediaPlayer2");
const QString kMprisPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kMprisTrackList = QStringLiteral("org.mpris.MediaPlayer2.TrackList");
const QString kMprisNoTrack = QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack");

const QString kBusService = QStringLiteral("org.freedesktop.DBus");
const QString kBusPath = QStringLiteral("/org/freedesktop/DBus");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

// How long a player that let a question time out is left alone.
constexpr auto kRestAfterTimeout = std::chrono::seconds(5);
// A found player slow on this many passes running is taken for hung rather than busy.
constexpr int kSlowPassesBeforeRest = 3;
// How often a held-back Start looks at the playlist's length.
constexpr int kStartPollMs = 20;

constexpr std::int64_t kSkipMs = 5000;

// Properties come wrapped in a variant; values inside a{sv} maps may be too.
QVariant Unwrap(const QVariant& value) {
    if (value.userType() == qMetaTypeId<QDBusVariant>())
        return value.value<QDBusVariant>().variant();
    return value;
}

QVariantMap ToMap(const QVariant& value) {
    return qdbus_cast<QVariantMap>(Unwrap(value));
}

QString PathText(const std::string& path) {
    return QString::fromUtf8(LinkFileUri(path).c_str());
}

}  // namespace

DBusPlayerLink::DBusPlayerLink(QDBusConnection connection) : connection_(std::move(connection)) {}

DBusPlayerLink::~DBusPlayerLink() = default;

QDBusMessage DBusPlayerLink::Call(const QString& service, const QString& path,
                                  const QString& interface, const QString& method,
                                  const QVariantList& arguments) const {
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    // The link drives a player that is running; it never has one started.
    message.setAutoStartService(false);
    message.setArguments(arguments);
    return message;
}

bool DBusPlayerLink::Resting(const QString& service, Clock::time_point now) const {
    const auto it = restingUntil_.find(service);
    return it != restingUntil_.end() && now < it->second;
}

std::optional<QVariantList> DBusPlayerLink::Ask(const QDBusMessage& message) {
    timedOut_ = false;
    const QString service = message.service();
    // A service that was slow is not waited for again in the same pass, nor while it rests.
    if (!connection_.isConnected() || slowThisPass_.contains(service) ||
        Resting(service, Clock::now()))
        return std::nullopt;
    // Block, not BlockWithGui: the window's events must not run inside a query.
    const QDBusMessage reply = connection_.call(message, QDBus::Block, kLinkCallTimeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage) {
        restingUntil_.erase(service);
        return reply.arguments();
    }
    const QDBusError::ErrorType error = QDBusError(reply).type();
    if (error == QDBusError::NoReply || error == QDBusError::Timeout) {
        timedOut_ = true;
        slowThisPass_.insert(service);
        // The found player may just be busy (clearing a playing song takes a while), and so may
        // the bus; a player that was never found gets no second chance soon.
        if (service != service_ && service != kBusService)
            restingUntil_[service] = Clock::now() + kRestAfterTimeout;
    }
    return std::nullopt;
}

bool DBusPlayerLink::Order(const QDBusMessage& message) {
    // A method call sent this way expects no reply; it leaves in order with the other messages
    // of the connection.
    return connection_.isConnected() && connection_.send(message);
}

QString DBusPlayerLink::Owner(const QString& name) {
    const auto answer = Ask(Call(kBusService, kBusPath, kBusService, "GetNameOwner", {name}));
    if (!answer || answer->isEmpty()) return {};
    return answer->first().toString();
}

bool DBusPlayerLink::FindRemote(const QString& owner) {
    const auto answer = Ask(Call(kRemoteService, kRemotePath, kRemoteInterface, "Version"));
    if (!answer || answer->isEmpty() || answer->first().userType() != QMetaType::QString)
        return false;
    kind_ = Kind::kRemote;
    service_ = kRemoteService;
    owner_ = owner;
    mprisHasTrackList_ = false;
    return true;
}

bool DBusPlayerLink::FindMpris(const QString& excludedOwner) {
    const auto names = Ask(Call(kBusService, kBusPath, kBusService, "ListNames"));
    if (!names || names->isEmpty()) return false;
    QStringList players;
    for (const QString& name : names->first().toStringList())
        if (name.startsWith(kMprisPrefix)) players.append(name);
    // A stable choice when several players run, the user's own first.
    players.sort();
    QString preferred = preferred_ ? QString::fromStdString(preferred_()).trimmed() : QString();
    if (!preferred.isEmpty() && !preferred.startsWith(kMprisPrefix))
        preferred.prepend(kMprisPrefix);
    if (players.removeOne(preferred)) players.prepend(preferred);
    for (const QString& name : players) {
        const QString owner = Owner(name);
        // One wait per pass is all the window gives; the players after it are asked next time.
        if (timedOut_) return false;
        // This program's own internal player is offered on the same connection.
        if (owner.isEmpty() || owner == excludedOwner || owner == connection_.baseService())
            continue;
        // Every player before it was passed over: the one found before is still the choice.
        if (kind_ == Kind::kMpris && name == service_ && owner == owner_) return true;
        const auto answer = Ask(Call(name, kMprisPath, kProperties, "GetAll", {kMprisRoot}));
        if (timedOut_) return false;
        if (!answer || answer->isEmpty()) continue;
        const QVariantMap root = ToMap(answer->first());
        if (Unwrap(root.value("Identity")).userType() != QMetaType::QString) continue;
        // Songs are files: a player that cannot open them (a web browser) is no player here.
        const auto schemes = qdbus_cast<QStringList>(Unwrap(root.value("SupportedUriSchemes")));
        if (!schemes.contains(QStringLiteral("file"), Qt::CaseInsensitive)) continue;
        kind_ = Kind::kMpris;
        service_ = name;
        owner_ = owner;
        mprisHasTrackList_ = Unwrap(root.value("HasTrackList")).toBool();
        return true;
    }
    return false;
}

void DBusPlayerLink::Forget() {
    kind_ = Kind::kNone;
    service_.clear();
    owner_.clear();
    mprisHasTrackList_ = false;
}

bool DBusPlayerLink::Discover() {
    if (!service_.isEmpty() && slowThisPass_.contains(service_)) {
        if (++slowPasses_ >= kSlowPassesBeforeRest) {
            restingUntil_[service_] = Clock::now() + kRestAfterTimeout;
            slowPasses_ = 0;
        }
    } else {
        slowPasses_ = 0;
    }
    slowThisPass_.clear();
    timedOut_ = false;
    const QString previous = service_;
    const QString previousOwner = owner_;
    bool found = false;
    if (connection_.isConnected()) {
        const QString remoteOwner = Owner(kRemoteService);
        // The bus itself was slow: this pass leaves everything as it was.
        if (timedOut_) return Found();
        if (!remoteOwner.isEmpty()) {
            found = (kind_ == Kind::kRemote && owner_ == remoteOwner) || FindRemote(remoteOwner);
        }
        if (!found && !timedOut_) found = FindMpris(remoteOwner);
    }
    if (!found) Forget();
    if (service_ != previous || owner_ != previousOwner) {
        // What was told to another player says nothing about this one's playlist.
        clearedSinceAppend_ = false;
        lengthBeforeAppends_.reset();
        appendsSinceStart_ = 0;
        CancelStart();
    }
    return found;
}

std::optional<QVariantList> DBusPlayerLink::AskRemote(const QString& method,
                                                      const QVariantList& arguments) {
    if (kind_ != Kind::kRemote) return std::nullopt;
    return Ask(Call(service_, kRemotePath, kRemoteInterface, method, arguments));
}

bool DBusPlayerLink::OrderRemote(const QString& method, const QVariantList& arguments) {
    return Order(Call(service_, kRemotePath, kRemoteInterface, method, arguments));
}

bool DBusPlayerLink::OrderMpris(const QString& interface, const QString& method,
                                const QVariantList& arguments) {
    return Order(Call(service_, kMprisPath, interface, method, arguments));
}

std::optional<QVariantMap> DBusPlayerLink::MprisProperties(const QString& interface) {
    if (kind_ != Kind::kMpris) return std::nullopt;
    const auto answer = Ask(Call(service_, kMprisPath, kProperties, "GetAll", {interface}));
    if (!answer || answer->isEmpty()) return std::nullopt;
    return ToMap(answer->first());
}

std::optional<QString> DBusPlayerLink::MprisStatus() {
    if (kind_ != Kind::kMpris) return std::nullopt;
    const auto answer =
        Ask(Call(service_, kMprisPath, kProperties, "Get", {kMprisPlayer, "PlaybackStatus"}));
    if (!answer || answer->isEmpty()) return std::nullopt;
    return Unwrap(answer->first()).toString();
}

std::optional<std::int64_t> DBusPlayerLink::RemoteTimeMs() {
    const auto answer = AskRemote("Time");
    if (!answer || answer->isEmpty()) return std::nullopt;
    return answer->first().toLongLong();
}

std::optional<int> DBusPlayerLink::RemoteLength() {
    const auto answer = AskRemote("Length");
    if (!answer || answer->isEmpty()) return std::nullopt;
    return answer->first().toInt();
}

bool DBusPlayerLink::AppendFile(const std::string& path) {
    const QString uri = PathText(path);
    if (kind_ == Kind::kRemote) {
        // The player adds files in the background; Start needs to know when these are in.
        if (appendsSinceStart_ == 0 && !lengthBeforeAppends_) lengthBeforeAppends_ = RemoteLength();
        const bool sent = OrderRemote("Add", {uri});
        if (sent) ++appendsSinceStart_;
        return sent;
    }
    if (kind_ != Kind::kMpris) return false;
    if (mprisHasTrackList_) {
        const auto list = MprisProperties(kMprisTrackList);
        if (list && Unwrap(list->value("CanEditTracks")).toBool()) {
            const auto tracks = qdbus_cast<QList<QDBusObjectPath>>(Unwrap(list->value("Tracks")));
            // AddTrack inserts after the track it is given; NoTrack means at the start.
            const QDBusObjectPath after =
                tracks.isEmpty() ? QDBusObjectPath(kMprisNoTrack) : tracks.last();
            const bool sent = OrderMpris(kMprisTrackList, "AddTrack",
                                         {uri, QVariant::fromValue(after), clearedSinceAppend_});
            clearedSinceAppend_ = false;
            return sent;
        }
    }
    // Without an editable track list a player can only be told to open the file.
    return OrderMpris(kMprisPlayer, "OpenUri", {uri});
}

void DBusPlayerLink::ClearPlaylist() {
    CancelStart();
    if (kind_ == Kind::kRemote) {
        if (OrderRemote("Clear")) lengthBeforeAppends_ = 0;
        appendsSinceStart_ = 0;
        return;
    }
    if (kind_ != Kind::kMpris || !mprisHasTrackList_) return;
    const auto list = MprisProperties(kMprisTrackList);
    if (!list || !Unwrap(list->value("CanEditTracks")).toBool()) return;
    for (const QDBusObjectPath& track :
         qdbus_cast<QList<QDBusObjectPath>>(Unwrap(list->value("Tracks"))))
        OrderMpris(kMprisTrackList, "RemoveTrack", {QVariant::fromValue(track)});
    clearedSinceAppend_ = true;
}

void DBusPlayerLink::Start() {
    CancelStart();
    const int appended = std::exchange(appendsSinceStart_, 0);
    const std::optional<int> before = std::exchange(lengthBeforeAppends_, std::nullopt);
    // A Play that arrives before the player has added the files plays nothing new, or nothing.
    if (kind_ == Kind::kRemote && appended > 0 && before) {
        startTarget_ = *before + appended;
        startDeadline_ = Clock::now() + std::chrono::milliseconds(kStartWaitMs);
        PollStart();
        return;
    }
    Play();
}

void DBusPlayerLink::PollStart() {
    if (!startTarget_) return;
    if (kind_ != Kind::kRemote) {
        CancelStart();
        return;
    }
    // A slow answer only costs this look.
    const std::optional<int> length = RemoteLength();
    if ((length && *length >= *startTarget_) || Clock::now() >= startDeadline_) {
        CancelStart();
        OrderRemote("Play");
        return;
    }
    // The rest of the wait runs from the event loop, so the window goes on meanwhile.
    if (!startPoll_) {
        startPoll_ = std::make_unique<QTimer>();
        startPoll_->setInterval(kStartPollMs);
        QObject::connect(startPoll_.get(), &QTimer::timeout, [this] { PollStart(); });
    }
    startPoll_->start();
}

void DBusPlayerLink::CancelStart() {
    startTarget_.reset();
    if (startPoll_) startPoll_->stop();
}

int DBusPlayerLink::PlayState() {
    QString status;
    if (kind_ == Kind::kRemote) {
        const auto answer = AskRemote("Status");
        if (!answer || answer->isEmpty()) return kLinkStopped;
        status = answer->first().toString().toLower();
    } else {
        status = MprisStatus().value_or(QString()).toLower();
    }
    if (status == "playing") return kLinkPlaying;
    if (status == "paused") return kLinkPaused;
    return kLinkStopped;
}

std::int64_t DBusPlayerLink::SongLengthSeconds() {
    if (kind_ == Kind::kRemote) {
        const auto position = AskRemote("Position");
        if (!position || position->isEmpty()) return 0;
        const auto length =
            AskRemote("SongLength", {QVariant::fromValue(position->first().toUInt())});
        if (!length || length->isEmpty()) return 0;
        return std::max<std::int64_t>(0, length->first().toLongLong());
    }
    const auto player = MprisProperties(kMprisPlayer);
    if (!player) return 0;
    const QVariantMap metadata = ToMap(player->value("Metadata"));
    return std::max<std::int64_t>(0, Unwrap(metadata.value("mpris:length")).toLongLong() / 1000000);
}

std::int64_t DBusPlayerLink::PositionMs() {
    if (kind_ == Kind::kRemote) {
        if (PlayState() == kLinkStopped) return -1;
        return RemoteTimeMs().value_or(-1);
    }
    const auto player = MprisProperties(kMprisPlayer);
    if (!player) return -1;
    const QString status = Unwrap(player->value("PlaybackStatus")).toString();
    if (status != "Playing" && status != "Paused") return -1;
    const QVariant position = Unwrap(player->value("Position"));
    if (!position.isValid()) return -1;
    return std::max<std::int64_t>(0, position.toLongLong() / 1000);
}

void DBusPlayerLink::JumpTo(std::int64_t positionMs) {
    CancelStart();
    // Both interfaces take no position before the start; a jump there goes to the start.
    positionMs = std::max<std::int64_t>(0, positionMs);
    if (kind_ == Kind::kRemote) {
        const auto ms =
            static_cast<uint>(std::min<std::int64_t>(positionMs, std::numeric_limits<uint>::max()));
        OrderRemote("Seek", {QVariant::fromValue(ms)});
        return;
    }
    const auto player = MprisProperties(kMprisPlayer);
    if (!player) return;
    const QVariantMap metadata = ToMap(player->value("Metadata"));
    const QVariant track = Unwrap(metadata.value("mpris:trackid"));
    const qlonglong targetUs = positionMs * 1000;
    if (track.userType() == qMetaTypeId<QDBusObjectPath>()) {
        OrderMpris(kMprisPlayer, "SetPosition", {track, QVariant::fromValue(targetUs)});
    } else {
        // No track id to name: move by the difference instead.
        const qlonglong nowUs = Unwrap(player->value("Position")).toLongLong();
        OrderMpris(kMprisPlayer, "Seek", {QVariant::fromValue(targetUs - nowUs)});
    }
}

void DBusPlayerLink::Previous() {
    CancelStart();
    if (kind_ == Kind::kRemote) OrderRemote("Reverse");
    if (kind_ == Kind::kMpris) OrderMpris(kMprisPlayer, "Previous");
}

void DBusPlayerLink::Play() {
    CancelStart();
    if (kind_ == Kind::kRemote) OrderRemote("Play");
    if (kind_ == Kind::kMpris) OrderMpris(kMprisPlayer, "Play");
}

void DBusPlayerLink::Pause() {
    CancelStart();
    // The remote interface's Pause resumes a paused song; MPRIS's does not, so the same toggle
    // is made from its status.
    if (kind_ == Kind::kRemote) OrderRemote("Pause");
    if (kind_ != Kind::kMpris) return;
    const auto status = MprisStatus();
    if (status == QStringLiteral("Playing")) OrderMpris(kMprisPlayer, "Pause");
    if (status == QStringLiteral("Paused")) OrderMpris(kMprisPlayer, "Play");
}

void DBusPlayerLink::Stop() {
    CancelStart();
    if (kind_ == Kind::kRemote) OrderRemote("Stop");
    if (kind_ == Kind::kMpris) OrderMpris(kMprisPlayer, "Stop");
}

void DBusPlayerLink::Next() {
    CancelStart();
    if (kind_ == Kind::kRemote) OrderRemote("Advance");
    if (kind_ == Kind::kMpris) OrderMpris(kMprisPlayer, "Next");
}

void DBusPlayerLink::Forward() {
    if (kind_ == Kind::kRemote) {
        if (const auto now = RemoteTimeMs()) JumpTo(*now + kSkipMs);
    }
    if (kind_ == Kind::kMpris)
        OrderMpris(kMprisPlayer, "Seek", {QVariant::fromValue(qlonglong{kSkipMs * 1000})});
}

void DBusPlayerLink::Rewind() {
    if (kind_ == Kind::kRemote) {
        if (const auto now = RemoteTimeMs()) JumpTo(*now - kSkipMs);
    }
    // MPRIS stops a backward seek at the start by itself.
    if (kind_ == Kind::kMpris)
        OrderMpris(kMprisPlayer, "Seek", {QVariant::fromValue(qlonglong{-kSkipMs * 1000})});
}

void DBusPlayerLink::Close() {
    CancelStart();
    if (kind_ == Kind::kRemote) OrderRemote("Quit");
    if (kind_ == Kind::kMpris) OrderMpris(kMprisRoot, "Quit");
}

}  // namespace trackfold
