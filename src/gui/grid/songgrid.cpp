/*
 * Shows the workspace's songs in a table view whose cursor, sort column and row selection live in
 * ws_, not in Qt's selection model. Keys from the grid and from an open cell editor meet in
 * KeyDown; mouse presses go through mousePressEvent and TitlePressed. These handlers run commands
 * on ws_ and then call TableReset where the table must be read again. FollowCursor carries
 * ws_.cursor to the view, and currentChanged carries the view's current cell back. Playing, saving
 * tags and opening the field menu leave as signals.
 */
#include "grid/songgrid.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <algorithm>
#include <optional>

#include "database/changerecording.h"
#include "database/mouseselection.h"
#include "database/rowfilter.h"
#include "database/rowprimitives.h"
#include "database/selection.h"
#include "database/sorting.h"
#include "grid/griddelegate.h"
#include "grid/gridlook.h"
#include "grid/songtablemodel.h"
#include "mainwindow/titleheader.h"
#include "skin/widgetlook.h"
#include "skin/zoom.h"
#include "mainwindow/undoactions.h"

namespace trackfold {

namespace {

// The field menu opens this far below the window's top edge.
constexpr int kFieldMenuTop = 120;

// Holds the same five keys that KeyDown handles with Ctrl. A Ctrl command added only in KeyDown
// could lose its key to a window shortcut.
bool IsOwnCtrlKey(const QKeyEvent* event) {
    if (!(event->modifiers() & Qt::ControlModifier)) return false;
    switch (event->key()) {
        case Qt::Key_Insert:
        case Qt::Key_Delete:
        case Qt::Key_A:
        case Qt::Key_N:
        case Qt::Key_I:
            return true;
        default:
            return false;
    }
}

GridKey ToGridKey(int key) {
    switch (key) {
        case Qt::Key_Insert:
            return GridKey::kInsert;
        case Qt::Key_Delete:
            return GridKey::kDelete;
        case Qt::Key_A:
            return GridKey::kA;
        case Qt::Key_N:
            return GridKey::kN;
        case Qt::Key_I:
            return GridKey::kI;
        default:
            return GridKey::kOther;
    }
}

// Keys that leave a cell being edited; leaving the key column with one of them re-sorts.
bool LeavesCell(int key) {
    switch (key) {
        case Qt::Key_Down:
        case Qt::Key_Up:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Insert:
        case Qt::Key_Tab:
            return true;
        default:
            return false;
    }
}

// Ctrl+A in a cell's editor selects its text, as in any text box, instead of every row.
bool SelectsEditedText(const QKeyEvent* event) {
    return (event->modifiers() & Qt::ControlModifier) && event->key() == Qt::Key_A;
}

// After storing an edited cell, KeyDown passes these keys to QTableView, which moves the cursor.
// Return and Enter are absent, so they close the editor without such a move. Backtab is here but
// not in LeavesCell, so Shift+Tab stores and moves without a re-sort.
bool MovesCursor(int key) {
    return key == Qt::Key_Down || key == Qt::Key_Up || key == Qt::Key_Tab || key == Qt::Key_Backtab;
}

}  // namespace

SongGrid::SongGrid(Workspace& ws, UserInterface& ui, const ColumnWidths& widths, QWidget* parent)
    : QTableView(parent),
      ws_(ws),
      ui_(ui),
      model_(new SongTableModel(ws, ui, this)),
      delegate_(new GridDelegate(ws, this)),
      header_(new TitleHeader(this)) {
    setObjectName(QStringLiteral("StringGrid1"));
    setHorizontalHeader(header_);
    setModel(model_);
    setItemDelegate(delegate_);

    setFont(GridFont());
    QPalette colours = palette();
    colours.setColor(QPalette::Base, kGridBackground);
    colours.setColor(QPalette::Window, kGridBackground);
    colours.setColor(QPalette::Text, kGridText);
    colours.setColor(QPalette::Highlight, kCursorBackground);
    colours.setColor(QPalette::HighlightedText, kCursorText);
    setPalette(colours);

    verticalHeader()->hide();
    // Qt raises the default section size to the minimum, and a style's own minimum can exceed the
    // 16-pixel row.
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(kDataRowHeight);
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    // Selected rows are marked by a flag in the workspace and drawn by the delegate; Qt only has
    // to track the current cell.
    setSelectionMode(QAbstractItemView::NoSelection);
    setTabKeyNavigation(true);
    // No mouse trigger is listed: a click opens the editor through clickEdit_, which a double
    // click can still call off.
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    // Needs the model set above, since the header has no sections to size without one.
    SetColumnWidths(widths);

    delegate_->SetEditorKeyHook(
        [this](QWidget* editor, QKeyEvent* event) { return EditorKey(editor, event); });
    connect(delegate_, &GridDelegate::editorOpened, this,
            [this](QWidget* editor) { editor_ = editor; });
    connect(header_, &TitleHeader::titlePressed, this, &SongGrid::TitlePressed);
    // A reset clears the view's current index. This connection is made after setModel, so the
    // view's own reset has run before the cursor is put back.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { FollowCursor(false); });
    connect(header_, &QHeaderView::sectionResized, this, &SongGrid::UpdateGenreButton);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &SongGrid::UpdateGenreButton);

