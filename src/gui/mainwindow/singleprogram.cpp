#include "mainwindow/singleprogram.h"

#include <QDBusMessage>
#include <QDBusMetaType>

namespace trackfold {

namespace {

// A holder that cannot answer this soon is hung or ending; the second start then runs itself.
constexpr int kHandOverTimeoutMs = 5000;

}  // namespace

void OpenFilesAdaptor::Open(const QByteArrayList& paths) {
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(paths.size()));
    for (const QByteArray& path : paths) names.emplace_back(path.constData(), path.size());
    program_.Receive(std::move(names));
}

SingleProgram::SingleProgram(QDBusConnection connection, QObject* parent)
    : QObject(parent), connection_(std::move(connection)) {
    qDBusRegisterMetaType<QByteArrayList>();
}

SingleProgram::~SingleProgram() {
    if (!claimed_) return;
    connection_.unregisterService(kServiceName);
    connection_.unregisterObject(kObjectPath);
}

bool SingleProgram::Claim() {
    if (claimed_) return true;
    if (!connection_.isConnected()) return false;
    // The object is there before the name, so a call that comes with the name finds it.
    object_ = std::make_unique<QObject>();
    new OpenFilesAdaptor(object_.get(), *this);
    if (connection_.registerObject(kObjectPath, object_.get(), QDBusConnection::ExportAdaptors)) {
        if (connection_.registerService(kServiceName)) {
            claimed_ = true;
            return true;
        }
        connection_.unregisterObject(kObjectPath);
    }
    object_.reset();
    return false;
}

bool SingleProgram::HandOver(const std::vector<std::string>& paths) {
    if (!connection_.isConnected()) return false;
    QByteArrayList bytes;
    for (const std::string& path : paths)
        bytes.push_back(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
    QDBusMessage call = QDBusMessage::createMethodCall(kServiceName, kObjectPath, kInterface,
                                                       QStringLiteral("Open"));
    call.setArguments({QVariant::fromValue(bytes)});
    // No auto start: a bus that would launch a program for the name must not.
    call.setAutoStartService(false);
    return connection_.call(call, QDBus::Block, kHandOverTimeoutMs).type() ==
           QDBusMessage::ReplyMessage;
}

void SingleProgram::SetReceiver(FileReceiver receiver) {
    receiver_ = std::move(receiver);
    auto waiting = std::move(waiting_);
    waiting_.clear();
    for (auto& paths : waiting) receiver_(std::move(paths));
}

void SingleProgram::Receive(std::vector<std::string> paths) {
    if (receiver_)
        receiver_(std::move(paths));
    else
        waiting_.push_back(std::move(paths));
}

}  // namespace trackfold
