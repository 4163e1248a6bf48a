#include "skinscheme.h"

namespace trackfold::artwork {
namespace {

// Derives a scheme from a background and an accent so the three skins differ in colour only.
SkinScheme Derive(const QString& fileName, QColor base, QColor accent, QColor text) {
    SkinScheme s;
    s.fileName = fileName;
    s.base = base;
    s.deck = base.lighter(135);
    s.edge = base.darker(260);
    s.faceTop = base.lighter(230);
    s.faceBottom = base.lighter(145);
    s.text = text;
    s.dim = QColor::fromHsvF(text.hsvHueF(), text.hsvSaturationF() * 0.6, 0.68);
    s.accent = accent;
    s.well = base.darker(330);
    s.titleTop = base.lighter(250);
    s.titleBottom = base.lighter(120);
    const int grey = qGray(base.rgb());
    const QColor neutral(grey + 10, grey + 10, grey + 14);
    s.inactiveTop = neutral.lighter(190);
    s.inactiveBottom = neutral.lighter(120);
    return s;
}

}  // namespace

std::vector<SkinScheme> SkinSchemes() {
    return {
        // 5251104 as a Windows COLORREF is blue 0x50, green 0x20, red 0x20.
        Derive(QStringLiteral("mainskin.bmp"), QColor(0x20, 0x20, 0x50), QColor(0x5c, 0xd6, 0xff),
               QColor(0xdc, 0xe0, 0xf4)),
        Derive(QStringLiteral("ember.bmp"), QColor(0x46, 0x1e, 0x16), QColor(0xff, 0xae, 0x3c),
               QColor(0xf4, 0xe2, 0xd6)),
        Derive(QStringLiteral("verdigris.bmp"), QColor(0x14, 0x3c, 0x36), QColor(0x7e, 0xf5, 0xb4),
               QColor(0xdc, 0xf2, 0xea)),
    };
}

}  // namespace trackfold::artwork
