#include "mainwindow/mainmenus.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <utility>

#include "base/commanderror.h"
#include "collect/importcommand.h"
#include "collect/refresh.h"
#include "collect/rowtags.h"
#include "database/bulkedits.h"
#include "database/filecommands.h"
#include "database/remembertoggles.h"
#include "database/selection.h"
#include "database/sorting.h"
#include "playback/decoder.h"
#include "playlists/exportcommand.h"
#include "skin/skinnedimage.h"
#include "songfiles/filenames.h"
#include "songfiles/investigate.h"
#include "songfiles/tagcommands.h"

namespace trackfold {

namespace {

// The editing keys a text box keeps for itself: select all, copy, paste, cut, undo.
bool IsTextEditingKey(const QKeyEvent& key) {
    if ((key.modifiers() & ~Qt::KeypadModifier) != Qt::ControlModifier) return false;
    switch (key.key()) {
        case Qt::Key_A:
        case Qt::Key_C:
        case Qt::Key_V:
        case Qt::Key_X:
        case Qt::Key_Z:
            return true;
        default:
            return false;
    }
}

// Where the menu bar over the grid opens the grid menu, from the window's top-left corner.
constexpr QPoint kGridMenuPlace{149, 98};

struct ColumnItem {
    const char* name;
    const char* caption;
    int column;
};

// The hidden "Sort by / Search on" submenu; its items are reached through their keys alone.
struct SortItem {
    const char* name;
    const char* caption;
    int key;
    QKeyCombination keys;
};
const std::array<SortItem, 7> kSortItems{{
    {"SortbyArtist1", "Artist", 0, Qt::CTRL | Qt::Key_A},
    {"SortbySongname1", "&Songname", 1, Qt::CTRL | Qt::Key_S},
    {"SortbyAlbum1", "Album", 2, Qt::CTRL | Qt::Key_L},
    {"SortbyCDId1", "&CD Id", 3, Qt::CTRL | Qt::Key_I},
    {"SortbyReleaseyear1", "Release year", 4, Qt::CTRL | Qt::Key_Y},
    {"SortbyMusicstyle1", "Music style", 5, Qt::CTRL | Qt::Key_U},
    {"Nothing1", "Nothing", kSortNone, Qt::CTRL | Qt::Key_N},
}};

// The hidden "Remember when inserting" submenu, one toggle per field column; two have no key.
struct RememberItem {
    const char* name;
    const char* caption;
    QKeyCombination keys;
};
const std::array<RememberItem, kFieldCount> kRememberItems{{
    {"Artist1", "Artist", Qt::CTRL | Qt::Key_F1},
    {"Songname2", "Songname", {}},
    {"Album1", "Album", Qt::CTRL | Qt::Key_F2},
    {"CDID1", "CD ID", Qt::CTRL | Qt::Key_F3},
    {"Releaseyear1", "Release year", Qt::CTRL | Qt::Key_F4},
    {"MusicStyle1", "Music Style", Qt::CTRL | Qt::Key_F5},
    {"MiscInfo2", "Misc Info", {}},
}};

struct SizingItem {
    const char* name;
    const char* caption;
    GridPreset size;
};
const std::array<SizingItem, 5> kSizingItems{{
    {"Normal1", "Normal", GridPreset::kNormal},
    {"N640x4801", "640x480", GridPreset::k640x480},
    {"N800x6001", "800x600", GridPreset::k800x600},
    {"N1024x7681", "1024x768", GridPreset::k1024x768},
    {"N1200x16001", "1200x1600", GridPreset::k1200x1600},
}};

const std::array<ColumnItem, 7> kSelectWithSameItems{{
    {"Artist2", "Artist", kArtist},
    {"Songname1", "Songname", kSongname},
    {"Album2", "Album", kAlbum},
    {"Drive1", "Drive", kDrive},
    {"Year1", "Year", kYear},
    {"MusicStyle2", "Music style", kMusicStyle},
    {"Miscinfo1", "Misc info", kComment},
}};

const std::array<ColumnItem, 6> kDuplicateItems{{
    {"Artis3", "Artist", kArtist},
    {"Songnam3", "Songname", kSongname},
    {"Album3", "Album", kAlbum},
    {"Year2", "Year", kYear},
    {"Genre1", "Music style", kMusicStyle},
    {"Filename1", "Filename", kPath},
}};

QMenu* Submenu(QMenu* parent, const char* name, const char* caption) {
    QMenu* menu = parent->addMenu(QString::fromLatin1(caption));
    menu->setObjectName(QString::fromLatin1(name));
    menu->setToolTipsVisible(true);
    return menu;
}

void Hint(QAction* action, const char* hint) {
    action->setStatusTip(QString::fromLatin1(hint));
    action->setToolTip(QString::fromLatin1(hint));
}

bool InsideGrid(const QObject* object) {
    for (; object; object = object->parent())
        if (object->objectName() == QLatin1String("StringGrid1")) return true;
    return false;
}

}  // namespace

MainMenus::MainMenus(WindowContext ctx, MainMenuActions actions, Decoder& decoder, QObject* parent)
    : QObject(parent),
      ctx_(std::move(ctx)),
      actions_(std::move(actions)),
      decoder_(decoder),
      window_(ctx_.window) {
    main_ = new QMenu(ctx_.window);
    main_->setObjectName(QStringLiteral("PopupMenu1"));
    grid_ = new QMenu(ctx_.window);
    grid_->setObjectName(QStringLiteral("DBMenu1"));
    field_ = new QMenu(ctx_.window);
    field_->setObjectName(QStringLiteral("Fieldmenu1"));
    for (QMenu* menu : {main_.data(), grid_.data(), field_.data()}) menu->setToolTipsVisible(true);
    BuildMainMenu();
    BuildGridMenu();
    BuildFieldMenu();
    BindMenuBar();
    qApp->installEventFilter(this);
}

MainMenus::~MainMenus() {
    qApp->removeEventFilter(this);
    // The menus sit on the window so that they close with it; its actions go with them.
    delete main_.data();
    delete grid_.data();
    delete field_.data();
}

void MainMenus::Run(const std::function<void()>& command, bool showTable) {
    // A long command lets events through; nothing else may start inside it.
    if (ctx_.ws.commandRunning) return;
    try {
        command();
    } catch (const CommandError& error) {
        ctx_.ui.ShowMessage(error.what(), MessageKind::Error);
    }
    if (showTable) ctx_.ui.RepaintGrid();
}

QAction* MainMenus::Command(QMenu* menu, const char* name, const char* caption,
                            std::function<void()> command) {
    QAction* action = menu->addAction(QString::fromLatin1(caption));
    action->setObjectName(QString::fromLatin1(name));
    connect(action, &QAction::triggered, this,
            [this, command = std::move(command)] { Run(command, true); });
    return action;
}

QAction* MainMenus::Callback(QMenu* menu, const char* name, const char* caption,
                             std::function<void()> callback) {
    QAction* action = menu->addAction(QString::fromLatin1(caption));
    action->setObjectName(QString::fromLatin1(name));
    connect(action, &QAction::triggered, this, [this, callback = std::move(callback)] {
        if (callback) Run(callback, false);
    });
    return action;
}

void MainMenus::Shortcut(QAction* action, const QKeySequence& keys) {
    action->setShortcut(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    // Actions of a closed (or hidden) menu answer no keys; as actions of the window they do.
    if (ctx_.window) ctx_.window->addAction(action);
    shortcuts_.push_back(action);
}

void MainMenus::BuildMainMenu() {
    Workspace& ws = ctx_.ws;
    UserInterface& ui = ctx_.ui;

    QMenu* database = Submenu(main_, "Database1", "Database");
    QMenu* sort = Submenu(database, "SortbySearchon1", "Sort by / Search on");
    sort->menuAction()->setVisible(false);
    for (const SortItem& item : kSortItems) {
        const int key = item.key;
        Shortcut(
            Command(sort, item.name, item.caption, [&ws, &ui, key] { ChooseSortKey(ws, ui, key); }),
            QKeySequence(item.keys));
    }
    QMenu* remember = Submenu(database, "Rememberwheninserting1", "Remember when inserting");
    remember->menuAction()->setVisible(false);
    for (int column = 0; column < kFieldCount; ++column) {
        const RememberItem& item = kRememberItems[static_cast<std::size_t>(column)];
        QAction* action = Command(remember, item.name, item.caption, [this, &ws, &ui, column] {
            SetRememberChecked(column, FlipRememberToggle(ws, ui, column));
        });
        action->setCheckable(true);
        action->setChecked(ws.rememberToggles[static_cast<std::size_t>(column)]);
        if (item.keys != QKeyCombination()) Shortcut(action, QKeySequence(item.keys));
        remember_[static_cast<std::size_t>(column)] = action;
    }
    Command(database, "ClearNew1", "Clear / new", [&ws, &ui] { ClearNew(ws, ui); });
    Command(database, "Load2", "Load...", [&ws, &ui] { LoadCommand(ws, ui); });
    Command(database, "Save2", "Save", [&ws, &ui] { SaveCommand(ws, ui); });
    Command(database, "Saveas1", "Save as...", [&ws, &ui] { SaveAsCommand(ws, ui); });
    database->addSeparator();
    Command(database, "Import1", "Import...", [this, &ws, &ui] { Import1Click(ws, ui, decoder_); });
    Command(database, "Export1", "Export...", [&ws, &ui] { Export1Click(ws, ui); });

    QMenu* quick = Submenu(main_, "Quickoptions1", "Quick options");
    // Ctrl+S sorts by song name, so this item has no key.
    stayOnTop_ = Callback(quick, "StayonTop1", "Stay on Top", [this] {
        if (actions_.stayOnTop) actions_.stayOnTop(stayOnTop_->isChecked());
    });
    stayOnTop_->setCheckable(true);

    QMenu* sizing = Submenu(main_, "GridSizing1", "Grid Sizing");
    for (const SizingItem& item : kSizingItems) {
        const GridPreset size = item.size;
        Callback(sizing, item.name, item.caption, [this, size] {
            if (actions_.gridSizing) actions_.gridSizing(size);
        });
    }

    main_->addSeparator();
    memoEditor_ = Callback(main_, "Memoeditor2", "Memo editor...", [this] {
        if (actions_.memoEditor) actions_.memoEditor(memoEditor_->isChecked());
    });
    memoEditor_->setCheckable(true);
    Callback(main_, "Options1", "Options...", actions_.options);
    Callback(main_, "About1", "About...", actions_.about);
    main_->addSeparator();
    Shortcut(Callback(main_, "Quit1", "&Quit", actions_.quit), QKeySequence(Qt::CTRL | Qt::Key_Q));
}

void MainMenus::BuildGridMenu() {
    Workspace& ws = ctx_.ws;
    UserInterface& ui = ctx_.ui;

    Hint(Callback(grid_, "Play1", "&Play [F5]", actions_.play),
         "Clears player playlist and plays current song(s)");
    Hint(Callback(grid_, "Sendtoplaylist1", "Send to player[F6]", actions_.sendToPlayer),
         "Send the current song(s) to player without stopping or clearing playlist");
    grid_->addSeparator();
    Command(grid_, "Selectall1", "Select all", [&ws, &ui] { SelectAll(ws, ui); });
    Command(grid_, "Selectnone1", "Select none", [&ws, &ui] { SelectNone(ws, ui); });
    Command(grid_, "Invertselection1", "Invert selection", [&ws, &ui] { InvertSelection(ws, ui); });
    Command(grid_, "Deleteselection1", "Delete selected", [&ws, &ui] { DeleteSelected(ws, ui); });

    // Qt menus have no column break: a separator sets the second group apart.
    grid_->addSeparator();
    QMenu* id3 = Submenu(grid_, "Id31", "Id3");
    Hint(Command(id3, "RemoveDBId3", "Remove ID3 (Selected) F3=Current",
                 [&ws, &ui] { RemoveRowTagsClick(ws, ui); }),
         "Remove ID3 Ver. 1 TAG from file(s)");
    Hint(Command(id3, "SaveDBid3", "Save Id3 (Selected) F4=Current",
                 [&ws, &ui] { SaveRowTagsClick(ws, ui); }),
         "Save/Update/Create ID3 Tag in file(s)");

    QMenu* memo = Submenu(grid_, "Memo1", "Memo");
    Hint(Command(memo, "Savecurrentmemotexttoselectedfiles1", "Save memo text (Selected)",
                 [&ws, &ui] { Savecurrentmemotexttoselectedfiles1Click(ws, ui); }),
         "Save/Update/Create memo text from Memo editor");
    Hint(Command(memo, "Deletecurrentmemo1", "Remove memo (Selected)",
                 [&ws, &ui] { Deletecurrentmemo1Click(ws, ui); }),
         "Remove memo text from file(s)");
    Hint(Command(memo, "Editcurrentmemo1", "Load memo (Current)",
                 [&ws, &ui] { Editcurrentmemo1Click(ws, ui); }),
         "Load memo to editor from current (single) selected file");

    QMenu* same = Submenu(grid_, "Selectwithsame1", "Select with same");
    for (const ColumnItem& item : kSelectWithSameItems) {
        const int column = item.column;
        Command(same, item.name, item.caption,
                [&ws, &ui, column] { SelectWithSame(ws, ui, column); });
    }

    QMenu* refresh = Submenu(grid_, "Refresh1", "Refresh");
    Command(refresh, "Refreshall1", "Refresh all", [&ws, &ui] { Refreshall1Click(ws, ui); });
    Command(refresh, "Refreshselected1", "Refresh selected only",
            [&ws, &ui] { Refreshselected1Click(ws, ui); });
    Hint(Command(refresh, "Rereadtags1", "Re-read tags (Selected)",
                 [&ws, &ui] { RereadTags(ws, ui, RereadRows::SelectedOrCurrent); }),
         "Read the texts of the rows from their files' tags again");

    QMenu* investigate = Submenu(grid_, "Investigate1", "Investigate");
    Command(investigate, "Fileexistance1", "File existence",
            [&ws, &ui] { Fileexistance1Click(ws, ui); });
    Hint(Command(investigate, "InvestigateId3presence1", "Id3 tag presence",
                 [&ws, &ui] { InvestigateId3presence1Click(ws, ui); }),
         "Show in words how many files have ID3 tags and select them");
    Hint(Command(investigate, "Investigatememopresence1", "Memo presence",
                 [&ws, &ui] { Investigatememopresence1Click(ws, ui); }),
         "Show in words how many files have memo tags");

    QMenu* duplicates = Submenu(grid_, "Removeduplicates1", "Remove duplicates");
    for (const ColumnItem& item : kDuplicateItems) {
        const int column = item.column;
        Command(duplicates, item.name, item.caption,
                [&ws, &ui, column] { RemoveDuplicates(ws, ui, column); });
    }

    QMenu* fix = Submenu(grid_, "FiXfunctions1", "Fix functions");
    QMenu* format = Submenu(fix, "Formatfilenames1", "Format filenames");
    Command(format, "Allentries1", "All", [&ws, &ui] { Allentries1Click(ws, ui); });
    Command(format, "Selected1", "Selected", [&ws, &ui] { Selected1Click(ws, ui); });
    Command(fix, "Removenonpresentfiles1", "Remove non - present files",
            [&ws, &ui] { Removenonpresentfiles1Click(ws, ui); });
}

void MainMenus::BuildFieldMenu() {
    Workspace& ws = ctx_.ws;
    UserInterface& ui = ctx_.ui;
    auto column = [this, &ws] { return fieldColumn_ >= 0 ? fieldColumn_ : ws.cursor.column; };
    Command(field_, "Equalize1", "Equalize", [&ws, &ui, column] { Equalize(ws, ui, column()); });
    Command(field_, "Clearfields1", "Clear fields", [&ws, column] { ClearFields(ws, column()); });
}

void MainMenus::BindMenuBar() {
    SkinnedImage* bar = ctx_.partImage ? ctx_.partImage(QStringLiteral("Menubar1")) : nullptr;
    if (!bar) return;
    connect(bar, &SkinnedImage::pressed, this,
            [this, bar](Qt::MouseButton, Qt::KeyboardModifiers, QPoint) {
                DrawSkinPart(ctx_.skin, *bar, bar->partIndex(), 2);
            });
    connect(bar, &SkinnedImage::released, this, [this, bar](Qt::MouseButton, bool) {
        DrawSkinPart(ctx_.skin, *bar, bar->partIndex(), 1);
        const QPoint corner = ctx_.window ? ctx_.window->mapToGlobal(QPoint(0, 0)) : QPoint();
        PopUpGrid(corner + kGridMenuPlace);
    });
}

void MainMenus::Pop(QMenu* menu, QPoint global) {
    if (menu) menu->popup(global);
}

void MainMenus::PopUpMain(QPoint global) {
    Pop(main_, global);
}

void MainMenus::PopUpGrid(QPoint global) {
    Pop(grid_, global);
}

void MainMenus::PopUpField(int column, QPoint global) {
    fieldColumn_ = column;
    Pop(field_, global);
}

void MainMenus::AttachGrid(QAbstractScrollArea* grid) {
    if (!grid) return;
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, this,
            [this, grid](const QPoint& at) { PopUpGrid(grid->viewport()->mapToGlobal(at)); });
}

void MainMenus::SetMemoEditorChecked(bool checked) {
    memoEditor_->setChecked(checked);
}

void MainMenus::SetRememberChecked(int column, bool checked) {
    if (column < 0 || column >= kFieldCount) return;
    remember_[static_cast<std::size_t>(column)]->setChecked(checked);
}

void MainMenus::SetStayOnTopChecked(bool checked) {
    stayOnTop_->setChecked(checked);
}

bool MainMenus::eventFilter(QObject* watched, QEvent* event) {
    // The window's edit boxes would take Ctrl+U or Ctrl+Y as editing keys; the menu's keys come
    // first there, except the boxes' own Ctrl+A, Ctrl+C, Ctrl+V, Ctrl+X and Ctrl+Z. The grid and
    // its cell editor keep their own keys.
    if (event->type() != QEvent::ShortcutOverride || !window_ || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->window() != window_.data() || InsideGrid(widget)) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (qobject_cast<QLineEdit*>(widget) && IsTextEditingKey(*key)) return false;
    const QKeySequence pressed(key->keyCombination());
    for (const QAction* action : shortcuts_)
        if (action->shortcut() == pressed && action->isEnabled()) {
            event->ignore();
            return true;
        }
    return false;
}

}  // namespace trackfold