    clickEdit_.setSingleShot(true);
    connect(&clickEdit_, &QTimer::timeout, this, [this] {
        // The cursor may have moved while the timer ran; the cell is opened only if it is still
        // the current one.
        if (clickEditIndex_.isValid() && clickEditIndex_ == currentIndex()) edit(clickEditIndex_);
    });
    FollowCursor(false);
}

void SongGrid::SetZoom(int zoom) {
    // Must be read while zoom_ still holds the old factor, or the widths would be converted back
    // with the wrong one.
    const ColumnWidths widths = CurrentColumnWidths();
    zoom_ = zoom;
    setFont(GridFont(zoom));
    header_->SetZoom(zoom);
    delegate_->SetZoom(zoom);
    verticalHeader()->setDefaultSectionSize(Zoomed(kDataRowHeight, zoom));
    SetColumnWidths(widths);
    SetSkinScrollBars(*this, zoom);
}

void SongGrid::SetColumnWidths(const ColumnWidths& widths) {
    // A negative width counts as 0. For kMusicStyle a zero width also takes the genre button away,
    // through the test in UpdateGenreButton.
    for (int c = 0; c < kColumnCount; ++c) setColumnWidth(c, Zoomed(std::max(widths[c], 0), zoom_));
}

ColumnWidths SongGrid::CurrentColumnWidths() const {
    ColumnWidths widths{};
    for (int c = 0; c < kColumnCount; ++c) widths[c] = Unzoomed(columnWidth(c), zoom_);
    return widths;
}

// Needed after a command has changed ws_ directly, which the model cannot notice by itself. The
// view does not scroll to the cursor.
void SongGrid::TableReset() {
    model_->TableReset();
    FollowCursor(false);
}

void SongGrid::ShowFilteredRows() {
    model_->ShowTheRowsShown();
    FollowCursor(false);
}

void SongGrid::CursorMoved() {
    FollowCursor(true);
}

void SongGrid::CloseCellEditor() {
    // Unlike CommitAndClose, this does not ask for a commit; the delegate has already sent on what
    // was typed, except in the Time column.
    if (editor_) closeEditor(editor_, QAbstractItemDelegate::NoHint);
}

void SongGrid::FollowCursor(bool scroll) {
    if (model_->rowCount() == 0) return;
    // The cursor holds a data row, the view a place among the shown rows. With 10 rows shown,
    // place 12 becomes 9 and place -1 becomes 0.
    const int row = std::clamp(ShownPlaceOfDataRow(ws_, ws_.cursor.row), 0, model_->rowCount() - 1);
    const int column = std::clamp(ws_.cursor.column, 0, kColumnCount - 1);
    const QModelIndex target = model_->index(row, column);
    if (currentIndex() != target) {
        // This runs currentChanged, which writes the clamped place back to ws_.cursor. Qt reports
        // nothing when the index is unchanged, so the branch below has to correct the cursor
        // itself.
        selectionModel()->setCurrentIndex(target, QItemSelectionModel::NoUpdate);
    } else if (const int shown = DataRowAtShownPlace(ws_, row); shown != ws_.cursor.row) {
        // A filter that hid the cursor row can show another one at the same place; the cursor is
        // the row marked there, or a key would act on a row that is not to be seen.
        ws_.cursor.row = shown;
        emit currentRowChanged();
    }
    if (scroll) scrollTo(target);
}

void SongGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    // An invalid index leaves ws_.cursor standing, so FollowCursor can still restore the place.
    if (current.isValid()) ws_.cursor = {DataRowAtShownPlace(ws_, current.row()), current.column()};
    if (current.row() != previous.row()) emit currentRowChanged();
}

bool SongGrid::event(QEvent* event) {
    // The grid's own Ctrl keys win over the window's shortcuts on the same keys.
    if (event->type() == QEvent::ShortcutOverride && IsOwnCtrlKey(static_cast<QKeyEvent*>(event))) {
        // Accepting the override makes Qt deliver the key as an ordinary key press, which then
        // reaches KeyDown.
        event->accept();
        return true;
    }
    return QTableView::event(event);
}

