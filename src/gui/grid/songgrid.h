#pragma once

#include <QPointer>
#include <QTableView>
#include <QTimer>
#include <array>
#include <cstdint>

#include "base/userinterface.h"
#include "database/workspace.h"

namespace trackfold {

class GridDelegate;
class SongTableModel;
class TitleHeader;

using ColumnWidths = std::array<std::int32_t, kColumnCount>;

// The database grid. It turns key and mouse events into the core's
// table commands and shows the workspace's table; the commands that belong to the window (play,
// tags, the field menu) leave as signals.
class SongGrid : public QTableView {
    Q_OBJECT

  public:
    SongGrid(Workspace& ws, UserInterface& ui, const ColumnWidths& widths,
             QWidget* parent = nullptr);

    SongTableModel* songModel() const { return model_; }
    GridDelegate* gridDelegate() const { return delegate_; }
    TitleHeader* titleHeader() const { return header_; }

    bool IsEditing() const { return state() == EditingState; }

    // Draws the grid at the window's zoom: its font, rows and titles grow, and the column
    // widths (kept in 1× pixels, as the settings store them) are shown zoomed.
    void SetZoom(int zoom);
    int Zoom() const { return zoom_; }
    void SetColumnWidths(const ColumnWidths& widths);
    ColumnWidths CurrentColumnWidths() const;

  public slots:
    // The table changed: show it again and put the cursor where the workspace has it.
    void TableReset();
    // The filter found its rows anew on an unchanged table: show them.
    void ShowFilteredRows();
    // The workspace's cursor moved: follow it and bring it into view.
    void CursorMoved();
    void CloseCellEditor();
    // Stores an open editor's text into its cell, then closes the editor.
    void EndCellEdit() {
        if (IsEditing()) CommitAndClose(editor_);
    }

  signals:
    // The cursor moved to another cell, by whatever route.
    void currentRowChanged();
    // A left press on a title; globalPos is where the field menu opens.
    void fieldMenuRequested(int column, QPoint globalPos);
    // Any mouse press in the grid or its title row (the window hides its genre list).
    void gridPressed();
    void playRequested();          // F5, double click
    void sendToPlayerRequested();  // F6
    void saveTagsRequested();      // F4
    // Where the genre button sits over the "Music style" title, in the parent's coordinates.
    void genreButtonPlacement(bool visible, int x, int width);

  protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

  private:
    bool EditorKey(QWidget* editor, QKeyEvent* event);
    // Key down in the grid or its editor; true when the key was used up.
    bool KeyDown(QKeyEvent* event, QWidget* editor);
    void KeyUp();
    void TitlePressed(int column, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void CommitAndClose(QWidget* editor);
    void FollowCursor(bool scroll);
    void UpdateGenreButton();

    Workspace& ws_;
    UserInterface& ui_;
    int zoom_ = 1;
    SongTableModel* model_;
    GridDelegate* delegate_;
    TitleHeader* header_;
    QPointer<QWidget> editor_;
    // Set while the grid passes a handled key on to Qt, which may hand it to a new editor.
    bool forwardingKey_ = false;
    // A press on the cursor cell opens its editor, unless a double click follows.
    QTimer clickEdit_;
    QModelIndex clickEditIndex_;
    struct GenreButton {
        bool visible = false;
        int x = -1;
        int width = -1;
        bool operator==(const GenreButton&) const = default;
    } genreButton_;
};

}  // namespace trackfold
