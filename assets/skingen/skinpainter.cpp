/*
 * Paints one skin bitmap that holds both the window background and a strip with the looks of its
 * controls. PaintSkin draws the strip first, under a painter shifted by kStripTop, with
 * PaintPartState choosing a painter for each part from its index. It then draws the background and
 * copies each control's start look from the finished strip to its place there. Positions come
 * mainly from the skin geometry tables and colours from the SkinScheme. The part painters fill
 * their whole rectangle, corners included, because the looks are cut out as opaque rectangles.
 */
#include "skinpainter.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>
#include <array>

#include "fonts.h"
#include "skin/skingeometry.h"

namespace trackfold::artwork {
namespace {

namespace sk = trackfold::skin;

// QRect is built from position and size, so its right() and bottom() name the last pixel inside
// the area, which the line helpers below count on.
QRect ToRect(const sk::Area& a) {
    return {a.left, a.top, a.width(), a.height()};
}
QRect ToRect(const sk::Place& p) {
    return {p.x, p.y, p.w, p.h};
}

QColor WithAlpha(QColor colour, int alpha) {
    colour.setAlpha(alpha);
    return colour;
}

// The flat colour behind the round transport buttons, in the strip and on the background alike,
// so a button's corners never show a seam.
QColor BayColour(const SkinScheme& s) {
    // lighter(170) multiplies the HSV value by 1.7, so a well of pure black would leave the bay
    // black as well.
    return s.well.lighter(170);
}

// Crisp one-pixel lines: bevels are drawn without antialiasing.
void HLine(QPainter& p, int x1, int x2, int y, QColor colour) {
    // Both ends are included: x1 = 3 and x2 = 7 fill five pixels. Callers can therefore pass
    // left() and right() of a QRect as they are.
    p.fillRect(QRect(x1, y, x2 - x1 + 1, 1), colour);
}
void VLine(QPainter& p, int x, int y1, int y2, QColor colour) {
    p.fillRect(QRect(x, y1, 1, y2 - y1 + 1), colour);
}

// Stays within r. The four corner pixels are filled twice, so a translucent colour would come out
// stronger there.
void Outline(QPainter& p, const QRect& r, QColor colour) {
    HLine(p, r.left(), r.right(), r.top(), colour);
    HLine(p, r.left(), r.right(), r.bottom(), colour);
    VLine(p, r.left(), r.top(), r.bottom(), colour);
    VLine(p, r.right(), r.top(), r.bottom(), colour);
}

// A sunken area: dark fill, shadow on top and left, a faint light edge bottom and right.
void Well(QPainter& p, const SkinScheme& s, const QRect& r, QColor fill) {
    p.fillRect(r, fill);
    HLine(p, r.left(), r.right(), r.top(), s.edge.darker(150));
    VLine(p, r.left(), r.top(), r.bottom(), s.edge.darker(150));
    // The light lines start one pixel in, leaving the top right and bottom left corners to the
    // shadow drawn before.
    HLine(p, r.left() + 1, r.right(), r.bottom(), WithAlpha(s.faceTop, 150));
    VLine(p, r.right(), r.top() + 1, r.bottom(), WithAlpha(s.faceTop, 150));
}

// A rectangular button filling r. Pressed: darker face, shadow inside the top and left edges.
void Button(QPainter& p, const SkinScheme& s, const QRect& r, bool pressed) {
    QLinearGradient face(r.topLeft(), r.bottomLeft());
    if (pressed) {
        face.setColorAt(0, s.faceBottom.darker(175));
        face.setColorAt(1, s.faceBottom.darker(120));
    } else {
        face.setColorAt(0, s.faceTop);
        face.setColorAt(1, s.faceBottom);
    }
    p.fillRect(r, face);
    Outline(p, r, s.edge);
    const QRect in = r.adjusted(1, 1, -1, -1);
    // What remains inside the border must be at least 2 by 2 for the bevel lines: a button 3
    // pixels high leaves one row and gets no bevel.
    if (in.width() < 2 || in.height() < 2) return;
    if (pressed) {
        HLine(p, in.left(), in.right(), in.top(), QColor(0, 0, 0, 120));
        VLine(p, in.left(), in.top(), in.bottom(), QColor(0, 0, 0, 120));
    } else {
        HLine(p, in.left(), in.right(), in.top(), QColor(255, 255, 255, 80));
        VLine(p, in.left(), in.top(), in.bottom(), QColor(255, 255, 255, 45));
        HLine(p, in.left(), in.right(), in.bottom(), QColor(0, 0, 0, 70));
        VLine(p, in.right(), in.top(), in.bottom(), QColor(0, 0, 0, 70));
    }
}

QColor GlyphColour(const SkinScheme& s, bool pressed) {
    return pressed ? s.accent : s.text;
}

// Leaves its font and pen set on the painter, so code that draws with a pen afterwards has to
// choose its own.
void Caption(QPainter& p, const QRect& r, const QString& text, const QFont& font, QColor colour,
             int flags = Qt::AlignCenter) {
    p.setFont(font);
    p.setPen(colour);
    p.drawText(r, flags, text);
}

// A caption on a button: moves one pixel down and right while pressed, as the face sinks.
void ButtonCaption(QPainter& p, const SkinScheme& s, const QRect& r, const QString& text,
                   bool pressed) {
    const QRect area = pressed ? r.translated(1, 1) : r;
    Caption(p, area.adjusted(0, 0, 0, 1), text, ArtFont(8, true, true), GlyphColour(s, pressed));
}

enum class Dir { Left, Right, Up, Down };

// A filled triangle whose bounding box is centred on c.
void Triangle(QPainter& p, QPointF c, qreal w, qreal h, Dir dir, QColor colour) {
    // w runs along x and h along y whatever the direction. Right with w = 6 and h = 8 around (10,
    // 10) gives the corners (7, 6), (13, 10) and (7, 14).
    QPolygonF poly;
    switch (dir) {
        case Dir::Right:
            poly << QPointF(c.x() - w / 2, c.y() - h / 2) << QPointF(c.x() + w / 2, c.y())
                 << QPointF(c.x() - w / 2, c.y() + h / 2);
            break;
        case Dir::Left:
            poly << QPointF(c.x() + w / 2, c.y() - h / 2) << QPointF(c.x() - w / 2, c.y())
                 << QPointF(c.x() + w / 2, c.y() + h / 2);
            break;
        case Dir::Down:
            poly << QPointF(c.x() - w / 2, c.y() - h / 2) << QPointF(c.x() + w / 2, c.y() - h / 2)
                 << QPointF(c.x(), c.y() + h / 2);
            break;
        case Dir::Up:
            poly << QPointF(c.x() - w / 2, c.y() + h / 2) << QPointF(c.x() + w / 2, c.y() + h / 2)
                 << QPointF(c.x(), c.y() - h / 2);
            break;
    }
    // save and restore confine the antialiasing, pen and brush to this shape, so the next painter
    // finds the settings as they were.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(poly);
    p.restore();
}

void Bar(QPainter& p, QRectF r, QColor colour) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRect(r);
    p.restore();
}

QPointF Centre(const QRect& r, bool pressed) {
    // Halving in floating point keeps the true middle: left 10 and width 15 give 17.5, where
    // QRect::center() would give 17. Glyphs drawn around it move with the face by one pixel each
    // way when pressed.
    const QPointF c(r.left() + r.width() / 2.0, r.top() + r.height() / 2.0);
    return pressed ? c + QPointF(1, 1) : c;
}

// ---- the parts ---------------------------------------------------------------------------

void RecordButton(QPainter& p, const SkinScheme& s, const QRect& r, int index, bool pressed) {
    Button(p, s, r, pressed);
    const QPointF c = Centre(r, pressed);
    const QColor g = GlyphColour(s, pressed);
    switch (index) {
        case 1:  // first
            // The bar covers -5 to -3 and the triangle -2 to 4 from the centre, so a one pixel gap
            // parts them; last mirrors this.
            Bar(p, QRectF(c.x() - 5, c.y() - 4, 2, 8), g);
            Triangle(p, c + QPointF(1, 0), 6, 8, Dir::Left, g);
            break;
        case 2:  // prior
            Triangle(p, c, 6, 8, Dir::Left, g);
            break;
        case 3:  // next
            Triangle(p, c, 6, 8, Dir::Right, g);
            break;
        case 4:  // last
            Triangle(p, c - QPointF(1, 0), 6, 8, Dir::Right, g);
            Bar(p, QRectF(c.x() + 3, c.y() - 4, 2, 8), g);
            break;
        default:  // play the rows: the accent even at rest, it is the column's main action
            Triangle(p, c + QPointF(0.5, 0), 8, 10, Dir::Right,
                     pressed ? s.accent.lighter(130) : s.accent);
            break;
    }
}

void MenuBar(QPainter& p, const SkinScheme& s, const QRect& r, bool pressed) {
    Button(p, s, r, pressed);
    const QColor g = GlyphColour(s, pressed);
    const int y = r.top() + 2 + (pressed ? 1 : 0);
    // An arrow at each end says the bar opens a menu; the dots between are a grip.
    for (int x : {r.left() + 4, r.right() - 8}) {
        const int dx = pressed ? 1 : 0;
        HLine(p, x + dx, x + dx + 4, y, g);
        HLine(p, x + dx + 1, x + dx + 3, y + 1, g);
    }
    const int mid = r.left() + r.width() / 2 + (pressed ? 1 : 0);
    // Five dots of 2 by 2 pixels, four apart, starting at -9, -5, -1, 3 and 7 from mid, in the
    // same two rows as the arrows.
    for (int i = -2; i <= 2; ++i) p.fillRect(QRect(mid + i * 4 - 1, y, 2, 2), WithAlpha(g, 170));
}

void RefreshGlyph(QPainter& p, const SkinScheme& s, const QRect& r, bool pressed) {
    Button(p, s, r, pressed);
    const QPointF c = Centre(r, pressed);
    const QColor g = GlyphColour(s, pressed);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(g, 1.6, Qt::SolidLine, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    const QRectF circle(c.x() - 5, c.y() - 5, 10, 10);
    // drawArc counts sixteenths of a degree, anticlockwise from three o'clock. Starting at 60 and
    // sweeping 290 ends at 350, which leaves a 70 degree gap at the upper right for the arrowhead.
    p.drawArc(circle, 60 * 16, 290 * 16);
    p.restore();
    // Arrowhead at the arc's open end, pointing along the turn.
    QPolygonF head;
    // The arc starts at about (2.5, -4.3) from the centre, 5 * cos 60 across and 5 * sin 60 up;
    // this triangle covers that point, so line and head join.
    head << QPointF(c.x() + 1, c.y() - 8) << QPointF(c.x() + 5.5, c.y() - 5)
         << QPointF(c.x() + 1, c.y() - 1.5);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPolygon(head);
    p.restore();
}

void LayoutGlyph(QPainter& p, const SkinScheme& s, const QRect& r, bool pressed) {
    Button(p, s, r, pressed);
    const int dx = pressed ? 1 : 0;
    const QColor g = GlyphColour(s, pressed);
    // A fixed 12 by 10 icon placed from the corner of r instead of centred, so a button of another
    // size needs new offsets. dx shifts it down as well as right.
    const QRect frame(r.left() + 4 + dx, r.top() + 5 + dx, 12, 10);
    Outline(p, frame, g);
    HLine(p, frame.left(), frame.right(), frame.top() + 1, g);
    VLine(p, frame.left() + 5, frame.top(), frame.bottom(), g);
    // Shades the left pane inside the lines: four columns up to the divider at + 5, and seven rows
    // from below the double top line to just above the bottom.
    p.fillRect(QRect(frame.left() + 1, frame.top() + 2, 4, frame.height() - 3), WithAlpha(g, 110));
}

void SortButton(QPainter& p, const SkinScheme& s, const QRect& r, bool chosen) {
    // The lamp is round, so the corners of the rectangle take the deck colour, the one DeckPanel
    // fills with.
    p.fillRect(r, s.deck);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRectF led = QRectF(r).adjusted(1, 1, -1, -1);
    p.setPen(QPen(s.edge, 1));
    if (chosen) {
        QRadialGradient glow(led.center() - QPointF(1, 1), led.width() / 2);
        glow.setColorAt(0, s.accent.lighter(160));
        glow.setColorAt(0.6, s.accent);
        glow.setColorAt(1, s.accent.darker(170));
        p.setBrush(glow);
    } else {
        QRadialGradient hole(led.center() + QPointF(1, 1), led.width() / 2);
        hole.setColorAt(0, s.well.lighter(200));
        hole.setColorAt(1, s.well);
        p.setBrush(hole);
    }
    // Half a pixel in on each side puts the one pixel pen on whole pixels instead of across two.
    p.drawEllipse(led.adjusted(0.5, 0.5, -0.5, -0.5));
    if (chosen) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 170));
        p.drawEllipse(QRectF(led.left() + 2.5, led.top() + 2, 3, 2.5));
    }
    p.restore();
}

