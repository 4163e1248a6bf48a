#pragma once

#include <QColor>
#include <QString>
#include <vector>

namespace trackfold::artwork {

// The colours one skin is drawn in. Everything else about a skin (layout, glyphs, captions) is
// the same in every scheme, so a user who changes skins finds every control where it was.
struct SkinScheme {
    QString fileName;  // inside skins/
    QColor base;       // window background
    QColor deck;       // the raised panel the controls sit on
    QColor edge;       // outlines
    QColor faceTop;    // button face, top of its gradient
    QColor faceBottom;
    QColor text;    // captions and glyphs at rest
    QColor dim;     // field names and other quiet captions
    QColor accent;  // lit and pressed states
    QColor well;    // sunken areas: status display, edit boxes, lists
    QColor titleTop;
    QColor titleBottom;
    QColor inactiveTop;
    QColor inactiveBottom;
};

// The default scheme first: its background is the window's own background colour.
std::vector<SkinScheme> SkinSchemes();

}  // namespace trackfold::artwork
