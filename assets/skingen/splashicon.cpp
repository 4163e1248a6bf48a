/*
 * Paints the start-up picture and the application icon in the colours of one scheme. Both painters
 * make their own image and share one drawing of the mark, laid out in fixed units, so each sets
 * the painter's scale before calling it. The splash is built from back to front, and later layers
 * cover earlier ones, so the order of the steps matters.
 */
#include "splashicon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

#include "fonts.h"

namespace trackfold::artwork {
namespace {

QColor WithAlpha(QColor colour, int alpha) {
    colour.setAlpha(alpha);
    return colour;
}

// The program's mark: a record whose outer grooves fold back like a page corner. Drawn in a
// 64-unit box so the icon and the splash share it.
void Mark(QPainter& p, const SkinScheme& s) {
    // Pen, brush and render hints change below; the matching restore hands the painter back as the
    // caller set it.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    const QPointF c(32, 32);
    QRadialGradient vinyl(c, 30);
    vinyl.setColorAt(0, s.base.lighter(160));
    vinyl.setColorAt(1, s.edge);
    p.setPen(QPen(s.edge.darker(150), 1));
    p.setBrush(vinyl);
    p.drawEllipse(c, 29, 29);
    p.setBrush(Qt::NoBrush);
    // Six grooves, radius 12 to 27, growing stronger outwards: alpha is 64 at the innermost and 94
    // at the outermost.
    for (int r = 12; r <= 27; r += 3) {
        p.setPen(QPen(WithAlpha(s.text, 40 + r * 2), 0.8));
        p.drawEllipse(c, r, r);
    }
    // The lit track.
    p.setPen(QPen(s.accent, 2.4, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock, so this runs
    // from 200 to 320 degrees, along the bottom of the groove of radius 21.
    p.drawArc(QRectF(c.x() - 21, c.y() - 21, 42, 42), 200 * 16, 120 * 16);
    QRadialGradient label(c - QPointF(2, 2), 11);
    label.setColorAt(0, s.accent.lighter(140));
    label.setColorAt(1, s.accent.darker(150));
    p.setPen(Qt::NoPen);
    p.setBrush(label);
    p.drawEllipse(c, 10, 10);
    p.setBrush(s.edge);
    p.drawEllipse(c, 2.2, 2.2);
    // The fold: the top-right quarter of the rim turned over.
    QPainterPath fold;
    fold.moveTo(44, 6);
    fold.lineTo(58, 20);
    fold.lineTo(44, 20);
    fold.closeSubpath();
    // Runs from the triangle's right angle to the middle of its slanted side, (51, 13).
    QLinearGradient paper(QPointF(44, 20), QPointF(51, 13));
    paper.setColorAt(0, s.text);
    paper.setColorAt(1, s.dim);
    p.setBrush(paper);
    p.setPen(QPen(s.edge, 0.8));
    p.drawPath(fold);
    p.restore();
}

}  // namespace

QImage PaintSplash(const SkinScheme& s) {
    QImage image(400, 300, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);

    QLinearGradient sky(QPointF(0, 0), QPointF(400, 300));
    sky.setColorAt(0, s.base.lighter(190));
    sky.setColorAt(0.55, s.base);
    sky.setColorAt(1, s.base.darker(200));
    p.fillRect(image.rect(), sky);

    // Folded bands sweeping behind the mark.
    for (int i = 0; i < 5; ++i) {
        QPainterPath band;
        // The bands start at 40, 74, 108, 142 and 176; the middle one alone takes the accent.
        // Their ends lie at x -10 and 410, outside the picture, so no cut edge shows.
        const qreal y = 40 + i * 34;
        band.moveTo(-10, y + 120);
        band.cubicTo(120, y + 60, 220, y + 150, 410, y - 10);
        band.lineTo(410, y + 6);
        band.cubicTo(220, y + 166, 120, y + 76, -10, y + 136);
        band.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(WithAlpha(i == 2 ? s.accent : s.text, i == 2 ? 60 : 14));
        p.drawPath(band);
    }

    p.save();
    // At 2.2 the 64-unit box is 140.8 pixels wide, ending just inside the right edge at 390.8.
    p.translate(250, 26);
    p.scale(2.2, 2.2);
    Mark(p, s);
    p.restore();

    const QFont title = ArtFont(50, true);
    p.setFont(title);
    // The shadow goes first, two pixels right and down, so the white title lies over it.
    p.setPen(QColor(0, 0, 0, 140));
    p.drawText(QRect(26, 76, 300, 60), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Trackfold"));
    p.setPen(QColor(255, 255, 255));
    p.drawText(QRect(24, 74, 300, 60), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Trackfold"));
    p.setFont(ArtFont(40, true));
    p.setPen(s.accent);
    p.drawText(QRect(26, 132, 200, 48), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("2.0"));
    QFont sub = ArtFont(13, true);
    sub.setLetterSpacing(QFont::AbsoluteSpacing, 2.5);
    p.setFont(sub);
    p.setPen(s.text);
    p.drawText(QRect(28, 186, 360, 20), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("MP3 CATALOGUE"));

    // The strip the progress lines are written on.
    p.fillRect(QRect(0, 262, 400, 38), s.base.darker(260));
    p.fillRect(QRect(0, 262, 400, 1), s.accent.darker(120));
    p.end();
    return image;
}

QImage PaintIcon(const SkinScheme& s, int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it must be cleared before the mark is drawn.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    // Dividing by 64.0 keeps the fraction: size 16 gives 0.25, where whole numbers would give 0.
    p.scale(size / 64.0, size / 64.0);
    Mark(p, s);
    p.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

}  // namespace trackfold::artwork
