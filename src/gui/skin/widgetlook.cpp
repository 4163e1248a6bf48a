#include "skin/widgetlook.h"

#include <QAbstractScrollArea>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QScrollBar>
#include <QWidget>

#include "app/windowzoom.h"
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

void SetSkinScrollBars(QAbstractScrollArea& area, int zoom) {
    // A style sheet, not a palette: many desktop styles draw scroll bars in their own colours
    // whatever the palette says.
    const int thickness = Zoomed(12, zoom);
    const QString sheet =
        QStringLiteral(
            "QScrollBar { background: #101010; border: none; margin: 0; }"
            "QScrollBar:vertical { width: %1px; }"
            "QScrollBar:horizontal { height: %1px; }"
            "QScrollBar::handle { background: #404040; border: 1px solid #585858; }"
            "QScrollBar::handle:hover { background: #505050; }"
            "QScrollBar::handle:vertical { min-height: %2px; }"
            "QScrollBar::handle:horizontal { min-width: %2px; }"
            "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; }"
            "QScrollBar::add-page, QScrollBar::sub-page { background: #181818; }")
            .arg(thickness)
            .arg(Zoomed(16, zoom));
    area.verticalScrollBar()->setStyleSheet(sheet);
    area.horizontalScrollBar()->setStyleSheet(sheet);
}

void CentreOnScreen(QWidget& window) {
    QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->geometry();
    window.move(area.x() + (area.width() - window.width()) / 2,
                area.y() + (area.height() - window.height()) / 2);
}

}  // namespace trackfold
