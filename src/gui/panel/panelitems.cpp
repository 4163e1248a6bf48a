/*
 * Draws the panel lists' rows and turns raw key and mouse events into the lists' own signals. A
 * row's paint reads its depth, glyph and text from the model by role, takes the glyph from a set
 * of pixmaps drawn in code on first use, and lays everything out from left to right. The view owns
 * the delegate and passes the zoom on to it, so row height, glyphs and font change together. Key
 * and mouse handlers let QListView update the current entry first and report afterwards, while
 * Enter and plain Backspace never reach it.
 */
#include "panel/panelitems.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <array>

#include "skin/widgetlook.h"
#include "skin/zoom.h"

namespace trackfold {

namespace {

// The glyph drawing code below uses fixed coordinates on this 12 by 12 grid, so changing the size
// alone does not scale the pictures.
constexpr int kGlyphSize = 12;
constexpr QRgb kText = qRgb(0x88, 0x88, 0x88);
constexpr QRgb kSelectedText = qRgb(0xd0, 0xd0, 0xd0);
// The grid's title-row colour, so the panel's selection reads like the grid's.
constexpr QRgb kSelectedBand = qRgb(0x30, 0x30, 0x30);
constexpr QRgb kFocusFrame = qRgb(0x60, 0x60, 0x60);

// A page with a folded corner.
void DrawPage(QPainter& p, QColor fill, QColor edge) {
    // Half coordinates lie at pixel centres: 0.5 is the first pixel and 11.5 the last of the 12.
    QPainterPath page;
    page.moveTo(2.5, 0.5);
    page.lineTo(7.5, 0.5);
    page.lineTo(10.5, 3.5);
    page.lineTo(10.5, 11.5);
    page.lineTo(2.5, 11.5);
    page.closeSubpath();
    p.setPen(edge);
    p.setBrush(fill);
    p.drawPath(page);
    // Adds the crease of the fold inside the outline; a polyline is neither closed nor filled.
    p.drawPolyline(QPolygonF({{7.5, 0.5}, {7.5, 3.5}, {10.5, 3.5}}));
}

// A folder: its tab, and the body open (tilted front) or shut.
void DrawFolder(QPainter& p, bool open) {
    const QColor edge(0x90, 0x80, 0x40);
    p.setPen(edge);
    p.setBrush(QColor(0x60, 0x55, 0x25));
    p.drawRect(QRectF(0.5, 2.5, 4, 2));
    // Drawn after the tab and overlapping it from y 3.5, so only the tab's top stays visible.
    p.drawRect(QRectF(0.5, 3.5, 10, 7));
    if (open) {
        p.setBrush(QColor(0x90, 0x80, 0x40));
        // The top edge sits two pixels right of the bottom edge, which makes the front lean.
        p.drawPolygon(QPolygonF({{2.5, 5.5}, {11.5, 5.5}, {9.5, 10.5}, {0.5, 10.5}}));
    }
}

QPixmap DrawGlyph(PanelGlyph glyph) {
    QPixmap pixmap(kGlyphSize, kGlyphSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, false);
    switch (glyph) {
        case PanelGlyph::File:
            DrawPage(p, QColor(0x50, 0x50, 0x50), QColor(0xa0, 0xa0, 0xa0));
            p.setPen(QColor(0xa0, 0xa0, 0xa0));
            p.drawLine(4, 6, 8, 6);
            p.drawLine(4, 8, 8, 8);
            break;
        case PanelGlyph::ReadOnlyFile:
            DrawPage(p, QColor(0x50, 0x50, 0x50), QColor(0xa0, 0xa0, 0xa0));
            // A small padlock over the page.
            p.setPen(QColor(0xc0, 0x40, 0x40));
            p.setBrush(Qt::NoBrush);
            // Angles are in sixteenths of a degree from three o'clock, so this is the upper half
            // circle, the padlock's shackle.
            p.drawArc(QRect(4, 4, 4, 4), 0, 180 * 16);
            p.fillRect(QRect(3, 6, 6, 5), QColor(0xc0, 0x40, 0x40));
            break;
        case PanelGlyph::HiddenFile:
            DrawPage(p, QColor(0x20, 0x20, 0x20), QColor(0x60, 0x60, 0x60));
            break;
        case PanelGlyph::Folder:
            DrawFolder(p, false);
            break;
        case PanelGlyph::OpenFolder:
            DrawFolder(p, true);
            break;
    }
    return pixmap;
}

}  // namespace

const QPixmap& GlyphPixmap(PanelGlyph glyph) {
    // The order must match the PanelGlyph enumerators, since the value is used as the index.
    // Building the set on the first call also keeps QPixmap from being created before the
    // application object exists.
    static const std::array<QPixmap, 5> glyphs{
        DrawGlyph(PanelGlyph::File), DrawGlyph(PanelGlyph::ReadOnlyFile),
        DrawGlyph(PanelGlyph::HiddenFile), DrawGlyph(PanelGlyph::Folder),
        DrawGlyph(PanelGlyph::OpenFolder)};
    return glyphs[static_cast<std::size_t>(glyph)];
}

QFont PanelFont(int zoom) {
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    // A pixel size rather than a point size keeps the text in step with the pixel row height on
    // screens of differing resolution.
    font.setPixelSize(Zoomed(11, zoom));
    return font;
}

void PanelItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    const QRect row = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    painter->save();
    painter->fillRect(row, selected ? QColor(kSelectedBand) : QColor(Qt::black));
    // Deep paths stop indenting so that their names stay readable in the narrow list.
    int x =
        row.left() + Zoomed(2 + std::min(index.data(kDepthRole).toInt(), 8) * kPanelIndent, zoom_);
    // An entry without a glyph starts its text at the indentation. With one, at depth 0 and before
    // zooming, the text starts at 2 + 12 + 3 = 17.
    const QVariant glyph = index.data(kGlyphRole);
    if (glyph.isValid()) {
        const QPixmap& pixmap = GlyphPixmap(static_cast<PanelGlyph>(glyph.toInt()));
        // Without smoothing the glyph's pixels grow into blocks, as the skin's do.
        const QSize size = ZoomedSize(pixmap.size(), zoom_);
        painter->drawPixmap(QRect(QPoint(x, row.top() + (row.height() - size.height()) / 2), size),
                            pixmap);
        x += size.width() + Zoomed(3, zoom_);
    }
    painter->setFont(PanelFont(zoom_));
    painter->setPen(selected ? QColor(kSelectedText) : QColor(kText));
    const QRect textRect(x, row.top(), row.right() - x, row.height());
    const QString text = painter->fontMetrics().elidedText(index.data().toString(), Qt::ElideRight,
                                                           textRect.width());
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text);
    if (option.state & QStyle::State_HasFocus) {
        painter->setPen(QColor(kFocusFrame));
        painter->setBrush(Qt::NoBrush);
        // A one-pixel outline reaches one pixel beyond the rectangle's width and height, so the
        // shrinking keeps the frame inside this row.
        painter->drawRect(row.adjusted(0, 0, -1, -1));
    }
    painter->restore();
}

