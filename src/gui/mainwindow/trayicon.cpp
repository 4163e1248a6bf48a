/*
 * Ties a notification-area icon to a window, which also owns this object as its QObject parent.
 * Without a notification area icon_ stays null, and the methods that use it do nothing or give an
 * empty answer. Clicks reach the two button methods through the icon's activated signal.
 */
#include "mainwindow/trayicon.h"

#include <QCursor>
#include <QIcon>
#include <QSystemTrayIcon>
#include <QWidget>

namespace trackfold {

TrayIcon::TrayIcon(QWidget& window, const QString& iconPath,
                   std::function<void(QPoint)> openMainMenu)
    : QObject(&window), window_(window), openMainMenu_(std::move(openMainMenu)) {
    if (!QSystemTrayIcon::isSystemTrayAvailable()) return;
    icon_ = new QSystemTrayIcon(QIcon(iconPath), this);
    icon_->setObjectName(QStringLiteral("TrayIcon"));
    icon_->setToolTip(window.windowTitle());
    connect(icon_, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger) LeftButtonDown();
                if (reason == QSystemTrayIcon::Context) RightButtonDown(QCursor::pos());
            });
    icon_->show();
}

TrayIcon::~TrayIcon() = default;

bool TrayIcon::Shown() const {
    return icon_ && icon_->isVisible();
}

void TrayIcon::Remove() {
    // The icon is hidden, not deleted, so its tool tip can still be set and read afterwards.
    if (icon_) icon_->hide();
}

void TrayIcon::ShowPlaying(const QString& title) {
    if (icon_) icon_->setToolTip(title.isEmpty() ? window_.windowTitle() : title);
}

QString TrayIcon::ToolTip() const {
    return icon_ ? icon_->toolTip() : QString();
}

void TrayIcon::LeftButtonDown() {
    // A window that is not minimised is left as it is, not raised.
    if (!window_.isMinimized()) return;
    window_.showNormal();
    window_.activateWindow();
}

void TrayIcon::RightButtonDown(QPoint cursor) {
    if (openMainMenu_) openMainMenu_(cursor);
}

}  // namespace trackfold
