#pragma once

#include <QImage>

#include "skin/skingeometry.h"

namespace trackfold::testing {

// A skin file whose every pixel tells where in the file it was cut from (red = x % 256,
// green = y % 256), so a shown look names its strip area and two looks never match.
inline QImage PositionSkin() {
    QImage image(skin::kFileWidth, skin::kFileHeight, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x % 256, y % 256, 7));
    return image;
}

}  // namespace trackfold::testing
