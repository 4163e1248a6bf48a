#pragma once

#include <QImage>
#include <QString>

namespace trackfold::artwork {

// Windows bitmaps as the skin loader expects them: BITMAPFILEHEADER + BITMAPINFOHEADER,
// bottom-up rows padded to four bytes. Written here rather than by Qt's writer so the depth and
// header form are fixed whatever Qt version does the drawing.

// 24 bits per pixel; alpha is dropped.
bool WriteBmp24(const QImage& image, const QString& path);

// 8 bits per pixel with the image's colour table (at most 256 entries).
bool WriteBmp8(const QImage& indexedImage, const QString& path);

}  // namespace trackfold::artwork
