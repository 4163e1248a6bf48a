#pragma once

#include <QImage>

#include "skinscheme.h"

namespace trackfold::artwork {

// The whole skin file, 645 x 519: background with the active title bar on top, parts strip
// below.
QImage PaintSkin(const SkinScheme& scheme);

}  // namespace trackfold::artwork
