/*
 * Small helpers for widgets: a palette with one text and one background colour, display text from
 * stored bytes, and a centred window position.
 */
#include "skin/widgetlook.h"

#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QWidget>

#include "base/textencoding.h"

namespace trackfold {

void SetTextColours(QWidget& widget, QColor text, QColor background) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::Base, background);
    widget.setPalette(palette);
}

QString ShownText(std::string_view bytes) {
    return QString::fromStdString(DisplayUtf8(bytes));
}

void CentreOnScreen(QWidget& window) {
    QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->geometry();
    // The screen's origin keeps the window on its own monitor: 644 wide on a 1920 wide screen
    // starting at x 1920, it goes to 1920 + 638 = 2558.
    window.move(area.x() + (area.width() - window.width()) / 2,
                area.y() + (area.height() - window.height()) / 2);
}

}  // namespace trackfold
