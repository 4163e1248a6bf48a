#pragma once

#include <QListView>
#include <QPixmap>
#include <QStyledItemDelegate>

namespace trackfold {

// The small pictures in front of the panel lists' entries.
enum class PanelGlyph { File, ReadOnlyFile, HiddenFile, Folder, OpenFolder };

// Model roles the panel lists answer besides the display text.
inline constexpr int kGlyphRole = Qt::UserRole + 1;  // a PanelGlyph as int
inline constexpr int kDepthRole = Qt::UserRole + 2;  // indentation steps of the directory tree

// Drawn once, then shared by every entry.
const QPixmap& GlyphPixmap(PanelGlyph glyph);

// The panel lists' font: the grid's Arial bold, at the window's zoom.
QFont PanelFont(int zoom = 1);

// Paints one entry of a panel list in the dark look of the window: the glyph (indented by the
// entry's depth) and the text in grey, the selected entries on a lighter band.
class PanelItemDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void SetZoom(int zoom) { zoom_ = zoom; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  private:
    int zoom_ = 1;
};

inline constexpr int kPanelRowHeight = 14;
inline constexpr int kPanelIndent = 6;

// A list of the panel in its dark look, reporting the user's clicks the way the panel's commands
// take them: a click is a left release over the list or a key that moves the current entry; Enter
// is a key of its own and never activates the entry; Backspace asks for the parent directory.
class PanelListView : public QListView {
    Q_OBJECT

  public:
    explicit PanelListView(QWidget* parent = nullptr);

    // Rows, glyphs and text at the window's zoom.
    void SetZoom(int zoom);

  signals:
    void entryClicked();
    void entryDoubleClicked();
    void enterPressed();
    void backspacePressed();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    PanelItemDelegate* delegate_;
};

}  // namespace trackfold
