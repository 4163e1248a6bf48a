#pragma once

#include <QFont>
#include <QStringList>

namespace trackfold::artwork {

// Fonts from the packages the build installs.
inline QFont ArtFont(int pixelSize, bool bold, bool narrow = false) {
    QFont font;
    // For condensed captions DejaVu comes first: at 8 pixels it keeps letters apart where the
    // narrow Liberation runs them together.
    font.setFamilies(
        narrow
            ? QStringList{QStringLiteral("DejaVu Sans Condensed"),
                          QStringLiteral("Liberation Sans Narrow"), QStringLiteral("DejaVu Sans")}
            : QStringList{QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferAntialias);
    // Small captions stay crisp only when snapped to the pixel grid.
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

}  // namespace trackfold::artwork
