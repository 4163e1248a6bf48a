/*
 * Builds the main, grid and field popup menus and ties their items to database commands or to the
 * window's callbacks. Command and Callback both go through Run, which refuses to start inside a
 * running command and shows a CommandError as a message; Command items also repaint the grid.
 * Shortcut puts an action on the window as well and lists it in shortcuts_, which the
 * application-wide event filter reads to let menu keys win over edit boxes. Object names are given
 * by position, so the item tables and the naming lines after each loop must keep the same order.
 */
#include "mainwindow/mainmenus.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <cstdint>
#include <utility>

#include "base/commanderror.h"
#include "collect/importcommand.h"
#include "collect/refresh.h"
#include "collect/rowtags.h"
#include "database/bulkedits.h"
#include "database/changerecording.h"
#include "database/filecommands.h"
#include "database/remembertoggles.h"
#include "database/selection.h"
#include "database/sorting.h"
#include "database/statistics.h"
#include "grid/songgrid.h"
#include "mainwindow/undoactions.h"
#include "playback/decoder.h"
#include "playlists/exportcommand.h"
#include "skin/skinnedimage.h"
#include "skin/zoom.h"
#include "songfiles/filenames.h"
#include "songfiles/investigate.h"
#include "songfiles/tagcommands.h"

namespace trackfold {

namespace {

// The editing keys a text box keeps for itself: select all, copy, paste, cut, undo.
bool IsTextEditingKey(const QKeyEvent& key) {
    // The keypad flag is masked out, and what remains must be Ctrl alone: Ctrl+Shift+Z is no
    // editing key here and goes on to the comparison with the menu's keys.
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

// The column is stored with the caption because an item's position need not equal its column
// number, as in the duplicates list, which leaves Drive out.
struct ColumnItem {
    const char* caption;
    int column;
};

// The hidden "Sort by / Search on" submenu; its items are reached through their keys alone.
struct SortItem {
    const char* caption;
    int key;
    QKeyCombination keys;
};
// BuildMainMenu names the actions by position, so a row moved here needs its name moved there.
const std::array<SortItem, 7> kSortItems{{
    {"Artist", 0, Qt::CTRL | Qt::Key_A},
    {"&Songname", 1, Qt::CTRL | Qt::Key_S},
    {"Album", 2, Qt::CTRL | Qt::Key_L},
    {"&CD Id", 3, Qt::CTRL | Qt::Key_I},
    {"Release year", 4, Qt::CTRL | Qt::Key_Y},
    {"Music style", 5, Qt::CTRL | Qt::Key_U},
    {"Nothing", kSortNone, Qt::CTRL | Qt::Key_N},
}};

// The hidden "Remember when inserting" submenu, one toggle per field column; two have no key.
struct RememberItem {
    const char* caption;
    QKeyCombination keys;
};
// Indexed by column number, so the order is fixed by the field columns; an empty key combination
// means that no shortcut is made.
const std::array<RememberItem, kFieldCount> kRememberItems{{
    {"Artist", Qt::CTRL | Qt::Key_F1},
    {"Songname", {}},
    {"Album", Qt::CTRL | Qt::Key_F2},
    {"CD ID", Qt::CTRL | Qt::Key_F3},
    {"Release year", Qt::CTRL | Qt::Key_F4},
    {"Music Style", Qt::CTRL | Qt::Key_F5},
    {"Misc Info", {}},
}};

struct SizingItem {
    const char* caption;
    // Handed to the gridSizing callback on a click and to gridSizeFits when the submenu opens.
    GridPreset size;
};
const std::array<SizingItem, 5> kSizingItems{{
    {"Normal", GridPreset::kNormal},
    {"640x480", GridPreset::k640x480},
    {"800x600", GridPreset::k800x600},
    {"1024x768", GridPreset::k1024x768},
    {"1200x1600", GridPreset::k1200x1600},
}};

const std::array<ColumnItem, 7> kSelectWithSameItems{{
    {"Artist", kArtist},
    {"Songname", kSongname},
    {"Album", kAlbum},
    {"Drive", kDrive},
    {"Year", kYear},
    {"Music style", kMusicStyle},
    {"Misc info", kComment},
}};

const std::array<ColumnItem, 6> kDuplicateItems{{
    {"Artist", kArtist},
    {"Songname", kSongname},
    {"Album", kAlbum},
    {"Year", kYear},
    {"Music style", kMusicStyle},
    {"Filename", kPath},
}};

QMenu* Submenu(QMenu* parent, const char* caption) {
    QMenu* menu = parent->addMenu(QString::fromLatin1(caption));
    // Qt menus show no tool tips by default; without this the texts set by Hint would not appear
    // over the items.
    menu->setToolTipsVisible(true);
    return menu;
}

QAction* Hint(QAction* action, const char* hint) {
    action->setStatusTip(QString::fromLatin1(hint));
    action->setToolTip(QString::fromLatin1(hint));
    return action;
}

// Walks up the parents, starting with the object itself, so the grid's viewport and a cell editor
// placed in it count as inside.
bool InsideGrid(const QObject* object) {
    for (; object; object = object->parent())
        if (qobject_cast<const SongGrid*>(object)) return true;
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
    // Installed on the application, so the filter sees the events of widgets all over the program
    // and has to sort out for itself which ones concern this window.
    qApp->installEventFilter(this);
}

MainMenus::~MainMenus() {
    // Goes first, so that no key event walks shortcuts_ while the actions in it are being deleted.
    qApp->removeEventFilter(this);
    // The menus sit on the window so that they close with it; its actions go with them.
    delete main_.data();
    delete grid_.data();
    delete field_.data();
}

void MainMenus::Run(const std::function<void()>& command, bool showTable) {
    // A long command lets events through; nothing else may start inside it.
    if (ctx_.ws.commandRunning) return;
    // Only a CommandError becomes a message; other exception types pass through. Run reads
    // commandRunning but does not set it, which is left to the commands.
    try {
        command();
    } catch (const CommandError& error) {
        ctx_.ui.ShowMessage(error.what(), MessageKind::Error);
    }
    // Reached after a failed command too, since it may have changed rows before it stopped.
    if (showTable) ctx_.ui.RepaintGrid();
}

QAction* MainMenus::Command(QMenu* menu, const char* caption, std::function<void()> command) {
    QAction* action = menu->addAction(QString::fromLatin1(caption));
    // The command is moved into the connection and so lives as long as the action; the true asks
    // Run to repaint the grid afterwards.
    connect(action, &QAction::triggered, this,
            [this, command = std::move(command)] { Run(command, true); });
    return action;
}

QAction* MainMenus::Callback(QMenu* menu, const char* caption, std::function<void()> callback) {
    QAction* action = menu->addAction(QString::fromLatin1(caption));
    // An empty callback is allowed: the item still appears, and choosing it does nothing. No grid
    // repaint follows, unlike with Command.
    connect(action, &QAction::triggered, this, [this, callback = std::move(callback)] {
        if (callback) Run(callback, false);
    });
    return action;
}

QAction* MainMenus::Shortcut(QAction* action, const QKeySequence& keys) {
    action->setShortcut(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    // Actions of a closed (or hidden) menu answer no keys; as actions of the window they do.
    if (ctx_.window) ctx_.window->addAction(action);
    // The event filter compares pressed keys with this list, so a shortcut set without this method
    // would lose to an edit box that claims the same key.
    shortcuts_.push_back(action);
    return action;
}

void MainMenus::BuildMainMenu() {
    // The lambdas below capture these references and so reach the objects behind them, not locals;
    // the workspace and the user interface must outlive the menus.
    Workspace& ws = ctx_.ws;
    UserInterface& ui = ctx_.ui;

    QMenu* database = Submenu(main_, "Database");
    database->setObjectName(QStringLiteral("Database1"));
    QMenu* sort = Submenu(database, "Sort by / Search on");
    sort->setObjectName(QStringLiteral("SortbySearchon1"));
    // The submenu is out of sight, but its keys still work because Shortcut also adds each action
    // to the window.
    sort->menuAction()->setVisible(false);
    for (const SortItem& item : kSortItems) {
        // Copied into the lambda, so that each action keeps its own sort key after the loop has
        // moved on.
        const int key = item.key;
        Shortcut(Command(sort, item.caption, [&ws, &ui, key] { ChooseSortKey(ws, ui, key); }),
                 QKeySequence(item.keys));
    }
    // Matched to kSortItems by position; the seven names must follow that table's order.
    sort->actions()[0]->setObjectName(QStringLiteral("SortbyArtist1"));
    sort->actions()[1]->setObjectName(QStringLiteral("SortbySongname1"));
    sort->actions()[2]->setObjectName(QStringLiteral("SortbyAlbum1"));
    sort->actions()[3]->setObjectName(QStringLiteral("SortbyCDId1"));
    sort->actions()[4]->setObjectName(QStringLiteral("SortbyReleaseyear1"));
    sort->actions()[5]->setObjectName(QStringLiteral("SortbyMusicstyle1"));
    sort->actions()[6]->setObjectName(QStringLiteral("Nothing1"));
    QMenu* remember = Submenu(database, "Remember when inserting");
    remember->setObjectName(QStringLiteral("Rememberwheninserting1"));
    remember->menuAction()->setVisible(false);
    for (int column = 0; column < kFieldCount; ++column) {
        const RememberItem& item = kRememberItems[static_cast<std::size_t>(column)];
        // Qt has already flipped the check mark when this runs. The mark is then set to the state
        // FlipRememberToggle returns, so it ends up showing the workspace's toggle and not merely
        // the click.
        QAction* action = Command(remember, item.caption, [this, &ws, &ui, column] {
            SetRememberChecked(column, FlipRememberToggle(ws, ui, column));
        });
        action->setCheckable(true);
        action->setChecked(ws.rememberToggles[static_cast<std::size_t>(column)]);
        // Songname and Misc Info have empty combinations and get no shortcut.
        if (item.keys != QKeyCombination()) Shortcut(action, QKeySequence(item.keys));
        // Kept by column for SetRememberChecked, which the item's own command uses as well.
        remember_[static_cast<std::size_t>(column)] = action;
    }
    // Named through the column constants and not by position in the submenu, as remember_ is
    // indexed by column.
    remember_[kArtist]->setObjectName(QStringLiteral("Artist1"));
    remember_[kSongname]->setObjectName(QStringLiteral("Songname2"));
    remember_[kAlbum]->setObjectName(QStringLiteral("Album1"));
    remember_[kDrive]->setObjectName(QStringLiteral("CDID1"));
    remember_[kYear]->setObjectName(QStringLiteral("Releaseyear1"));
    remember_[kMusicStyle]->setObjectName(QStringLiteral("MusicStyle1"));
    remember_[kComment]->setObjectName(QStringLiteral("MiscInfo2"));
    Command(database, "Clear / new", [&ws, &ui] {
        ClearNew(ws, ui);
    })->setObjectName(QStringLiteral("ClearNew1"));
    Command(database, "Load...", [&ws, &ui] {
        LoadCommand(ws, ui);
    })->setObjectName(QStringLiteral("Load2"));
    Command(database, "Save", [&ws, &ui] {
        SaveCommand(ws, ui);
    })->setObjectName(QStringLiteral("Save2"));
    Command(database, "Save as...", [&ws, &ui] {
        SaveAsCommand(ws, ui);
    })->setObjectName(QStringLiteral("Saveas1"));
    database->addSeparator();
    Command(database, "Import...", [this, &ws, &ui] {
        ImportChosenPlaylist(ws, ui, decoder_);
    })->setObjectName(QStringLiteral("Import1"));
    Command(database, "Export...", [&ws, &ui] {
        ExportToChosenFile(ws, ui);
    })->setObjectName(QStringLiteral("Export1"));

    QMenu* quick = Submenu(main_, "Quick options");
    quick->setObjectName(QStringLiteral("Quickoptions1"));
    // Ctrl+S sorts by song name, so this item has no key.
    stayOnTop_ = Callback(quick, "Stay on Top", [this] {
        // Qt toggles a checkable action before it emits triggered, so isChecked is the newly
        // chosen state. The member is read at the click, long after the assignment here is done.
        if (actions_.stayOnTop) actions_.stayOnTop(stayOnTop_->isChecked());
    });
    stayOnTop_->setObjectName(QStringLiteral("StayonTop1"));
    stayOnTop_->setCheckable(true);

    QMenu* sizing = Submenu(main_, "Grid Sizing");
    sizing->setObjectName(QStringLiteral("GridSizing1"));
    for (const SizingItem& item : kSizingItems) {
        const GridPreset size = item.size;
        Callback(sizing, item.caption, [this, size] {
            // Looked up at the click and not when the menu is built, and passed over when no
            // callback was given.
            if (actions_.gridSizing) actions_.gridSizing(size);
        });
    }
    sizing->actions()[0]->setObjectName(QStringLiteral("Normal1"));
    sizing->actions()[1]->setObjectName(QStringLiteral("N640x4801"));
    sizing->actions()[2]->setObjectName(QStringLiteral("N800x6001"));
    sizing->actions()[3]->setObjectName(QStringLiteral("N1024x7681"));
    sizing->actions()[4]->setObjectName(QStringLiteral("N1200x16001"));
    // Worked out again at each opening, so the items follow whatever gridSizeFits answers at that
    // moment. Without that callback all sizes stay enabled.
    connect(sizing, &QMenu::aboutToShow, this, [this, sizing] {
        if (!actions_.gridSizeFits) return;
        // Normal is enabled without asking. The index links an action to its row in kSizingItems,
        // so nothing may be put into this submenu ahead of the sizes.
        for (std::size_t i = 0; i < kSizingItems.size(); ++i)
            sizing->actions()[static_cast<qsizetype>(i)]->setEnabled(
                kSizingItems[i].size == GridPreset::kNormal ||
                actions_.gridSizeFits(kSizingItems[i].size));
    });

    main_->addSeparator();
    memoEditor_ = Callback(main_, "Memo editor...", [this] {
        // As with Stay on Top, the mark has already changed, so this passes on whether the editor
        // should now be shown.
        if (actions_.memoEditor) actions_.memoEditor(memoEditor_->isChecked());
    });
    memoEditor_->setObjectName(QStringLiteral("Memoeditor2"));
    memoEditor_->setCheckable(true);
    // The callback is copied here, while the menu is built; it has to be in actions_ by the time
    // the constructor runs.
    Callback(main_, "Options...", actions_.options)->setObjectName(QStringLiteral("Options1"));
    Callback(main_, "About...", actions_.about)->setObjectName(QStringLiteral("About1"));
    main_->addSeparator();
    // Quitting goes through Run like the rest, so neither the item nor Ctrl+Q does anything while
    // a command runs.
    Shortcut(Callback(main_, "&Quit", actions_.quit), QKeySequence(Qt::CTRL | Qt::Key_Q))
        ->setObjectName(QStringLiteral("Quit1"));
}

void MainMenus::BuildGridMenu() {
    Workspace& ws = ctx_.ws;
    UserInterface& ui = ctx_.ui;

    // The key in brackets is only caption text: no shortcut is registered for it here, and the
    // same holds for F6, F3 and F4 below.
    Hint(Callback(grid_, "&Play [F5]", actions_.play),
         "Clears player playlist and plays current song(s)")
        ->setObjectName(QStringLiteral("Play1"));
    Hint(Callback(grid_, "Send to player[F6]", actions_.sendToPlayer),
         "Send the current song(s) to player without stopping or clearing playlist")
        ->setObjectName(QStringLiteral("Sendtoplaylist1"));
    grid_->addSeparator();
    Command(grid_, "Select all", [&ws, &ui] {
        SelectAll(ws, ui);
    })->setObjectName(QStringLiteral("Selectall1"));
    Command(grid_, "Select none", [&ws, &ui] {
        SelectNone(ws, ui);
    })->setObjectName(QStringLiteral("Selectnone1"));
    Command(grid_, "Invert selection", [&ws, &ui] {
        InvertSelection(ws, ui);
    })->setObjectName(QStringLiteral("Invertselection1"));
    Command(grid_, "Delete selected", [&ws, &ui] {
        // Read before the deletion, so that ShowHowToUndo gets the undo count the command started
        // from; read afterwards, it would already include the deletion.
        const std::int64_t before = ws.undo.AppliedCount();
        const int deleted = DeleteSelected(ws, ui);
        ShowHowToUndo(ws, ui, before, "Deleted " + RowCountText(deleted));
    })->setObjectName(QStringLiteral("Deleteselection1"));

    // Qt menus have no column break: a separator sets the second group apart.
    grid_->addSeparator();
    QMenu* id3 = Submenu(grid_, "Id3");
    id3->setObjectName(QStringLiteral("Id31"));
    Hint(Command(id3, "Remove ID3 (Selected) F3=Current",
                 [&ws, &ui] { RemoveId3v1TagsOfSelectedRowsAndReread(ws, ui); }),
         "Remove ID3 Ver. 1 TAG from file(s)")
        ->setObjectName(QStringLiteral("RemoveDBId3"));
    Hint(Command(id3, "Save Id3 (Selected) F4=Current", [&ws, &ui] { SaveTagsOfSelectedRows(ws, ui); }),
         "Save/Update/Create ID3 Tag in file(s)")
        ->setObjectName(QStringLiteral("SaveDBid3"));

    QMenu* memo = Submenu(grid_, "Memo");
    memo->setObjectName(QStringLiteral("Memo1"));
    Hint(Command(memo, "Save memo text (Selected)",
                 [&ws, &ui] { SaveMemoToSelectedRows(ws, ui); }),
         "Save/Update/Create memo text from Memo editor")
        ->setObjectName(QStringLiteral("Savecurrentmemotexttoselectedfiles1"));
    Hint(Command(memo, "Remove memo (Selected)", [&ws, &ui] { RemoveMemosOfSelectedRows(ws, ui); }),
         "Remove memo text from file(s)")
        ->setObjectName(QStringLiteral("Deletecurrentmemo1"));
    Hint(Command(memo, "Load memo (Current)", [&ws, &ui] { LoadMemoOfCurrentRow(ws, ui); }),
         "Load memo to editor from current (single) selected file")
        ->setObjectName(QStringLiteral("Editcurrentmemo1"));

    QMenu* same = Submenu(grid_, "Select with same");
    same->setObjectName(QStringLiteral("Selectwithsame1"));
    // One command serves the seven items, each with its own copy of the column number.
    for (const ColumnItem& item : kSelectWithSameItems) {
        const int column = item.column;
        Command(same, item.caption, [&ws, &ui, column] { SelectWithSame(ws, ui, column); });
    }
    same->actions()[0]->setObjectName(QStringLiteral("Artist2"));
    same->actions()[1]->setObjectName(QStringLiteral("Songname1"));
    same->actions()[2]->setObjectName(QStringLiteral("Album2"));
    same->actions()[3]->setObjectName(QStringLiteral("Drive1"));
    same->actions()[4]->setObjectName(QStringLiteral("Year1"));
    same->actions()[5]->setObjectName(QStringLiteral("MusicStyle2"));
    same->actions()[6]->setObjectName(QStringLiteral("Miscinfo1"));

    QMenu* refresh = Submenu(grid_, "Refresh");
    refresh->setObjectName(QStringLiteral("Refresh1"));
    Command(refresh, "Refresh all", [&ws, &ui] {
        RefreshAllRows(ws, ui);
    })->setObjectName(QStringLiteral("Refreshall1"));
    Command(refresh, "Refresh selected only", [&ws, &ui] {
        RefreshSelectedRows(ws, ui);
    })->setObjectName(QStringLiteral("Refreshselected1"));
    // Falls back on the current row by its mode, so it can work without a selection, unlike what
    // the caption suggests.
    Hint(Command(refresh, "Re-read tags (Selected)",
                 [&ws, &ui] { RereadTags(ws, ui, RereadRows::SelectedOrCurrent); }),
         "Read the texts of the rows from their files' tags again")
        ->setObjectName(QStringLiteral("Rereadtags1"));

    QMenu* investigate = Submenu(grid_, "Investigate");
    investigate->setObjectName(QStringLiteral("Investigate1"));
    Command(investigate, "File existence", [&ws, &ui] {
        SelectPresentFiles(ws, ui);
    })->setObjectName(QStringLiteral("Fileexistance1"));
    Hint(Command(investigate, "Id3 tag presence",
                 [&ws, &ui] { SelectFilesWithTags(ws, ui); }),
         "Show in words how many files have ID3 tags and select them")
        ->setObjectName(QStringLiteral("InvestigateId3presence1"));
    Hint(Command(investigate, "Memo presence",
                 [&ws, &ui] { SelectFilesWithMemos(ws, ui); }),
         "Show in words how many files have memo tags")
        ->setObjectName(QStringLiteral("Investigatememopresence1"));

    QMenu* duplicates = Submenu(grid_, "Remove duplicates");
    duplicates->setObjectName(QStringLiteral("Removeduplicates1"));
    for (const ColumnItem& item : kDuplicateItems) {
        const int column = item.column;
        Command(duplicates, item.caption, [&ws, &ui, column] {
            const std::int64_t before = ws.undo.AppliedCount();
            // RemoveDuplicates may return no number at all; the message text then counts 0 rows.
            const int removed = RemoveDuplicates(ws, ui, column).value_or(0);
            ShowHowToUndo(
                ws, ui, before,
                "Removed " + RowCountText(removed) + " with the same " + ColumnTitle(column));
        });
    }
    // Matched to kDuplicateItems by position. There is no Drive item, so from the fourth name on
    // the order differs from the "Select with same" submenu.
    duplicates->actions()[0]->setObjectName(QStringLiteral("Artis3"));
    duplicates->actions()[1]->setObjectName(QStringLiteral("Songnam3"));
    duplicates->actions()[2]->setObjectName(QStringLiteral("Album3"));
    duplicates->actions()[3]->setObjectName(QStringLiteral("Year2"));
    duplicates->actions()[4]->setObjectName(QStringLiteral("Genre1"));
    duplicates->actions()[5]->setObjectName(QStringLiteral("Filename1"));

    QMenu* fix = Submenu(grid_, "Fix functions");
    fix->setObjectName(QStringLiteral("FiXfunctions1"));
    QMenu* format = Submenu(fix, "Format filenames");
    format->setObjectName(QStringLiteral("Formatfilenames1"));
    Command(format, "All", [&ws, &ui] {
        RenameAllFiles(ws, ui);
    })->setObjectName(QStringLiteral("Allentries1"));
    Command(format, "Selected", [&ws, &ui] {
        RenameSelectedFiles(ws, ui);
    })->setObjectName(QStringLiteral("Selected1"));
    // Follows the same pattern as deleting rows: undo count first, then the change, then the
    // message with the number of rows removed.
    Command(fix, "Remove non - present files", [&ws, &ui] {
        const std::int64_t before = ws.undo.AppliedCount();
        const int removed = RemoveRowsOfMissingFiles(ws, ui);
        ShowHowToUndo(ws, ui, before, "Removed " + RowCountText(removed) + " of missing files");
    })->setObjectName(QStringLiteral("Removenonpresentfiles1"));
}

void MainMenus::BuildFieldMenu() {
    Workspace& ws = ctx_.ws;
    UserInterface& ui = ctx_.ui;
    // Decides the column when an item is chosen, not when the menu is built. After PopUpField(3,
    // ...) it gives 3; after PopUpField(-1, ...) with the cursor in column 5 it gives 5.
    auto column = [this, &ws] { return fieldColumn_ >= 0 ? fieldColumn_ : ws.cursor.column; };
    Command(field_, "Equalize", [&ws, &ui, column] {
        const std::int64_t before = ws.undo.AppliedCount();
        // Equalize's result is not used for a number, so the rows for the message are the selected
        // ones, counted before the change.
        const int rows = ComputeStatistics(ws.table).selectedCount;
        Equalize(ws, ui, column());
        ShowHowToUndo(ws, ui, before,
                      "Equalized " + ColumnTitle(column()) + " in " + RowCountText(rows));
    })->setObjectName(QStringLiteral("Equalize1"));
    Command(field_, "Clear fields", [&ws, &ui, column] {
        const std::int64_t before = ws.undo.AppliedCount();
        const int cleared = ClearFields(ws, column());
        ShowHowToUndo(ws, ui, before,
                      "Cleared " + ColumnTitle(column()) + " in " + RowCountText(cleared));
    })->setObjectName(QStringLiteral("Clearfields1"));
    field_->addSeparator();
    // The last argument of SortOnColumn turns the order round: false here for A to Z, true below
    // for Z to A.
    Command(field_, "Sort A to Z", [&ws, &ui, column] {
        SortOnColumn(ws, ui, column(), false);
    })->setObjectName(QStringLiteral("SortAscending"));
    Command(field_, "Sort Z to A", [&ws, &ui, column] {
        SortOnColumn(ws, ui, column(), true);
    })->setObjectName(QStringLiteral("SortDescending"));
}

void MainMenus::BindMenuBar() {
    SkinnedImage* bar = ctx_.Part(skin::SkinPart::GridMenuBar);
    // With no menu bar part there is nothing to press, and the grid menu is left to the context
    // menu set up in AttachGrid.
    if (!bar) return;
    connect(bar, &SkinnedImage::pressed, this,
            [this, bar](Qt::MouseButton, Qt::KeyboardModifiers, QPoint) {
                DrawSkinPart(ctx_.skin, *bar, bar->partIndex(), 2);
            });
    // The menu opens when the button is let go, whichever button it was; the second argument is
    // not looked at. The bar returns to image 1 first, so it does not look pressed while the menu
    // is open.
    connect(bar, &SkinnedImage::released, this, [this, bar](Qt::MouseButton, bool) {
        DrawSkinPart(ctx_.skin, *bar, bar->partIndex(), 1);
        // The place is counted from the window's corner, while popup wants screen coordinates.
        // Without a window the corner is (0, 0).
        const QPoint corner = ctx_.window ? ctx_.window->mapToGlobal(QPoint(0, 0)) : QPoint();
        PopUpGrid(corner + ZoomedPoint(kGridMenuPlace, ctx_.skin.Zoom()));
    });
}

void MainMenus::Pop(QMenu* menu, QPoint global) {
    // popup returns at once and does not wait for a choice, so callers must leave in place
    // whatever the chosen command will need.
    if (menu) menu->popup(global);
}

void MainMenus::PopUpMain(QPoint global) {
    Pop(main_, global);
}

void MainMenus::PopUpGrid(QPoint global) {
    Pop(grid_, global);
}

void MainMenus::PopUpField(int column, QPoint global) {
    // Set before the menu opens and kept until the next call, because the field commands read it
    // only when an item is chosen.
    fieldColumn_ = column;
    Pop(field_, global);
}

void MainMenus::AttachGrid(QAbstractScrollArea* grid) {
    if (!grid) return;
    // With this policy Qt emits customContextMenuRequested instead of handling the request itself;
    // without it the connection below would never fire.
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scroll area the signal's position counts from the viewport, so it is the viewport that
    // maps it; the grid's own mapping would be off by any frame or header.
    connect(grid, &QWidget::customContextMenuRequested, this,
            [this, grid](const QPoint& at) { PopUpGrid(grid->viewport()->mapToGlobal(at)); });
}

void MainMenus::SetMemoEditorChecked(bool checked) {
    // setChecked does not emit triggered, so the memoEditor callback is not called back from here
    // and the two cannot chase each other.
    memoEditor_->setChecked(checked);
}

void MainMenus::SetRememberChecked(int column, bool checked) {
    // Columns outside the field columns have no toggle and are ignored, which keeps the index
    // within remember_.
    if (column < 0 || column >= kFieldCount) return;
    remember_[static_cast<std::size_t>(column)]->setChecked(checked);
}

void MainMenus::SetStayOnTopChecked(bool checked) {
    // Changes the mark alone; the stayOnTop callback runs only when the user chooses the item.
    stayOnTop_->setChecked(checked);
}

bool MainMenus::eventFilter(QObject* watched, QEvent* event) {
    // The window's edit boxes would take Ctrl+U or Ctrl+Y as editing keys; the menu's keys come
    // first there, except the boxes' own Ctrl+A, Ctrl+C, Ctrl+V, Ctrl+X and Ctrl+Z. The grid and
    // its cell editor keep their own keys.
    if (event->type() != QEvent::ShortcutOverride || !window_ || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    // Dialogs and other top-level windows keep their keys, even though the filter sees their
    // events too.
    if (widget->window() != window_.data() || InsideGrid(widget)) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (qobject_cast<QLineEdit*>(widget) && IsTextEditingKey(*key)) return false;
    const QKeySequence pressed(key->keyCombination());
    // A disabled action does not claim its key, so the key stays with the focused widget.
    for (const QAction* action : shortcuts_)
        if (action->shortcut() == pressed && action->isEnabled()) {
            // A widget claims a key by accepting this event. Left ignored and stopped here, it
            // never reaches the edit box, and Qt goes on to try the key as a shortcut, which
            // triggers the menu action.
            event->ignore();
            return true;
        }
    return false;
}

}  // namespace trackfold
