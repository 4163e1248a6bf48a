/*
 * Paints the grid's title row and splits mouse presses between two takers. A left press close to a
 * column border goes to QHeaderView, which runs the width drag; another press on a title is
 * reported through titlePressed. Qt's own clicking, moving and sort marks are switched off, so
 * what a title press means is left to whoever receives the signal.
 */
#include "mainwindow/titleheader.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

#include "grid/gridlook.h"

namespace trackfold {

TitleHeader::TitleHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setSectionsClickable(false);
    setSectionsMovable(false);
    setHighlightSections(false);
    setSortIndicatorShown(false);
    setStretchLastSection(false);
    setSectionResizeMode(QHeaderView::Interactive);
    // Lets a column be dragged down to one pixel instead of stopping at the style's own minimum.
    setMinimumSectionSize(1);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignTop);
    setFont(GridFont());
}

QSize TitleHeader::sizeHint() const {
    QSize size = QHeaderView::sizeHint();
    size.setHeight(kTitleRowHeight);
    return size;
}

void TitleHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    if (!rect.isValid()) return;
    painter->save();
    painter->setClipRect(rect);
    painter->fillRect(rect, kTitleBackground);
    painter->setFont(font());
    painter->setPen(kGridText);
    // Without a model the title is empty, but the background and the border lines are still
    // painted.
    const QString title =
        model() ? model()->headerData(logicalIndex, Qt::Horizontal).toString() : QString();
    painter->drawText(rect.adjusted(kTextInset, kTextInset, 0, 0),
                      Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, title);
    // Rectangles rather than a pen's lines, as in the grid's cells (griddelegate.cpp).
    painter->fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), kGridLine);
    painter->fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), kGridLine);
    painter->restore();
}

// With a grip of 4, a column from 100 and 50 wide answers true for x below 104 or above 146. The
// left edge of the first visible position is excluded, as there is no column before it to resize.
bool TitleHeader::OnResizeGrip(int x, int column) const {
    const int grip = style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, this);
    const int left = sectionViewportPosition(column);
    const bool atLeft = x < left + grip && visualIndex(column) > 0;
    const bool atRight = x > left + sectionSize(column) - grip;
    return atLeft || atRight;
}

void TitleHeader::mousePressEvent(QMouseEvent* event) {
    const int x = event->position().toPoint().x();
    const int column = logicalIndexAt(x);
    // logicalIndexAt gives -1 beyond the last column, and the signal must not carry that index. A
    // right press on a grip is still reported, because the grip matters for the left button alone.
    if (column < 0 || (event->button() == Qt::LeftButton && OnResizeGrip(x, column))) {
        QHeaderView::mousePressEvent(event);
        return;
    }
    event->accept();
    emit titlePressed(column, event->button(), event->modifiers());
}

}  // namespace trackfold
