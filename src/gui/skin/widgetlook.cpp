/*
 * Fits ordinary Qt widgets to the skin: text colours, stored bytes made displayable, tinted scroll
 * bars and a centred window. SkinTint reduces a picture to one average colour, and
 * SetSkinScrollBars derives its groove, handle and border shades from a single tint of that kind.
 */
#include "skin/widgetlook.h"

#include <QAbstractScrollArea>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QScrollBar>
#include <QWidget>
#include <algorithm>
#include <cstdint>

#include "app/windowzoom.h"
#include "base/textencoding.h"

namespace trackfold {

// Each colour goes into two palette roles because labels draw with WindowText and Window, while
// edit boxes and lists use Text and Base.
void SetTextColours(QWidget& widget, QColor text, QColor background) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::Base, background);
    widget.setPalette(palette);
}

QString ShownText(std::string_view bytes) {
    // fromStdString reads its input as UTF-8, so the stored bytes must pass through DisplayUtf8
    // first.
    return QString::fromStdString(DisplayUtf8(bytes));
}

QColor SkinTint(const QImage& background) {
    // This return also keeps the pixel count that the sums are divided by from being zero.
    if (background.isNull()) return kNeutralTint;
    // In this format each pixel is one QRgb, which is what lets the scan lines be read through the
    // cast below.
    const QImage rgb = background.convertToFormat(QImage::Format_RGB32);
    // A 32-bit sum could overflow beyond about 16.8 million white pixels; 645 × 352 of them add up
    // to 57,895,200 per channel.
    std::uint64_t red = 0, green = 0, blue = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            red += static_cast<std::uint64_t>(qRed(line[x]));
            green += static_cast<std::uint64_t>(qGreen(line[x]));
            blue += static_cast<std::uint64_t>(qBlue(line[x]));
        }
    }
    const auto pixels = static_cast<std::uint64_t>(rgb.width()) * rgb.height();
    return QColor(static_cast<int>(red / pixels), static_cast<int>(green / pixels),
                  static_cast<int>(blue / pixels));
}

void SetSkinScrollBars(QAbstractScrollArea& area, int zoom, QColor tint) {
    // A style sheet, not a palette: many desktop styles draw scroll bars in their own colours
    // whatever the palette says. The handle keeps enough light to be found on a dark skin.
    const QColor handle =
        QColor::fromHsv(tint.hsvHue(), tint.hsvSaturation(), std::clamp(tint.value(), 80, 150));
    // Each arg call fills the lowest markers still open, so the order of the calls must match the
    // numbering. A handle of brightness 150 gets a groove of about 43 (divided by 3.5) and a
    // border of 210 (times 1.4).
    const QString sheet =
        QStringLiteral(
            "QScrollBar { background: %3; border: none; margin: 0; }"
            "QScrollBar:vertical { width: %1px; }"
            "QScrollBar:horizontal { height: %1px; }"
            "QScrollBar::handle { background: %4; border: 1px solid %5; }"
            "QScrollBar::handle:hover { background: %5; }"
            "QScrollBar::handle:vertical { min-height: %2px; }"
            "QScrollBar::handle:horizontal { min-width: %2px; }"
            "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; }"
            "QScrollBar::add-page, QScrollBar::sub-page { background: %3; }")
            .arg(Zoomed(12, zoom))
            .arg(Zoomed(16, zoom))
            .arg(handle.darker(350).name(), handle.name(), handle.lighter(140).name());
    area.verticalScrollBar()->setStyleSheet(sheet);
    area.horizontalScrollBar()->setStyleSheet(sheet);
}

void CentreOnScreen(QWidget& window) {
    QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->geometry();
    // The screen's own origin is added because a second monitor need not start at 0: on one at x
    // 1920 and 1920 wide, a window 645 wide goes to 1920 + 637 = 2557.
    window.move(area.x() + (area.width() - window.width()) / 2,
                area.y() + (area.height() - window.height()) / 2);
}

}  // namespace trackfold
