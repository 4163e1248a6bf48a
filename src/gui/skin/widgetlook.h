#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <string_view>

class QAbstractScrollArea;
class QWidget;

namespace trackfold {

// Gives `widget` one text colour and one background colour for every role a label or box uses.
void SetTextColours(QWidget& widget, QColor text, QColor background);

// What a control shows for stored bytes: UTF-8 as it is, anything else read as Windows-1252.
QString ShownText(std::string_view bytes);

// The colour a skin's window mostly has (the mean of its background): the scroll bars take it.
QColor SkinTint(const QImage& background);
inline const QColor kNeutralTint{0x40, 0x40, 0x40};

// Gives the scroll bars of `area` dark colours of `tint` (not the desktop's light ones) and a
// thickness that grows with the zoom.
void SetSkinScrollBars(QAbstractScrollArea& area, int zoom, QColor tint = kNeutralTint);

// Moves a window to the middle of its screen.
void CentreOnScreen(QWidget& window);

}  // namespace trackfold