void RememberToggle(QPainter& p, const SkinScheme& s, const QRect& r, bool on) {
    p.fillRect(r, s.deck);
    const QRect box = r.adjusted(1, 1, -1, -1);
    if (on) {
        QLinearGradient lit(box.topLeft(), box.bottomLeft());
        lit.setColorAt(0, s.accent.lighter(130));
        lit.setColorAt(1, s.accent.darker(140));
        p.fillRect(box, lit);
        Outline(p, box, s.edge);
        p.save();
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(s.well, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // The tick is laid out from the box corner in fixed steps, up to 7 across and 6.6 down, so
        // it does not scale with r.
        const QPointF o(box.left(), box.top());
        p.drawPolyline(
            QPolygonF{o + QPointF(2.2, 4.6), o + QPointF(4.0, 6.6), o + QPointF(7.0, 2.4)});
        p.restore();
    } else {
        Well(p, s, box, s.well);
    }
}

void SortLetters(QPainter& p, const SkinScheme& s, const QRect& r, const QString& text,
                 bool chosen) {
    if (chosen) {
        QLinearGradient lit(r.topLeft(), r.bottomLeft());
        lit.setColorAt(0, s.accent.darker(170));
        lit.setColorAt(1, s.accent.darker(260));
        p.fillRect(r, lit);
        Outline(p, r, s.edge);
        HLine(p, r.left() + 2, r.right() - 2, r.bottom() - 1, s.accent);
        // Raised by one pixel to stay clear of the accent line; the plain look uses the same
        // rectangle, so the letters do not jump when chosen.
        Caption(p, r.adjusted(0, -1, 0, -1), text, ArtFont(9, true), QColor(255, 255, 255));
    } else {
        p.fillRect(r, s.well.lighter(150));
        Outline(p, r, s.edge);
        Caption(p, r.adjusted(0, -1, 0, -1), text, ArtFont(9, true), s.dim);
    }
}

// shown does double duty: it picks the pressed face and turns the arrow from down to up.
void GenreToggle(QPainter& p, const SkinScheme& s, const QRect& r, bool shown) {
    Button(p, s, r, shown);
    const QPointF c = Centre(r, shown);
    Triangle(p, c, 7, 4, shown ? Dir::Up : Dir::Down, GlyphColour(s, shown));
}

void TitleButton(QPainter& p, const SkinScheme& s, const QRect& r, int index, bool pressed) {
    Button(p, s, r, pressed);
    const QColor g = GlyphColour(s, pressed);
    const int dx = pressed ? 1 : 0;
    const int x = r.left() + 3 + dx;
    const int y = r.top() + 3 + dx;
    switch (index) {
        case 22:  // menu
            for (int i = 0; i < 3; ++i) p.fillRect(QRect(x, y + 1 + i * 3, 7, 2), g);
            break;
        case 23:  // minimise
            p.fillRect(QRect(x, y + 6, 7, 2), g);
            break;
        default: {  // close
            p.save();
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setPen(QPen(g, 1.6, Qt::SolidLine, Qt::FlatCap));
            p.drawLine(QPointF(x + 0.5, y + 1), QPointF(x + 6.5, y + 7));
            p.drawLine(QPointF(x + 6.5, y + 1), QPointF(x + 0.5, y + 7));
            p.restore();
            break;
        }
    }
}

// Called for 25 to 35; 32 and 35 have no case of their own and both read REFRESH.
QString FileCaption(int index) {
    switch (index) {
        case 25:
            return QStringLiteral("NEW");
        case 26:
            return QStringLiteral("LOAD");
        case 27:
            return QStringLiteral("SAVE AS");
        case 28:
            return QStringLiteral("SAVE");
        case 29:
            return QStringLiteral("IMPORT");
        case 30:
            return QStringLiteral("EXPORT");
        case 31:
            return QStringLiteral("M");
        case 33:
            return QStringLiteral("O");
        case 34:
            return QStringLiteral("FM/DB");
        default:
            return QStringLiteral("REFRESH");
    }
}

void FileButton(QPainter& p, const SkinScheme& s, const QRect& r, int index, int state) {
    if (state == 3) {
        // Latched: the grid has a fixed size, so the button glows instead of sinking.
        QLinearGradient face(r.topLeft(), r.bottomLeft());
        face.setColorAt(0, s.accent.darker(150));
        face.setColorAt(1, s.accent.darker(260));
        p.fillRect(r, face);
        Outline(p, r, s.edge);
        HLine(p, r.left() + 1, r.right() - 1, r.top() + 1, WithAlpha(s.accent.lighter(150), 160));
        Caption(p, r.adjusted(0, 0, 0, 1), FileCaption(index), ArtFont(8, true, true),
                QColor(255, 255, 255));
        // Skips the code below, which would otherwise draw the button in its resting look over the
        // glow.
        return;
    }
    const bool pressed = state == 2;
    Button(p, s, r, pressed);
    ButtonCaption(p, s, r, FileCaption(index), pressed);
}

// A round button on the flat bay colour: metal bezel, face, glyph.
void RoundButton(QPainter& p, const SkinScheme& s, const QRect& r, bool pressed) {
    // The bezel is drawn 1.5 pixels inside r and the face four pixels inside that; the bay colour
    // fills what the circle leaves of the rectangle.
    p.fillRect(r, BayColour(s));
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRectF outer = QRectF(r).adjusted(1.5, 1.5, -1.5, -1.5);
    QLinearGradient bezel(outer.topLeft(), outer.bottomLeft());
    bezel.setColorAt(0, s.faceTop.lighter(140));
    bezel.setColorAt(0.5, s.faceBottom);
    bezel.setColorAt(1, s.edge);
    p.setPen(QPen(s.edge, 1));
    p.setBrush(bezel);
    p.drawEllipse(outer);
    const QRectF face = outer.adjusted(4, 4, -4, -4);
    QLinearGradient fill(face.topLeft(), face.bottomLeft());
    if (pressed) {
        fill.setColorAt(0, s.faceBottom.darker(200));
        fill.setColorAt(1, s.faceBottom.darker(130));
    } else {
        fill.setColorAt(0, s.faceTop);
        fill.setColorAt(1, s.faceBottom.darker(115));
    }
    p.setPen(QPen(s.edge, 1));
    p.setBrush(fill);
    p.drawEllipse(face);
    if (pressed) {
        // Inner shadow along the top: the face sits below the bezel.
        p.setPen(QPen(QColor(0, 0, 0, 130), 2));
        // The brush has to go before the ring further down is drawn, or drawEllipse would fill it
        // and cover the face.
        p.setBrush(Qt::NoBrush);
        p.drawArc(face.adjusted(1.5, 1.5, -1.5, -1.5), 20 * 16, 140 * 16);
        // A lit ring tells that the button is held.
        p.setPen(QPen(WithAlpha(s.accent, 150), 1));
        p.drawEllipse(outer.adjusted(1.5, 1.5, -1.5, -1.5));
    } else {
        p.setPen(QPen(QColor(255, 255, 255, 60), 1));
        p.setBrush(Qt::NoBrush);
        p.drawArc(face.adjusted(1, 1, -1, -1), 30 * 16, 120 * 16);
    }
    p.restore();
}

void TransportButton(QPainter& p, const SkinScheme& s, const QRect& r, int index, bool pressed) {
    RoundButton(p, s, r, pressed);
    const QPointF c = Centre(r, pressed);
    const QColor g = GlyphColour(s, pressed);
    switch (index) {
        case 36:  // play
            // The centroid of a triangle lies a sixth of its width towards the base, here 13 / 6
            // or about 2.2 pixels left of the box centre; the shift by 2 brings the weight back to
            // the middle.
            Triangle(p, c + QPointF(2, 0), 13, 16, Dir::Right, g);
            break;
        case 37:  // pause
            Bar(p, QRectF(c.x() - 6, c.y() - 7.5, 4.5, 15), g);
            Bar(p, QRectF(c.x() + 1.5, c.y() - 7.5, 4.5, 15), g);
            break;
        case 38:  // stop
            Bar(p, QRectF(c.x() - 6, c.y() - 6, 12, 12), g);
            break;
        case 39:  // next
            // The triangle spans -7.5 to 3.5 from the centre and the bar 4 to 7, half a pixel
            // apart; previous is the mirror image.
            Triangle(p, c + QPointF(-2, 0), 11, 14, Dir::Right, g);
            Bar(p, QRectF(c.x() + 4, c.y() - 7, 3, 14), g);
            break;
        default:  // previous
            Bar(p, QRectF(c.x() - 7, c.y() - 7, 3, 14), g);
            Triangle(p, c + QPointF(2, 0), 11, 14, Dir::Left, g);
            break;
    }
}

void SmallRoundedButton(QPainter& p, const SkinScheme& s, const QRect& r, bool pressed) {
    p.fillRect(r, BayColour(s));
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRectF box = QRectF(r).adjusted(1.5, 1.5, -1.5, -1.5);
    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    if (pressed) {
        fill.setColorAt(0, s.faceBottom.darker(200));
        fill.setColorAt(1, s.faceBottom.darker(130));
    } else {
        fill.setColorAt(0, s.faceTop);
        fill.setColorAt(1, s.faceBottom.darker(110));
    }
    p.setPen(QPen(s.edge, 1));
    p.setBrush(fill);
    p.drawRoundedRect(box, 4, 4);
    const QRectF in = box.adjusted(1, 1, -1, -1);
    // Without this the rounded ring of the pressed look would be filled with the face gradient,
    // over the shadow line drawn just before it.
    p.setBrush(Qt::NoBrush);
    if (pressed) {
        p.setPen(QPen(QColor(0, 0, 0, 130), 1.2));
        p.drawLine(QPointF(in.left() + 3, in.top() + 0.5), QPointF(in.right() - 3, in.top() + 0.5));
        p.setPen(QPen(WithAlpha(s.accent, 140), 1));
        p.drawRoundedRect(in, 3, 3);
    } else {
        p.setPen(QPen(QColor(255, 255, 255, 70), 1));
        p.drawLine(QPointF(in.left() + 3, in.top() + 0.5), QPointF(in.right() - 3, in.top() + 0.5));
    }
    p.restore();
}

void Speaker(QPainter& p, QPointF c, QColor g) {
    QPolygonF cone;
    cone << QPointF(c.x() - 4, c.y() - 2) << QPointF(c.x() - 2, c.y() - 2)
         << QPointF(c.x() + 1.5, c.y() - 5) << QPointF(c.x() + 1.5, c.y() + 5)
         << QPointF(c.x() - 2, c.y() + 2) << QPointF(c.x() - 4, c.y() + 2);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPolygon(cone);
    p.restore();
}

void SmallTransportButton(QPainter& p, const SkinScheme& s, const QRect& r, int index,
                          bool pressed) {
    SmallRoundedButton(p, s, r, pressed);
    const QPointF c = Centre(r, pressed);
    const QColor g = GlyphColour(s, pressed);
    switch (index) {
        case 41:  // rewind
            // The arrows span -6 to 0 and 0 to 6, so the tip of one touches the base of the other
            // at the centre.
            Triangle(p, c + QPointF(-3, 0), 6, 9, Dir::Left, g);
            Triangle(p, c + QPointF(3, 0), 6, 9, Dir::Left, g);
            break;
        case 42:  // forward
            Triangle(p, c + QPointF(-3, 0), 6, 9, Dir::Right, g);
            Triangle(p, c + QPointF(3, 0), 6, 9, Dir::Right, g);
            break;
        default: {  // volume down / up
            Speaker(p, c + QPointF(-4, 0), g);
            Bar(p, QRectF(c.x() + 1.5, c.y() - 1, 7, 2), g);
            // Both bars are centred 5 pixels right of c, so adding this one turns the minus into a
            // plus.
            if (index == 44) Bar(p, QRectF(c.x() + 4, c.y() - 3.5, 2, 7), g);
            break;
        }
    }
}

// The position bar's channel, drawn under its knobs as well so their corners match.
void ProgressGroove(QPainter& p, const SkinScheme& s, const QRect& r, bool withTicks) {
    p.fillRect(r, BayColour(s));
    // Placed from the top of r, so a knob rectangle with the same top lines up with the bar
    // beneath it; the channel is six rows high and starts at the fourth row.
    const QRect channel(r.left(), r.top() + 3, r.width(), 6);
    Well(p, s, channel, s.well);
    if (!withTicks) return;
    // Ticks stand 20 pixels apart and stop short of the right end: a bar 100 wide from 0 has them
    // at 11, 31, 51 and 71.
    for (int x = r.left() + 11; x < r.right() - 8; x += 20)
        VLine(p, x, channel.top() + 2, channel.bottom() - 2, WithAlpha(s.dim, 70));
}

void ProgressKnob(QPainter& p, const SkinScheme& s, const QRect& r, bool highlight) {
    // The groove goes first and shows where the pill leaves the rectangle open. It has no ticks,
    // since those would travel with the knob.
    ProgressGroove(p, s, r, false);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRectF pill = QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient fill(pill.topLeft(), pill.bottomLeft());
    if (highlight) {
        fill.setColorAt(0, s.accent.lighter(150));
        fill.setColorAt(1, s.accent.darker(150));
    } else {
        fill.setColorAt(0, s.faceTop.lighter(130));
        fill.setColorAt(1, s.faceBottom);
    }
    p.setPen(QPen(s.edge, 1));
    p.setBrush(fill);
    p.drawRoundedRect(pill, 4, 4);
    p.restore();
    const QColor grip = highlight ? s.well : QColor(0, 0, 0, 110);
    // Columns 7 and 10 lie evenly around the middle of a knob 18 pixels wide; another width would
    // put the grip off centre.
    for (int x : {r.left() + 7, r.left() + 10}) VLine(p, x, r.top() + 3, r.bottom() - 3, grip);
}

// The volume channel: rounded at both ends in both looks, because either look may supply the
// top or the bottom rows.
void VolumeChannel(QPainter& p, const SkinScheme& s, const QRect& r, bool filled) {
    p.fillRect(r, BayColour(s));
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    // Leaves 1.5 pixels at each side but half a pixel above and below, so the channel uses nearly
    // the full height and its outline falls on whole pixels.
    const QRectF channel(r.left() + 1.5, r.top() + 0.5, r.width() - 3, r.height() - 1);
    if (filled) {
        QLinearGradient lit(channel.topLeft(), channel.bottomLeft());
        lit.setColorAt(0, s.accent.lighter(140));
        lit.setColorAt(1, s.accent.darker(160));
        p.setBrush(lit);
    } else {
        p.setBrush(s.well);
    }
    p.setPen(QPen(s.edge, 1));
    p.drawRoundedRect(channel, 2.5, 2.5);
    p.restore();
    if (!filled) {
        // Marks every six rows, drawn after the channel since its fill would hide them. The filled
        // look has none.
        for (int y = r.top() + 6; y < r.bottom() - 3; y += 6)
            HLine(p, r.left() + 3, r.right() - 3, y, WithAlpha(s.dim, 60));
    }
}

void VolumeKnob(QPainter& p, const SkinScheme& s, const QRect& r, bool pressed) {
    QLinearGradient fill(r.topLeft(), r.bottomLeft());
    if (pressed) {
        fill.setColorAt(0, s.accent.lighter(150));
        fill.setColorAt(1, s.accent.darker(140));
    } else {
        fill.setColorAt(0, s.faceTop.lighter(140));
        fill.setColorAt(1, s.faceBottom);
    }
    p.fillRect(r, fill);
    Outline(p, r, s.edge);
    HLine(p, r.left() + 2, r.right() - 2, r.top() + 3, pressed ? s.well : QColor(0, 0, 0, 120));
}

QString LetterCaption(int index) {
    static const std::array<const char*, 7> kLetters{"Ar", "Sn", "Al", "Id", "Yr", "St", "None"};
    // index must lie between 14 and 20: 14 becomes entry 0, Ar, and 20 becomes entry 6, None.
    return QString::fromLatin1(kLetters[static_cast<std::size_t>(index - 14)]);
}

// States count from 1. The ranges are tested in rising order and rely on the earlier returns, so a
// new part has to go in at its place by index. For the parts that are handed second, state 2 is
// the pressed or chosen look.
void PaintPartState(QPainter& p, const SkinScheme& s, int index, int state, const QRect& r) {
    const bool second = state == 2;
    if (index <= 5) return RecordButton(p, s, r, index, second);
    if (index <= 8) return MenuBar(p, s, r, second);
    if (index == 10) return RefreshGlyph(p, s, r, second);
    if (index == 11) return LayoutGlyph(p, s, r, second);
    // Parts 12 and 13 have it the other way round: state 1 is the lit look.
    if (index == 12) return SortButton(p, s, r, state == 1);
    if (index == 13) return RememberToggle(p, s, r, state == 1);
    if (index <= 20) return SortLetters(p, s, r, LetterCaption(index), second);
    if (index == 21) return GenreToggle(p, s, r, second);
    if (index <= 24) return TitleButton(p, s, r, index, second);
    if (index <= 35) return FileButton(p, s, r, index, state);
    if (index <= 40) return TransportButton(p, s, r, index, second);
    SmallTransportButton(p, s, r, index, second);
}

// ---- title bars and background ----------------------------------------------------------

void TitleBar(QPainter& p, const SkinScheme& s, const QRect& r, bool active) {
    // Everything is placed relative to r, so the active bar on the background and the inactive one
    // in the strip share one layout as long as their rectangles have the same size.
    QLinearGradient band(r.topLeft(), r.bottomLeft());
    band.setColorAt(0, active ? s.titleTop : s.inactiveTop);
    band.setColorAt(1, active ? s.titleBottom : s.inactiveBottom);
    p.fillRect(r, band);
    HLine(p, r.left(), r.right(), r.top(), QColor(255, 255, 255, active ? 90 : 50));
    HLine(p, r.left(), r.right(), r.bottom(), active ? s.accent.darker(130) : s.edge);
    HLine(p, r.left(), r.right(), r.bottom() - 1, QColor(0, 0, 0, 90));

    const QString title = QStringLiteral("Trackfold");
    const QFont font = ArtFont(15, true);
    const QFontMetrics metrics(font);
    const int textWidth = metrics.horizontalAdvance(title);
    const int dot = 10;  // the disc mark before the name
    // Mark, gap and name are centred as one group: with a bar 640 wide and text of 84 the total is
    // 100 and the group starts at 270.
    const int total = dot + 6 + textWidth;
    const int left = r.left() + (r.width() - total) / 2;
    const int midY = r.top() + 14;

    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(active ? s.accent : s.dim.darker(130));
    p.drawEllipse(QRectF(left, midY - dot / 2.0, dot, dot));
    p.setBrush(active ? s.titleBottom : s.inactiveBottom);
    p.drawEllipse(QRectF(left + dot / 2.0 - 1.5, midY - 1.5, 3, 3));
    p.restore();

    const QRect textRect(left + dot + 6, r.top(), textWidth + 2, r.height() - 1);
    // Translucent black one pixel off, drawn before the name so that it stays beneath as a shadow.
    Caption(p, textRect.translated(1, 1), title, font, QColor(0, 0, 0, 120),
            Qt::AlignLeft | Qt::AlignVCenter);
    Caption(p, textRect, title, font, active ? QColor(255, 255, 255) : s.dim,
            Qt::AlignLeft | Qt::AlignVCenter);

    // Etched grip lines either side of the name: the bar is the window's handle.
    const QColor dark(0, 0, 0, active ? 90 : 60);
    const QColor light(255, 255, 255, active ? 45 : 30);
    const int gap = 12;
    for (int row : {9, 13, 17}) {
        const int y = r.top() + row;
        const int x1 = r.left() + 26;
        const int x2 = left - gap;
        const int x3 = left + total + gap;
        // The lines run from 26 to 602 with a break around the name, so the positions assume a bar
        // wider than 602 pixels.
        const int x4 = r.left() + 602;
        HLine(p, x1, x2, y, dark);
        HLine(p, x1, x2, y + 1, light);
        HLine(p, x3, x4, y, dark);
        HLine(p, x3, x4, y + 1, light);
    }
}

void DeckPanel(QPainter& p, const SkinScheme& s, const QRect& r) {
    p.fillRect(r, s.deck);
    Outline(p, r, s.edge);
    HLine(p, r.left() + 1, r.right() - 1, r.top() + 1, WithAlpha(s.faceTop, 140));
    VLine(p, r.left() + 1, r.top() + 1, r.bottom() - 1, WithAlpha(s.faceTop, 90));
}

void EtchedV(QPainter& p, const SkinScheme& s, int x, int y1, int y2) {
    VLine(p, x, y1, y2, s.edge);
    VLine(p, x + 1, y1, y2, WithAlpha(s.faceTop, 110));
}

void EtchedH(QPainter& p, const SkinScheme& s, int x1, int x2, int y) {
    HLine(p, x1, x2, y, s.edge);
    HLine(p, x1, x2, y + 1, WithAlpha(s.faceTop, 110));
}

void FieldCaption(QPainter& p, const SkinScheme& s, int x, int y, int w, const QString& text) {
    Caption(p, QRect(x, y, w, 11), text, ArtFont(9, true), s.dim, Qt::AlignLeft | Qt::AlignVCenter);
}

// Later calls paint over earlier ones, so the order runs from the base colour over the deck panel
// to the wells and captions standing on it.
void PaintBackground(QPainter& p, const SkinScheme& s) {
    p.fillRect(ToRect(sk::kBackground), s.base);
    TitleBar(p, s, ToRect(sk::kActiveTitle), true);
    // Column 644 lies beyond the title bar's bitmap but still on the window.
    p.fillRect(QRect(644, 0, 1, 29), s.titleBottom);

    DeckPanel(p, s, QRect(2, 29, 640, 318));

    // Status display: a dark glass the grey status lines are written on.
    const QRect status(10, 31, 137, 59);
    Well(p, s, status, s.well);
    for (int i = 1; i < sk::kStatusLineCount; ++i)
        HLine(p, 13, 143, sk::kStatusLine.y + i * 11 - 1, WithAlpha(s.deck, 60));

    // Field names above the seven edit boxes, and the boxes themselves.
    static const std::array<const char*, 7> kFieldNames{
        "ARTIST", "SONG NAME", "ALBUM", "DRIVE / CD", "YEAR", "STYLE", "COMMENT"};
    // kFieldNames has seven entries, so kFieldEditCount must not exceed seven. Each caption takes
    // the 11 rows above its box.
    for (int i = 0; i < sk::kFieldEditCount; ++i) {
        const QRect edit(sk::kFieldEdit.x, sk::kFieldEdit.y + i * sk::kFieldEditStep,
                         sk::kFieldEdit.w, sk::kFieldEdit.h);
        FieldCaption(p, s, edit.left() + 1, edit.top() - 11, i == 5 ? 76 : 110,
                     QString::fromLatin1(kFieldNames[static_cast<std::size_t>(i)]));
        Well(p, s, edit, QColor(0, 0, 0));
    }
    // Behind the sort letters, and the statistics with their names.
    Well(p, s, QRect(11, 272, 136, 15), s.well);
    static const std::array<const char*, 4> kStatNames{"ITEMS", "TOTAL TIME", "SELECTED",
                                                       "SEL. TIME"};
    // One pixel of margin on every side of the four rows. With rows 12 high, the first at 290 and
    // the last at 329, the height is 329 + 12 - 290 + 2 = 53, from 289 to 341.
    const QRect stats(sk::kStatisticsX - 1, sk::kStatisticsY[0] - 1, sk::kStatisticsWidth + 2,
                      sk::kStatisticsY[3] + sk::kStatisticsHeight - sk::kStatisticsY[0] + 2);
    Well(p, s, stats, s.well);
    for (std::size_t i = 0; i < kStatNames.size(); ++i) {
        const int y = sk::kStatisticsY[i];
        Caption(p, QRect(12, y, 58, sk::kStatisticsHeight), QString::fromLatin1(kStatNames[i]),
                ArtFont(8, true), s.dim, Qt::AlignLeft | Qt::AlignVCenter);
        if (i > 0) HLine(p, stats.left() + 2, stats.right() - 2, y - 1, WithAlpha(s.deck, 90));
    }

    EtchedV(p, s, 146, 92, 343);

    // Search column: the program's mark, the search box and its name.
    Caption(p, QRect(149, 30, 110, 14), QStringLiteral("TRACKFOLD 2.0"), ArtFont(11, true),
            s.accent, Qt::AlignCenter);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(s.dim, 1.3));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(150.5, 45.5, 6, 6));
    p.drawLine(QPointF(155.5, 50.5), QPointF(158, 53));
    p.restore();
    FieldCaption(p, s, 161, 44, 96, QStringLiteral("SEARCH"));
    Well(p, s, ToRect(sk::kSearchEdit), QColor(0, 0, 0));

    // Grid and the file manager, which shows where the grid leaves room for it.
    Outline(p, ToRect(sk::kGrid).adjusted(-1, 0, 1, 1), s.edge);
    // Stops at column kDriveBox.x - 2, leaving one free column before the drive box: a grid at 260
    // and a box at 500 give a width of 239, columns 260 to 498.
    Well(p, s, QRect(sk::kGrid.x, sk::kGrid.y, sk::kDriveBox.x - 1 - sk::kGrid.x, sk::kGrid.h),
         QColor(0, 0, 0));
    Well(p, s, ToRect(sk::kDriveBox), QColor(0, 0, 0));
    Well(p, s, ToRect(sk::kInfoLabel).adjusted(0, -2, 0, 1), s.well);
    Well(p, s, ToRect(sk::kDirectoryList), QColor(0, 0, 0));
    Well(p, s, ToRect(sk::kFileList), QColor(0, 0, 0));

    // File buttons and player are groups of their own.
    EtchedV(p, s, 262, 31, 93);
    EtchedV(p, s, 369, 31, 93);
    EtchedH(p, s, 262, 640, 94);
    Caption(p, QRect(300, 32, 33, 12), QStringLiteral("FILE"), ArtFont(8, true, true), s.dim);

    const QRect bay(373, 31, 266, 63);
    p.fillRect(bay, BayColour(s));
    // One pixel outside the bay at the left, top and right, but on its own last row at the bottom,
    // so it stays above the etched line at 94.
    Outline(p, bay.adjusted(-1, -1, 1, 0), s.edge);
    Caption(p, QRect(375, 82, 30, 12), QStringLiteral("POS"), ArtFont(8, true, true), s.dim);
}

}  // namespace

