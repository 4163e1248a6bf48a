#pragma once

#include <QColor>
#include <QStyledItemDelegate>
#include <cstdint>
#include <functional>

#include "database/workspace.h"

namespace trackfold {

// The stripe colour of a data row, from its flag byte.
QColor RowStripeColor(std::uint8_t flag);

// Paints the grid's cells (black, the cursor cell highlighted, the row's flag stripe drawn with
// XOR so it mixes with the text) and edits them in a plain line edit, Time as m:ss or h:mm:ss.
class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT

  public:
    // Sees every key event of an open editor first; true swallows the event.
    using EditorKeyHook = std::function<bool(QWidget* editor, QKeyEvent* event)>;

    explicit GridDelegate(const Workspace& ws, QObject* parent = nullptr);

    void SetEditorKeyHook(EditorKeyHook hook) { keyHook_ = std::move(hook); }
    // The data row whose song the internal player plays, drawn in its own text colour; 0 for
    // none.
    void SetPlayingRow(int row) { playingRow_ = row; }
    int PlayingRow() const { return playingRow_; }
    void SetZoom(int zoom) { zoom_ = zoom; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

  signals:
    void editorOpened(QWidget* editor) const;

  protected:
    bool eventFilter(QObject* object, QEvent* event) override;

  private:
    const Workspace& ws_;
    EditorKeyHook keyHook_;
    int playingRow_ = 0;
    int zoom_ = 1;
};

}  // namespace trackfold
