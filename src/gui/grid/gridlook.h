#pragma once

#include <QColor>
#include <QFont>

#include "app/windowzoom.h"

namespace trackfold {

// The grid's colours and metrics, shared by the cells, the title row and the editor.
inline const QColor kGridBackground{0, 0, 0};
// The title row's colour is stored as 0x00BBGGRR; this one reads the same either way.
inline const QColor kTitleBackground{0x30, 0x30, 0x30};
inline const QColor kGridText{0x88, 0x88, 0x88};
inline const QColor kCursorBackground{0, 0, 128};
inline const QColor kCursorText{255, 255, 255};
inline const QColor kPlayingText{0xE8, 0xC0, 0x40};
inline const QColor kGridLine{0x40, 0x40, 0x40};
inline constexpr int kTitleRowHeight = 22;
inline constexpr int kDataRowHeight = 16;
// Texts start this far from a cell's left and top edges.
inline constexpr int kTextInset = 2;

inline QFont GridFont(int zoom = 1) {
    // Asked for by name only: a fixed-pitch request would make fontconfig swap Arial for a
    // monospace face.
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(Zoomed(11, zoom));
    font.setBold(true);
    return font;
}

}  // namespace trackfold
