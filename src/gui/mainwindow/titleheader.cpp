/*
 * Paints the title row of a table and splits its mouse presses between resizing a column and a
 * signal to the owner. One zoom factor scales the font, the row height, the text inset and the
 * lines. The titles are read from the model at each paint.
 */
#include "mainwindow/titleheader.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

#include "app/windowzoom.h"
#include "grid/gridlook.h"

namespace trackfold {

TitleHeader::TitleHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setSectionsClickable(false);
    setSectionsMovable(false);
    setHighlightSections(false);
    setSortIndicatorShown(false);
    setStretchLastSection(false);
    setSectionResizeMode(QHeaderView::Interactive);
    setMinimumSectionSize(1);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignTop);
    setFont(GridFont());
}

void TitleHeader::SetZoom(int zoom) {
    zoom_ = zoom;
    setFont(GridFont(zoom));
    // The height from sizeHint depends on the zoom, so the layout has to ask for it again.
    updateGeometry();
}

QSize TitleHeader::sizeHint() const {
    QSize size = QHeaderView::sizeHint();
    size.setHeight(Zoomed(kTitleRowHeight, zoom_));
    return size;
}

void TitleHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    if (!rect.isValid()) return;
    painter->save();
    painter->setClipRect(rect);
    painter->fillRect(rect, kTitleBackground);
    painter->setFont(font());
    painter->setPen(kGridText);
    const QString title =
        model() ? model()->headerData(logicalIndex, Qt::Horizontal).toString() : QString();
    const int inset = Zoomed(kTextInset, zoom_);
    painter->drawText(rect.adjusted(inset, inset, 0, 0),
                      Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, title);
    // Rectangles rather than a pen's lines, as in the grid's cells (griddelegate.cpp).
    painter->fillRect(QRect(rect.right() + 1 - zoom_, rect.top(), zoom_, rect.height()), kGridLine);
    // bottom() is the last row inside the rectangle, hence the + 1: with top 0, height 40 and zoom
    // 2 the line covers rows 38 and 39.
    painter->fillRect(QRect(rect.left(), rect.bottom() + 1 - zoom_, rect.width(), zoom_),
                      kGridLine);
    painter->restore();
}

bool TitleHeader::OnResizeGrip(int x, int column) const {
    const int grip = style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, this);
    const int left = sectionViewportPosition(column);
    // The column at visual index 0 has no neighbour on its left to resize. With left 100, width 50
    // and a grip of 4, x is on a grip from 100 to 103 and from 147 to 149.
    const bool atLeft = x < left + grip && visualIndex(column) > 0;
    const bool atRight = x > left + sectionSize(column) - grip;
    return atLeft || atRight;
}

void TitleHeader::mousePressEvent(QMouseEvent* event) {
    const int x = event->position().toPoint().x();
    const int column = logicalIndexAt(x);
    // A negative column means the press is beside the columns. Only the left button resizes, so a
    // right press on a border still goes out as titlePressed.
    if (column < 0 || (event->button() == Qt::LeftButton && OnResizeGrip(x, column))) {
        QHeaderView::mousePressEvent(event);
        return;
    }
    event->accept();
    emit titlePressed(column, event->button(), event->modifiers());
}

}  // namespace trackfold
