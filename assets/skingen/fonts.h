#pragma once

#include <QFont>
#include <QStringList>

namespace trackfold::artwork {

// Fonts from the packages the build installs; DejaVu stands in where Liberation is missing.
inline QFont ArtFont(int pixelSize, bool bold, bool narrow = false) {
    QFont font;
    font.setFamilies(
        narrow ? QStringList{QStringLiteral("Liberation Sans Narrow"),
                             QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans")}
               : QStringList{QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferAntialias);
    // Small captions stay crisp only when snapped to the pixel grid.
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

}  // namespace trackfold::artwork
