#pragma once

#include <QImage>

#include "skinscheme.h"

namespace trackfold::artwork {

// The start-up picture, 400 x 300 true colour; the lowest 40 rows stay dark and empty because
// the splash window writes its white progress lines there.
QImage PaintSplash(const SkinScheme& scheme);

// The application icon, size x size with transparency.
QImage PaintIcon(const SkinScheme& scheme, int size);

}  // namespace trackfold::artwork
