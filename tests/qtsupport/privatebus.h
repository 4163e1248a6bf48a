#pragma once

#include <QProcess>
#include <QString>

namespace trackfold::testing {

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

}  // namespace trackfold::testing
