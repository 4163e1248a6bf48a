/*
 * Keeps seven line edits in step with the current table row and offers two genre pickers for the
 * style column. Cursor and model signals lead to FollowCurrentRow, which reads the cells and hands
 * them to Fill; Fill notes the row in filledRow_, and typing is written back to that noted row. A
 * picked genre goes to the cursor's row instead. Both write paths stop while a command runs or
 * when the row holds no data. The edits must exist before the drop-down, which copies the style
 * box's geometry.
 */
#include "mainwindow/fieldboxes.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "database/songrow.h"
#include "formats/genres.h"
#include "grid/gridlook.h"
#include "grid/songgrid.h"
#include "grid/songtablemodel.h"
#include "skin/skingeometry.h"
#include "skin/skinnedimage.h"
#include "skin/widgetlook.h"
#include "skin/zoom.h"

namespace trackfold {

namespace {

// In column order: the index of a name is also the index into edits_ and the column number
// WriteColumn gets.
constexpr std::array<const char*, 7> kEditNames{"ArtistEdit", "SongnEdit", "AlbumEdit", "DriveEdit",
                                                "YearEdit",   "StyleEdit", "MiscEdit"};
constexpr int kStyleColumn = 5;
constexpr int kGenreButtonY = 115;
constexpr int kGenreButtonHeight = 6;
// The genre list keeps this far from the window's right edge when it would reach past it.
constexpr int kGenreListMargin = 30;

QFont BoxFont(int zoom) {
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    // The letters are three units lower than the box before zooming, so a change of kFieldEdit.h
    // changes the font too.
    SetZoomedPixelSize(font, skin::kFieldEdit.h - 3, zoom);
    return font;
}

// Line edits, lists, combo boxes and buttons paint from different palette roles, so the text and
// background roles are set together to give them one look.
void Colour(QWidget& widget) {
    QPalette palette = widget.palette();
    for (auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        palette.setColor(role, kGridText);
    for (auto role : {QPalette::Base, QPalette::Window, QPalette::Button})
        palette.setColor(role, Qt::black);
    widget.setPalette(palette);
}

}  // namespace

FieldBoxes::FieldBoxes(WindowContext ctx, SongGrid& grid)
    : QObject(ctx.window), ctx_(std::move(ctx)), grid_(grid) {
    CreateEdits();
    CreateGenreList();
    CreateDropDown();
    // Whatever moves the cursor or changes the table, the boxes never show (and so never write
    // back) another row's texts.
    connect(&grid_, &SongGrid::currentRowChanged, this, [this] { FollowCurrentRow(false); });
    SongTableModel* model = grid_.songModel();
    connect(model, &QAbstractItemModel::modelReset, this, [this] { FollowCurrentRow(true); });
    // When a box's own write comes back as a data change, Fill finds the same text there and
    // leaves the typing position alone.
    connect(model, &QAbstractItemModel::dataChanged, this, [this] { FollowCurrentRow(true); });
    // Forced, because filledRow_ starts at 0 and a cursor on row 0 would otherwise count as
    // already shown.
    FollowCurrentRow(true);
}

void FieldBoxes::CreateEdits() {
    for (std::size_t i = 0; i < edits_.size(); ++i) {
        auto* edit = new QLineEdit(ctx_.window);
        edit->setObjectName(QString::fromLatin1(kEditNames[i]));
        // Box i stands i steps below the first, reckoned before zooming: the style box, i = 5, is
        // five steps down.
        edit->setGeometry(ZoomedRect(
            skin::kFieldEdit.x, skin::kFieldEdit.y + static_cast<int>(i) * skin::kFieldEditStep,
            skin::kFieldEdit.w, skin::kFieldEdit.h, Zoom()));
        edit->setFrame(false);
        edit->setFont(BoxFont(Zoom()));
        Colour(*edit);
        edit->installEventFilter(this);
        // Only the user's own edits are written: a key that changes nothing (End, an arrow)
        // writes nothing, and a text shown from the table is never written back converted.
        connect(edit, &QLineEdit::textEdited, this,
                [this, i] { WriteColumn(static_cast<int>(i)); });
        edits_[i] = edit;
    }
}

void FieldBoxes::CreateGenreList() {
    genreList_ = new QListWidget(ctx_.window);
    genreList_->setObjectName(QStringLiteral("ListBox1"));
    genreList_->setGeometry(ZoomedRect(skin::kGenreList, Zoom()));
    genreList_->setFont(BoxFont(Zoom()));
    Colour(*genreList_);
    SetSkinScrollBars(*genreList_, Zoom());
    // A string_view need not end in a null character, so the length is passed along with the data.
    for (std::string_view name : GenrePickList)
        genreList_->addItem(QString::fromLatin1(name.data(), static_cast<int>(name.size())));
    genreList_->hide();
    connect(genreList_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        WriteGenre(item->text());
        HideGenreList();
    });