QImage PaintSkin(const SkinScheme& s) {
    QImage image(sk::kFileWidth, sk::kFileHeight, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so what no painter reaches still needs a colour.
    image.fill(s.base);
    QPainter p(&image);

    // The strip first: the background then shows every control in its start look, cut from
    // the same pixels the window will cut.
    p.save();
    // The strip geometry counts from its own top, so shifting the painter lets the tables be used
    // unchanged.
    p.translate(0, sk::kStripTop);
    p.fillRect(QRect(0, 0, sk::kFileWidth, sk::kStripHeight), s.base.darker(130));
    for (const sk::Part& part : sk::kParts)
        for (int state = 1; state <= part.stateCount; ++state)
            PaintPartState(p, s, part.index, state,
                           ToRect(part.states[static_cast<std::size_t>(state - 1)]));
    TitleBar(p, s, ToRect(sk::kInactiveTitle), false);
    ProgressGroove(p, s, ToRect(sk::kProgressBackground), true);
    ProgressKnob(p, s, ToRect(sk::kProgressKnob), false);
    ProgressKnob(p, s, ToRect(sk::kProgressKnobHighlight), true);
    VolumeChannel(p, s, ToRect(sk::kVolumeFilled), true);
    VolumeChannel(p, s, ToRect(sk::kVolumeEmpty), false);
    VolumeKnob(p, s, ToRect(sk::kVolumeKnob), false);
    VolumeKnob(p, s, ToRect(sk::kVolumeKnobPressed), true);
    p.restore();

    PaintBackground(p, s);
    // A device takes one active painter at a time, so this one ends before the next opens on the
    // same image.
    p.end();

    // A separate copy with its top at 0, so the areas from the tables fit without adding kStripTop
    // and the source is not the image being painted.
    const QImage strip = image.copy(0, sk::kStripTop, sk::kStripWidth, sk::kStripHeight);
    QPainter copy(&image);
    for (const sk::SkinnedImage& control : sk::kSkinnedImages) {
        // Each control must name a part that FindPart can find, and startState counts from 1 like
        // the states above.
        const sk::Part* part = sk::FindPart(control.part);
        const sk::Area& area = part->states[static_cast<std::size_t>(control.startState - 1)];
        copy.drawImage(QPoint(control.place.x, control.place.y), strip, ToRect(area));
    }
    // The position and volume bars get their empty channels here; their knobs are not copied and
    // stay in the strip.
    copy.drawImage(QPoint(sk::kProgress.x, sk::kProgress.y), strip,
                   ToRect(sk::kProgressBackground));
    copy.drawImage(QPoint(sk::kVolume.x, sk::kVolume.y), strip, ToRect(sk::kVolumeEmpty));
    copy.end();
    return image;
}

}  // namespace trackfold::artwork