QSize PanelItemDelegate::sizeHint(const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    (void)option, (void)index;
    // The width follows the list: the view stretches every row across it.
    return QSize(1, Zoomed(kPanelRowHeight, zoom_));
}

PanelListView::PanelListView(QWidget* parent)
    : QListView(parent), delegate_(new PanelItemDelegate(this)) {
    // The view may measure one row for all, which holds because sizeHint ignores the index.
    setUniformItemSizes(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    // The view does not take ownership here; the delegate is freed as its child.
    setItemDelegate(delegate_);
    setFont(PanelFont());
    // Long names are cut short rather than scrolled to, as in the narrow layouts nothing fits.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::black);
    colours.setColor(QPalette::Window, QColor(0x18, 0x18, 0x18));
    colours.setColor(QPalette::Text, QColor(kText));
    // The scroll bar's parts, dark like the rest of the window.
    colours.setColor(QPalette::Button, QColor(0x30, 0x30, 0x30));
    colours.setColor(QPalette::ButtonText, QColor(kText));
    colours.setColor(QPalette::Light, QColor(0x50, 0x50, 0x50));
    colours.setColor(QPalette::Midlight, QColor(0x40, 0x40, 0x40));
    colours.setColor(QPalette::Mid, QColor(0x28, 0x28, 0x28));
    colours.setColor(QPalette::Dark, QColor(0x10, 0x10, 0x10));
    colours.setColor(QPalette::Shadow, Qt::black);
    setPalette(colours);
}

// The delegate needs the new zoom before the reset, which asks it for row heights again. The reset
// also clears the selection and the current entry.
void PanelListView::SetZoom(int zoom) {
    delegate_->SetZoom(zoom);
    setFont(PanelFont(zoom));
    SetSkinScrollBars(*this, zoom);
    // The rows are measured again at their new height.
    reset();
}

void PanelListView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit enterPressed();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Backspace && event->modifiers() == Qt::NoModifier) {
        emit backspacePressed();
        event->accept();
        return;
    }
    // Comparing before and after means Down on the last row, which moves nothing, reports no
    // click.
    const QModelIndex before = currentIndex();
    QListView::keyPressEvent(event);
    if (currentIndex() != before) emit entryClicked();
}

// The base class runs first, so listeners see the settled selection. A release outside the
// viewport is no click, but one over the blank space below the rows is.
void PanelListView::mouseReleaseEvent(QMouseEvent* event) {
    QListView::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton &&
        viewport()->rect().contains(event->position().toPoint()))
        emit entryClicked();
}

// Qt sends press, release, double click, release, so listeners get entryClicked both before and
// after entryDoubleClicked.
void PanelListView::mouseDoubleClickEvent(QMouseEvent* event) {
    QListView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton) emit entryDoubleClicked();
}

}  // namespace trackfold
