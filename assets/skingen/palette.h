#pragma once

#include <QImage>

namespace trackfold::artwork {

// Reduces a true-colour picture to an 8-bit indexed one with at most 256 colours chosen for it
// (median cut), each pixel taking the nearest colour of that table.
QImage ToIndexed256(const QImage& image);

}  // namespace trackfold::artwork
