#pragma once

#include <QColor>

class QWidget;

namespace trackfold {

// Gives `widget` one text colour and one background colour for every role a label or box uses.
void SetTextColours(QWidget& widget, QColor text, QColor background);

// Moves a window to the middle of its screen.
void CentreOnScreen(QWidget& window);

}  // namespace trackfold
