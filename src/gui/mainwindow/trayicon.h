#pragma once

#include <QObject>
#include <QPoint>
#include <QString>
#include <functional>

class QSystemTrayIcon;
class QWidget;

namespace trackfold {

// The program's icon in the desktop's notification area: a left click brings a minimised
// window back, a right click opens the main menu at the cursor. A desktop without a
// notification area gets no icon and no complaint.
class TrayIcon : public QObject {
    Q_OBJECT

  public:
    TrayIcon(QWidget& window, const QString& iconPath, std::function<void(QPoint)> openMainMenu);
    ~TrayIcon() override;

    bool Shown() const;
    void Remove();
    // The tool tip names the song that plays; an empty title gives the window's title back.
    void ShowPlaying(const QString& title);
    QString ToolTip() const;

    // What a click on the icon does; the notification area calls these.
    void LeftButtonDown();
    void RightButtonDown(QPoint cursor);

  private:
    QWidget& window_;
    std::function<void(QPoint)> openMainMenu_;
    QSystemTrayIcon* icon_ = nullptr;
};

}  // namespace trackfold