// The delegate calls this before the line edit sees the key; returning true keeps the key from it.
bool SongGrid::EditorKey(QWidget* editor, QKeyEvent* event) {
    switch (event->type()) {
        case QEvent::ShortcutOverride:
            if (!IsOwnCtrlKey(event)) return false;
            event->accept();
            return true;
        case QEvent::KeyPress:
            // The key that opened the editor was handled on its way in.
            return !forwardingKey_ && !SelectsEditedText(event) && KeyDown(event, editor);
        case QEvent::KeyRelease:
            KeyUp();
            return false;
        default:
            return false;
    }
}

void SongGrid::keyPressEvent(QKeyEvent* event) {
    // While a cell is edited, keys reach the grid only when the editor left them unused; the
    // editor's hook has handled them already.
    if (IsEditing() || !KeyDown(event, nullptr)) {
        // QTableView may open an editor with this key and send it the same event, which would come
        // back through EditorKey. The flag stops KeyDown from handling the key twice, and the
        // rollback clears it on every way out.
        const QScopedValueRollback forwarding(forwardingKey_, true);
        QTableView::keyPressEvent(event);
    }
}

void SongGrid::keyReleaseEvent(QKeyEvent* event) {
    // During an edit the editor's hook has already reported the release.
    if (!IsEditing()) KeyUp();
    QTableView::keyReleaseEvent(event);
}

// Runs the command for a key press; `editor` is the open cell editor, or null when the key came to
// the grid itself. True means the key is used up; false lets the caller pass it on to the line
// edit or to QTableView.
bool SongGrid::KeyDown(QKeyEvent* event, QWidget* editor) {
    // A long command lets events through; the table is its own until it ends.
    if (ws_.commandRunning) return false;
    const int key = event->key();
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const bool editing = editor != nullptr;
    // Decided before any command runs, because the commands below may move the cursor. Enter in a
    // cell of the sort column stores and re-sorts; in another column it only stores.
    const bool resort = editing && LeavesCell(key) && ws_.cursor.column == ws_.SortColumn;
    // The edit and the sort it causes are taken back together.
    std::optional<UndoGroup> editAndSort;
    if (resort) editAndSort.emplace(ws_.undo);

    ws_.Modified = true;
    LoadCurrentRow(ws_, ui_);
    NoteGridKeyPress(ws_, ToGridKey(key), ctrl);

    bool used = true;
    if (ctrl && key == Qt::Key_Insert) {
        CommitAndClose(editor);
        AppendEmptyRow(ws_);
    } else if (ctrl && key == Qt::Key_Delete) {
        CommitAndClose(editor);
        // Taken before the deletion, because ShowHowToUndo is handed the count as it stood before
        // the command.
        const std::int64_t before = ws_.undo.AppliedCount();
        const int deleted = DeleteSelected(ws_, ui_);
        ShowHowToUndo(ws_, ui_, before, "Deleted " + RowCountText(deleted));
    } else if (ctrl && key == Qt::Key_A) {
        SelectAll(ws_, ui_, SelectionReport::kSilent);
    } else if (ctrl && key == Qt::Key_N) {
        SelectNone(ws_, ui_, SelectionReport::kSilent);
    } else if (ctrl && key == Qt::Key_I) {
        InvertSelection(ws_, ui_, SelectionReport::kSilent);
    } else if (ctrl) {
        // Other Ctrl combinations stay with the line edit or the view, so copy and paste work in a
        // cell. As this branch comes before the plain keys, Ctrl+F5 does not play.
        used = false;
    } else if (key == Qt::Key_Insert) {
        CommitAndClose(editor);
        InsertRememberedRow(ws_, ui_);
    } else if (key == Qt::Key_Delete && !editing) {
        // Only without an editor; in an open cell Delete falls to the last branch, and the line
        // edit removes a character.
        DeleteRow(ws_, ws_.cursor.row);
    } else if (key == Qt::Key_F5) {
        emit playRequested();
    } else if (key == Qt::Key_F6) {
        emit sendToPlayerRequested();
    } else if (key == Qt::Key_F4) {
        emit saveTagsRequested();
    } else if (editing && (LeavesCell(key) || MovesCursor(key))) {
        // The cell is stored and the editor closed before the key moves on, so a re-sort sees
        // the typed text and the cursor leaves from where the sort put it.
        CommitAndClose(editor);
        used = !MovesCursor(key);
    } else {
        used = false;
    }

    if (resort) Resort(ws_, ui_, key == Qt::Key_Tab);
    // A key that was not used and caused no sort skips the reset, so plain cursor movement does
    // not re-read the table.
    if (used || resort) TableReset();
    // Down in an open cell arrives here with the cell stored, the editor closed and any re-sort
    // done. Calling QTableView directly moves the cursor without running KeyDown again, and true
    // keeps the key from the closed editor.
    if (editing && !used && MovesCursor(key)) {
        QTableView::keyPressEvent(event);
        return true;
    }
    return used;
}

