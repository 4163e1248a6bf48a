#pragma once

#include <QImage>
#include <QRect>

#include "app/windowzoom.h"
#include "skin/skingeometry.h"

class QFont;
class QScreen;

namespace trackfold {

// A place of the skin on the window drawn at `zoom`.
QRect ZoomedRect(const skin::Place& place, int zoom);
QRect ZoomedRect(int x, int y, int w, int h, int zoom);
QPoint ZoomedPoint(QPoint point, int zoom);
QSize ZoomedSize(QSize size, int zoom);

// `picture` with each pixel made a zoom × zoom block (nearest neighbour: no blur).
QImage ZoomedImage(const QImage& picture, int zoom);

// A font of `pixelSize` skin pixels, drawn at the zoomed size (sharp text, not a scaled bitmap).
void SetZoomedPixelSize(QFont& font, int pixelSize, int zoom);

// What `screen` tells of its pixels; the defaults where there is no screen.
ScreenMetrics MetricsOf(const QScreen* screen);

}  // namespace trackfold
