#pragma once

#include <QColor>
#include <QString>
#include <string_view>

class QWidget;

namespace trackfold {

// Gives `widget` one text colour and one background colour for every role a label or box uses.
void SetTextColours(QWidget& widget, QColor text, QColor background);

// What a control shows for stored bytes: UTF-8 as it is, anything else read as Windows-1252.
QString ShownText(std::string_view bytes);

// Moves a window to the middle of its screen.
void CentreOnScreen(QWidget& window);

}  // namespace trackfold
