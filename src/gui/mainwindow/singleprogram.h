#pragma once

#include <QByteArrayList>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace trackfold {

class SingleProgram;

// org.trackfold.Trackfold.Open(aay paths): the files a second start was given. Paths travel as
// bytes, so a name that is no UTF-8 arrives as it is on the disk.
class OpenFilesAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.trackfold.Trackfold")

  public:
    OpenFilesAdaptor(QObject* parent, SingleProgram& program)
        : QDBusAbstractAdaptor(parent), program_(program) {}

  public slots:
    void Open(const QByteArrayList& paths);

  private:
    SingleProgram& program_;
};

// One desktop program per user session. The first start takes the bus name
// org.trackfold.Trackfold on the session bus; a later start hands its files to the holder and
// ends. Without a session bus every start runs on its own.
class SingleProgram : public QObject {
    Q_OBJECT

  public:
    static inline const QString kServiceName = QStringLiteral("org.trackfold.Trackfold");
    static inline const QString kObjectPath = QStringLiteral("/org/trackfold/Trackfold");
    static inline const QString kInterface = QStringLiteral("org.trackfold.Trackfold");

    using FileReceiver = std::function<void(std::vector<std::string> paths)>;

    explicit SingleProgram(QDBusConnection connection = QDBusConnection::sessionBus(),
                           QObject* parent = nullptr);
    ~SingleProgram() override;

    // Takes the bus name. False when there is no bus or another program holds the name.
    bool Claim();
    bool Claimed() const { return claimed_; }
    // The second start's part: gives `paths` (full paths) to the program holding the name. True
    // when it took them; false when no program holds the name or it did not answer in time.
    bool HandOver(const std::vector<std::string>& paths);

    // Where the files handed over go; those that came before a receiver was set are given to it
    // at once, in their order.
    void SetReceiver(FileReceiver receiver);
    void Receive(std::vector<std::string> paths);

  private:
    QDBusConnection connection_;
    std::unique_ptr<QObject> object_;
    bool claimed_ = false;
    FileReceiver receiver_;
    std::vector<std::vector<std::string>> waiting_;
};

}  // namespace trackfold
