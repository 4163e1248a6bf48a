#include "grid/griddelegate.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

#include "database/rowfilter.h"
#include "database/songrow.h"
#include "grid/gridlook.h"
#include "grid/songtablemodel.h"

namespace trackfold {

QColor RowStripeColor(std::uint8_t flag) {
    const bool selected = flag & kSelected, present = flag & kPresent, memo = flag & kHasMemo,
               tag = flag & kHasTag;
    if (selected) return {119, 119, 119};
    if (present) {
        if (memo) return {17, 17, 119};
        return tag ? QColor(34, 119, 34) : QColor(17, 17, 85);
    }
    if (memo) return {119, 17, 34};
    return tag ? QColor(119, 34, 17) : QColor(119, 17, 17);
}

GridDelegate::GridDelegate(const Workspace& ws, QObject* parent)
    : QStyledItemDelegate(parent), ws_(ws) {}

void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
    const QRect cell = option.rect;
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    const bool cursorCell = view && view->currentIndex() == index;

    painter->save();
    painter->setClipRect(cell);
    painter->fillRect(cell, cursorCell ? kCursorBackground : kGridBackground);
    painter->setFont(option.font);
    const bool playing = playingRow_ != 0 && DataRowAtShownPlace(ws_, index.row()) == playingRow_;
    painter->setPen(cursorCell ? kCursorText : playing ? kPlayingText : kGridText);
    painter->drawText(cell.adjusted(kTextInset, kTextInset, 0, 0),
                      Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                      index.data(Qt::DisplayRole).toString());
    // The lines are one-pixel rectangles: a pen's line is stroked as a polygon, whose spans the
    // raster engine hands to its thread pool, a wake-up of another thread for every line.
    painter->fillRect(QRect(cell.right(), cell.top(), 1, cell.height()), kGridLine);

    if (ws_.settings.gridShowsRowColors) {
        const QColor colour = RowStripeColor(
            static_cast<std::uint8_t>(index.data(SongTableModel::kFlagRole).toInt()));
        const QColor darker(colour.red() - 17, colour.green() - 17, colour.blue() - 17);
        // XOR keeps the text readable where the stripe crosses it; it needs a raster device,
        // which widget backing stores and images are.
        painter->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        const int left = cell.left(), right = cell.right(), top = cell.top();
        const std::pair<int, QColor> lines[] = {{6, darker}, {7, colour}, {8, colour}, {9, darker}};
        for (const auto& [offset, lineColour] : lines)
            painter->fillRect(QRect(left, top + offset, right - left + 1, 1), lineColour);
        painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    painter->restore();
}

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
    auto* editor = new QLineEdit(parent);
    editor->setFrame(false);
    editor->setFont(option.font);
    QPalette palette = editor->palette();
    palette.setColor(QPalette::Base, kGridBackground);
    palette.setColor(QPalette::Text, kGridText);
    editor->setPalette(palette);
    // The cell follows the typing, so the field boxes and the length beep see what is typed.
    // A Time text only means something once it is complete.
    auto* self = const_cast<GridDelegate*>(this);
    if (index.column() != kTime)
        connect(editor, &QLineEdit::textEdited, self,
                [self, editor] { emit self->commitData(editor); });
    emit editorOpened(editor);
    return editor;
}

void GridDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                        const QModelIndex&) const {
    editor->setGeometry(option.rect.adjusted(0, 0, -1, 0));
}

bool GridDelegate::eventFilter(QObject* object, QEvent* event) {
    const auto type = event->type();
    if (keyHook_ && (type == QEvent::KeyPress || type == QEvent::KeyRelease ||
                     type == QEvent::ShortcutOverride)) {
        auto* editor = qobject_cast<QWidget*>(object);
        if (editor && keyHook_(editor, static_cast<QKeyEvent*>(event))) return true;
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

}  // namespace trackfold