void SongGrid::KeyUp() {
    // The key may have moved the cursor since its press, so the row is loaded again before the
    // release is noted.
    LoadCurrentRow(ws_, ui_);
    NoteGridKeyRelease(ws_);
}

void SongGrid::CommitAndClose(QWidget* editor) {
    if (!editor) return;
    // The commit reads the editor's text, so it has to come before closeEditor gives the editor
    // up.
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void SongGrid::mousePressEvent(QMouseEvent* event) {
    const QModelIndex at = indexAt(event->position().toPoint());
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool left = event->button() == Qt::LeftButton;
    // Has to be worked out before the base handler runs, since that makes the pressed cell current
    // and every plain left click would then look like a second click on it.
    clickEditIndex_ =
        (left && !ctrl && !shift && at.isValid() && at == currentIndex() && state() != EditingState)
            ? at
            : QModelIndex();
    // Only the left button moves the cursor; a right press works on the row already current.
    if (left)
        QTableView::mousePressEvent(event);
    else
        event->accept();

    ws_.Modified = true;
    // After a left press on a cell, currentChanged has already moved ws_.cursor there, so the
    // pressed row is loaded; after a right press it is the row that was current before.
    LoadCurrentRow(ws_, ui_);
    emit gridPressed();
    if (ctrl) CloseCellEditor();
    GridPress press;
    // A data row, not the place on the screen, as a filter can make them differ; -1 stands for a
    // press outside the rows.
    press.row = at.isValid() ? DataRowAtShownPlace(ws_, at.row()) : -1;
    press.ctrl = ctrl;
    press.shift = shift;
    press.rightButton = event->button() == Qt::RightButton;
    GridSelectionPress(ws_, ui_, press);
    TableReset();
}

void SongGrid::mouseReleaseEvent(QMouseEvent* event) {
    QTableView::mouseReleaseEvent(event);
    if (clickEditIndex_.isValid() && indexAt(event->position().toPoint()) == clickEditIndex_)
        clickEdit_.start(QApplication::doubleClickInterval());
}

void SongGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    // The first release of a double click has started the timer, and a second release follows this
    // event. Stopping the timer deals with the first, clearing the index with the second.
    clickEdit_.stop();
    clickEditIndex_ = QModelIndex();
    event->accept();
    emit playRequested();
}

// A left press makes the column current and asks for its field menu; any other button sorts by it.
// Both then count as a selection press on the title row.
void SongGrid::TitlePressed(int column, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
    if (ws_.commandRunning) return;
    ws_.Modified = true;
    LoadCurrentRow(ws_, ui_);
    emit gridPressed();
    if (button == Qt::LeftButton) {
        ws_.cursor.column = column;
        TableReset();
        // The menu takes its x from the column and its y from the window. At zoom 1, a column 200
        // pixels into a header that starts at screen x 100 gives 301, and a window top at y 50
        // gives 170.
        const QPoint left = header_->viewport()->mapToGlobal(
            QPoint(header_->sectionViewportPosition(column) + 1, 0));
        const int top = window()->mapToGlobal(QPoint(0, Zoomed(kFieldMenuTop, zoom_))).y();
        emit fieldMenuRequested(column, QPoint(left.x(), top));
    } else {
        TitleRowSortPress(ws_, ui_, column);
    }
    GridPress press;
    press.row = 0;
    press.ctrl = modifiers & Qt::ControlModifier;
    press.shift = modifiers & Qt::ShiftModifier;
    press.rightButton = button == Qt::RightButton;
    press.titleRow = true;
    GridSelectionPress(ws_, ui_, press);
    TableReset();
}

void SongGrid::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    UpdateGenreButton();
}

void SongGrid::moveEvent(QMoveEvent* event) {
    QTableView::moveEvent(event);
    // The button's place is given in the parent's coordinates and includes x(), so moving the grid
    // changes it.
    UpdateGenreButton();
}

void SongGrid::UpdateGenreButton() {
    const int left = header_->sectionViewportPosition(kMusicStyle);
    const int width = header_->sectionSize(kMusicStyle);
    GenreButton now;
    // A cell that starts at the grid's left edge has its left part scrolled away.
    now.visible = width > 0 && left > 0 && left < viewport()->width();
    if (now.visible) {
        // With the grid at x 10, its viewport at 0 and 350 wide, and a 100-pixel column starting
        // at 300, x is 311 and the width 49, which ends exactly at the viewport's right edge, 360.
        now.x = x() + viewport()->x() + left + 1;
        // Only the part of the cell that shows: the button must not stick out of the grid.
        now.width = std::min(width, viewport()->width() - left - 1);
    }
    // Scrolling and resizing call this often; the signal goes out only when the placement differs
    // from the last one sent.
    if (now == genreButton_) return;
    genreButton_ = now;
    emit genreButtonPlacement(now.visible, now.x, now.width);
}

}  // namespace trackfold