    genreButton_ = new QPushButton(ctx_.window);
    genreButton_->setObjectName(QStringLiteral("Button3"));
    // Pressing the button must not take the focus; ShowGenreList gives it to the list instead.
    genreButton_->setFocusPolicy(Qt::NoFocus);
    genreButton_->setFlat(true);
    // A flat button paints no background unless this is set, and the colour below would not show.
    genreButton_->setAutoFillBackground(true);
    QPalette look = genreButton_->palette();
    look.setColor(QPalette::Button, kGridText);
    genreButton_->setPalette(look);
    genreButton_->setGeometry(ZoomedRect(0, kGenreButtonY, 11, kGenreButtonHeight, Zoom()));
    genreButton_->hide();
    connect(genreButton_, &QPushButton::pressed, this, &FieldBoxes::ShowGenreList);
    // The grid's x and width are used as they come, so they must already be in window pixels; only
    // the constants for y and height are zoomed here.
    connect(&grid_, &SongGrid::genreButtonPlacement, this, [this](bool visible, int x, int width) {
        genreButton_->setGeometry(x, Zoomed(kGenreButtonY, Zoom()), width,
                                  Zoomed(kGenreButtonHeight, Zoom()));
        genreButtonPlaced_ = visible;
        // Passes the permission on unchanged, just to work out the visibility again from the new
        // placement.
        SetGenreButtonShown(genreButtonAllowed_);
    });
    connect(&grid_, &SongGrid::gridPressed, this, &FieldBoxes::HideGenreList);
}

void FieldBoxes::CreateDropDown() {
    dropDown_ = new QComboBox(ctx_.window);
    dropDown_->setObjectName(QStringLiteral("ComboBox1"));
    dropDown_->setGeometry(edits_[kStyleColumn]->geometry());
    dropDown_->setFont(BoxFont(Zoom()));
    Colour(*dropDown_);
    dropDown_->hide();
    // activated comes only from a user's choice, so clearing and filling the box in
    // FillGenreDropDown writes nothing to the table.
    connect(dropDown_, &QComboBox::activated, this, [this](int index) {
        const QString genre = dropDown_->itemText(index);
        // setText does not emit textEdited, so WriteColumn stays out of it and WriteGenre makes
        // the one write.
        edits_[kStyleColumn]->setText(genre);
        WriteGenre(genre);
        SetDropDownShown(false);
    });
    if (SkinnedImage* toggle = ctx_.Part(skin::SkinPart::GenreListToggle))
        connect(toggle, &SkinnedImage::pressed, this,
                [this](Qt::MouseButton, Qt::KeyboardModifiers, QPoint) { ToggleDropDown(); });
}

void FieldBoxes::FillGenreDropDown() {
    // Emptied first, so that a second call does not list the genres twice.
    dropDown_->clear();
    for (int i = 0; i < genreList_->count(); ++i) dropDown_->addItem(genreList_->item(i)->text());
}

void FieldBoxes::SetGenreButtonShown(bool shown) {
    genreButtonAllowed_ = shown;
    // Both sides must agree: a button that is allowed but not placed by the grid stays hidden, and
    // so does a placed one that is not allowed.
    const bool visible = shown && genreButtonPlaced_;
    genreButton_->setVisible(visible);
    if (visible) genreButton_->raise();
}

void FieldBoxes::HideGenreList() {
    if (genreList_->isVisible()) genreList_->hide();
}

void FieldBoxes::ShowGenreList() {
    int x = genreButton_->x();
    const int windowWidth = ctx_.window->width();
    // With a window 800 wide, a list 200 wide and a zoomed margin of 30, a button at 650 would
    // take the list to 850, so the list moves to 570.
    if (x + genreList_->width() > windowWidth)
        x = windowWidth - genreList_->width() - Zoomed(kGenreListMargin, Zoom());
    genreList_->move(x, genreList_->y());
    genreList_->show();
    genreList_->raise();
    genreList_->setFocus();
}

void FieldBoxes::ToggleDropDown() {
    SetDropDownShown(!dropDownShown_);
}

void FieldBoxes::SetDropDownShown(bool shown) {
    // Kept apart from the widget's own visibility, which is also false while the window is hidden.
    dropDownShown_ = shown;
    dropDown_->setVisible(shown);
    if (shown) dropDown_->raise();
    if (SkinnedImage* toggle = ctx_.Part(skin::SkinPart::GenreListToggle))
        DrawSkinPart(ctx_.skin, *toggle, toggle->partIndex(), shown ? 2 : 1);
}

void FieldBoxes::Fill(const std::vector<std::string>& texts) {
    // Noted even when the cursor is on no data row; WriteColumn checks the row again before it
    // writes.
    filledRow_ = ctx_.ws.cursor.row;
    for (std::size_t i = 0; i < edits_.size(); ++i) {
        const QString shown = i < texts.size() ? ShownText(texts[i]) : QString();
        // An unchanged text keeps the box's cursor where the user put it. A new one shows from
        // its start: the start of a long title says more than its end.
        if (edits_[i]->text() != shown) {
            edits_[i]->setText(shown);
            edits_[i]->setCursorPosition(0);
        }
    }
}

void FieldBoxes::FollowCurrentRow(bool tableChanged) {
    const Workspace& ws = ctx_.ws;
    if (!tableChanged && ws.cursor.row == filledRow_) return;
    // Starts with seven empty texts, so a cursor off the data rows empties the boxes instead of
    // leaving the last record in them.
    std::vector<std::string> texts(edits_.size());
    if (ws.table.IsDataRow(ws.cursor.row))
        for (std::size_t i = 0; i < texts.size(); ++i)
            texts[i] = ws.table.Cell(ws.cursor.row, static_cast<Column>(i));
    Fill(texts);
}

void FieldBoxes::WriteColumn(int column) {
    // A long command owns the table until it ends.
    if (ctx_.ws.commandRunning) return;
    SongTableModel* model = grid_.songModel();
    if (!ctx_.ws.table.IsDataRow(filledRow_)) return;
    // Runs for each edit the user makes, and the Typing kind tells the model so; WriteGenre passes
    // no kind.
    model->SetCellText(filledRow_, column, edits_[static_cast<std::size_t>(column)]->text(),
                       CellEditKind::Typing);
}

void FieldBoxes::FocusNextBox(std::size_t from) {
    // A disabled box (the style box while the lengths are limited) is passed over.
    for (std::size_t step = 1; step <= edits_.size(); ++step) {
        // Wraps round the end: from box 5, step 1 gives box 6 and step 2 gives 7 % 7 = 0. The last
        // step comes back to the box itself, and with no box enabled the focus stays.
        QLineEdit* next = edits_[(from + step) % edits_.size()];
        if (next->isEnabled()) {
            next->setFocus();
            return;
        }
    }
}

void FieldBoxes::WriteGenre(const QString& genre) {
    if (ctx_.ws.commandRunning) return;
    SongTableModel* model = grid_.songModel();
    const int row = ctx_.ws.cursor.row;
    if (!ctx_.ws.table.IsDataRow(row)) return;
    model->SetCellText(row, kStyleColumn, genre);
}

bool FieldBoxes::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    for (std::size_t i = 0; i < edits_.size(); ++i) {
        if (watched != edits_[i]) continue;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            FocusNextBox(i);
            // Swallows the key, so the line edit never sees Enter and emits no returnPressed.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace trackfold
