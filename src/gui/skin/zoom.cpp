/*
 * Turns skin coordinates, sizes, pictures and font sizes into window pixels for a whole-number
 * zoom. Every length and position goes through the same Zoomed call, so a picture scaled here fits
 * the rectangle computed for it.
 */
#include "skin/zoom.h"

#include <QFont>
#include <QScreen>

namespace trackfold {

QRect ZoomedRect(int x, int y, int w, int h, int zoom) {
    return QRect(Zoomed(x, zoom), Zoomed(y, zoom), Zoomed(w, zoom), Zoomed(h, zoom));
}

QRect ZoomedRect(const skin::Place& place, int zoom) {
    return ZoomedRect(place.x, place.y, place.w, place.h, zoom);
}

QPoint ZoomedPoint(QPoint point, int zoom) {
    return QPoint(Zoomed(point.x(), zoom), Zoomed(point.y(), zoom));
}

QSize ZoomedSize(QSize size, int zoom) {
    return QSize(Zoomed(size.width(), zoom), Zoomed(size.height(), zoom));
}

QImage ZoomedImage(const QImage& picture, int zoom) {
    // A null picture comes back null, and at zoom 1 or below the picture comes back as it is,
    // without a scaling pass.
    if (zoom <= 1 || picture.isNull()) return picture;
    return picture.scaled(ZoomedSize(picture.size(), zoom), Qt::IgnoreAspectRatio,
                          Qt::FastTransformation);
}

void SetZoomedPixelSize(QFont& font, int pixelSize, int zoom) {
    font.setPixelSize(Zoomed(pixelSize, zoom));
}

ScreenMetrics MetricsOf(const QScreen* screen) {
    ScreenMetrics metrics;
    if (!screen) return metrics;
    metrics.devicePixelRatio = screen->devicePixelRatio();
    metrics.logicalDpi = screen->logicalDotsPerInch();
    // The available geometry leaves out space that panels and docks reserve on the screen.
    metrics.availableWidth = screen->availableGeometry().width();
    metrics.availableHeight = screen->availableGeometry().height();
    return metrics;
}

}  // namespace trackfold
