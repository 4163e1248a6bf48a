// The main window's popup menus: what they hold, and what their items and keys do.

#include "mainwindow/mainmenus.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QContextMenuEvent>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "database/workspace.h"
#include "dialogs/valueprompt.h"
#include "grid/songgrid.h"
#include "mainwindow/undoactions.h"
#include "mainwindow/windowcontext.h"
#include "playback/decoder.h"
#include "positionskin.h"
#include "qtapp.h"
#include "qtuserinterface.h"
#include "skin/skin.h"
#include "skin/skingeometry.h"
#include "skin/skinnedimage.h"
#include "skin/statusdisplay.h"
#include "tablerows.h"

namespace trackfold::testing {
namespace {

// What the user sees of a menu, one line per item, submenus first by their own line and then
// their items indented: "'caption' [keys] (hidden) (check) {hint}". Separators are left out.
void Describe(const QMenu& menu, const std::string& indent, std::vector<std::string>& lines) {
    for (const QAction* action : menu.actions()) {
        // Separators have no caption to compare, so moving one does not break the expected lists.
        if (action->isSeparator()) continue;
        const QMenu* sub = action->menu();
        std::string line = indent + "'" + action->text().toStdString() + "'";
        if (!action->shortcut().isEmpty())
            line += " [" + action->shortcut().toString().toStdString() + "]";
        if (!action->isVisible()) line += " (hidden)";
        if (action->isCheckable()) line += " (check)";
        if (!action->statusTip().isEmpty()) line += " {" + action->statusTip().toStdString() + "}";
        lines.push_back(line);
        // The submenu's lines follow its own line, two spaces further in. A hidden submenu is
        // walked as well, so its items and keys stay under test.
        if (sub) Describe(*sub, indent + "  ", lines);
    }
}

// Takes a null menu as an empty list, so a menu that was not created fails the comparison instead
// of crashing the test.
std::vector<std::string> Describe(const QMenu* menu) {
    std::vector<std::string> lines;
    if (menu) Describe(*menu, "", lines);
    return lines;
}

// Puts the menus on a plain widget with a grid, a text box and a status display instead of a full
// MainWindow. Table commands run for real on ws, while the window actions merely append a word to
// calls, which tests read back in order.
class MainMenusTest : public ::testing::Test {
  protected:
    using Row = TestRow;

    // The order matters: the application has to exist before any widget, the skin has to be
    // assigned before the part images are made from it, and the surfaces and dialogs are set
    // before the menus that get ui through the context.
    void SetUp() override {
        EnsureApplication();
        skin.Assign(PositionSkin());
        window = std::make_unique<QWidget>();
        window->resize(645, 352);
        parts = CreatePartImages(window.get(), skin);
        grid = new SongGrid(ws, ui, {60, 60, 60, 60, 60, 60, 60, 100, 50}, window.get());
        grid->setGeometry(149, 97, 484, 244);
        // The window owns this box as its Qt parent, so the member is a plain pointer that must
        // not be deleted.
        edit = new QLineEdit(window.get());
        edit->setGeometry(149, 56, 110, 17);
        status = std::make_unique<StatusDisplay>(window.get());
        QtSurfaces surfaces;
        surfaces.window = window.get();
        surfaces.grid = grid;
        surfaces.status = status.get();
        ui.SetSurfaces(surfaces);
        QtDialogs dialogs;
        dialogs.valuePrompt = new ValuePrompt(
            [this](QDialog& dialog) { return answer ? answer(dialog) : 0; }, window.get());
        ui.SetDialogs(dialogs);

        MainMenuActions actions;
        actions.play = [this] { calls.push_back("play"); };
        actions.sendToPlayer = [this] { calls.push_back("send"); };
        actions.memoEditor = [this](bool show) { calls.push_back(show ? "memo on" : "memo off"); };
        actions.options = [this] { calls.push_back("options"); };
        actions.about = [this] { calls.push_back("about"); };
        actions.stayOnTop = [this](bool on) { calls.push_back(on ? "top on" : "top off"); };
        // Records the preset as its enum number, so 800x600 shows up as "size 2".
        actions.gridSizing = [this](GridPreset size) {
            calls.push_back("size " + std::to_string(static_cast<int>(size)));
        };
        actions.quit = [this] { calls.push_back("quit"); };
        WindowContext ctx{ws, ui, skin, window.get(), &parts};
        menus = std::make_unique<MainMenus>(ctx, actions, decoder);
        // Comes after the menus because it is given the grid menu they hold.
        undo = std::make_unique<UndoActions>(ctx, menus->GridMenu());
    }

    // Takes things down in the reverse of the order in SetUp: undo was given the grid menu, and
    // undo and menus were both given the window.
    void TearDown() override {
        undo.reset();
        menus.reset();
        window.reset();
    }

    // The table is written directly, so the grid has to be told before its model shows the new
    // rows.
    void Fill(const std::vector<Row>& rows) {
        FillTable(ws.table, rows);
        grid->TableReset();
    }

    // Shortcuts act in the active window, so tests that send keys wait for activation first. The
    // ASSERT leaves just this helper; the calling test goes on after a failure.
    void ShowActive() {
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // Finds the item by object name, not by caption. A missing name is reported here and still
    // returned as null, which Trigger skips but which other callers must not dereference.
    QAction* Item(const char* name) {
        auto* action = window->findChild<QAction*>(QString::fromLatin1(name));
        EXPECT_NE(action, nullptr) << name;
        return action;
    }

    void Trigger(const char* name) {
        if (QAction* action = Item(name)) action->trigger();
    }

    std::vector<std::string> Column(int column) const {
        std::vector<std::string> cells;
        // Rows count from 1 up to and including LastRow. Inside this class the method hides the
        // enum of the same name, hence the qualified trackfold::Column in the cast.
        for (int r = 1; r <= ws.table.LastRow(); ++r)
            cells.emplace_back(ws.table.Cell(r, static_cast<trackfold::Column>(column)));
        return cells;
    }

    // Gives the raw flag value of each row, so tests see a command that disturbs other bits as
    // well as one that misses its own.
    std::vector<int> Flags() const {
        std::vector<int> flags;
        for (int r = 1; r <= ws.table.LastRow(); ++r) flags.push_back(ws.table.Flag(r));
        return flags;
    }

    // The grid and the menus are built on ws and ui, so both are declared before them and outlive
    // them.
    Workspace ws;
    // Answers the dialogs the commands open; by default every dialog is cancelled.
    std::function<int(QDialog&)> answer;
    QtUserInterface ui{[this](QDialog& dialog) { return answer ? answer(dialog) : 0; }};
    Skin skin;
    Decoder decoder;
    std::unique_ptr<QWidget> window;
    PartImages parts;
    SongGrid* grid = nullptr;
    QLineEdit* edit = nullptr;
    std::unique_ptr<StatusDisplay> status;
    std::unique_ptr<MainMenus> menus;
    std::unique_ptr<UndoActions> undo;
    std::vector<std::string> calls;
};

TEST_F(MainMenusTest, MainMenuHoldsItsItemsWithHiddenSortAndRememberSubmenus) {
    // Order, captions, keys and check marks all have to match. The sort and remember submenus are
    // hidden yet keep their keys, and those keys still work: Ctrl+L sorts by album in the shortcut
    // test below.
    const std::vector<std::string> expected = {
        "'Database'",
        "  'Sort by / Search on' (hidden)",
        "    'Artist' [Ctrl+A]",
        "    '&Songname' [Ctrl+S]",
        "    'Album' [Ctrl+L]",
        "    '&CD Id' [Ctrl+I]",
        "    'Release year' [Ctrl+Y]",
        "    'Music style' [Ctrl+U]",
        "    'Nothing' [Ctrl+N]",
        "  'Remember when inserting' (hidden)",
        "    'Artist' [Ctrl+F1] (check)",
        "    'Songname' (check)",
        "    'Album' [Ctrl+F2] (check)",
        "    'CD ID' [Ctrl+F3] (check)",
        "    'Release year' [Ctrl+F4] (check)",
        "    'Music Style' [Ctrl+F5] (check)",
        "    'Misc Info' (check)",
        "  'Clear / new'",
        "  'Load...'",
        "  'Save'",
        "  'Save as...'",
        "  'Import...'",
        "  'Export...'",
        "'Quick options'",
        "  'Stay on Top' (check)",
        "'Grid Sizing'",
        "  'Normal'",
        "  '640x480'",
        "  '800x600'",
        "  '1024x768'",
        "  '1200x1600'",
        "'Memo editor...' (check)",
        "'Options...'",
        "'About...'",
        "'&Quit' [Ctrl+Q]",
    };
    EXPECT_EQ(Describe(menus->MainMenu()), expected);
}

TEST_F(MainMenusTest, GridMenuHoldsItsItemsAndHints) {
    // Where an item has a long hint, caption and hint are neighbouring literals that the compiler
    // joins, so the comma belongs after the hint. A comma lost between two items would silently
    // merge them. The [F5] and [F6] here are part of the captions; real shortcuts stand outside
    // the quotes.
    const std::vector<std::string> expected = {
        "'Undo' [Ctrl+Z]",
        "'Redo' [Ctrl+Shift+Z]",
        "'&Play [F5]' {Clears player playlist and plays current song(s)}",
        "'Send to player[F6]' {Send the current song(s) to player without "
        "stopping or clearing playlist}",
        "'Select all'",
        "'Select none'",
        "'Invert selection'",
        "'Delete selected'",
        "'Id3'",
        "  'Remove ID3 (Selected) F3=Current' {Remove ID3 Ver. 1 TAG from file(s)}",
        "  'Save Id3 (Selected) F4=Current' {Save/Update/Create ID3 Tag in file(s)}",
        "'Memo'",
        "  'Save memo text (Selected)' "
        "{Save/Update/Create memo text from Memo editor}",
        "  'Remove memo (Selected)' {Remove memo text from file(s)}",
        "  'Load memo (Current)' "
        "{Load memo to editor from current (single) selected file}",
        "'Select with same'",
        "  'Artist'",
        "  'Songname'",
        "  'Album'",
        "  'Drive'",
        "  'Year'",
        "  'Music style'",
        "  'Misc info'",
        "'Refresh'",
        "  'Refresh all'",
        "  'Refresh selected only'",
        "  'Re-read tags (Selected)' "
        "{Read the texts of the rows from their files' tags again}",
        "'Investigate'",
        "  'File existence'",
        "  'Id3 tag presence' "
        "{Show in words how many files have ID3 tags and select them}",
        "  'Memo presence' {Show in words how many files have memo tags}",
        "'Remove duplicates'",
        "  'Artist'",
        "  'Songname'",
        "  'Album'",
        "  'Year'",
        "  'Music style'",
        "  'Filename'",
        "'Fix functions'",
        "  'Format filenames'",
        "    'All'",
        "    'Selected'",
        "  'Remove non - present files'",
    };
    EXPECT_EQ(Describe(menus->GridMenu()), expected);
    // The hint is checked as a tool tip too, since Describe reads just the status tip.
    EXPECT_EQ(Item("Play1")->toolTip(), "Clears player playlist and plays current song(s)");
}

TEST_F(MainMenusTest, FieldMenuHoldsEqualizeClearFieldsAndTheSorts) {
    const std::vector<std::string> expected = {"'Equalize'", "'Clear fields'", "'Sort A to Z'",
                                               "'Sort Z to A'"};
    EXPECT_EQ(Describe(menus->FieldMenu()), expected);
}

TEST_F(MainMenusTest, GridItemsRunTheirTableCommands) {
    struct Case {
        const char* item;
        std::vector<Row> rows;
        std::vector<std::string> artists;
        std::vector<int> flags;
    };
    // The rows give artist, song name, album and flags. Selecting adds 64 and leaves the rest
    // alone: 128 becomes 192, and Select none turns 192 back into 128. Removing non-present files
    // keeps rows with the 128 bit, so 128 and 144 (128 + 16) stay while 64 goes.
    const std::vector<Case> cases = {
        {"Selectall1",
         {{"A", "", "", 0}, {"B", "", "", 64}, {"C", "", "", 128}},
         {"A", "B", "C"},
         {64, 64, 192}},
        {"Selectnone1", {{"A", "", "", 64}, {"B", "", "", 192}}, {"A", "B"}, {0, 128}},
        {"Invertselection1",
         {{"A", "", "", 0}, {"B", "", "", 64}, {"C", "", "", 0}},
         {"A", "B", "C"},
         {64, 0, 64}},
        {"Deleteselection1", {{"A", "", "", 64}, {"B", "", "", 0}, {"C", "", "", 64}}, {"B"}, {0}},
        // The last row of each group of equal artists stays.
        {"Artis3", {{"A", "1", "", 0}, {"B", "", "", 0}, {"A", "2", "", 16}}, {"B", "A"}, {0, 16}},
        {"Removenonpresentfiles1",
         {{"A", "", "", 128}, {"B", "", "", 64}, {"C", "", "", 144}},
         {"A", "C"},
         {128, 144}},
    };
    for (const Case& c : cases) {
        Fill(c.rows);
        Trigger(c.item);
        // In the duplicates case the surviving A has flag 16, which identifies it as the third row
        // and not the first.
        EXPECT_EQ(Column(kArtist), c.artists) << c.item;
        EXPECT_EQ(Flags(), c.flags) << c.item;
        // The grid shows the table as the command left it.
        EXPECT_EQ(grid->model()->rowCount(), ws.table.LastRow()) << c.item;
    }
}

// Ctrl+Z takes back a delete in the grid, Ctrl+Shift+Z makes it again, and the grid menu names
// the step it would take, or shows a plain disabled item when there is none.
TEST_F(MainMenusTest, UndoKeysAndItemsTakeBackTheLastChange) {
    ShowActive();
    Fill({{"A", "", "", 64}, {"B", "", "", 0}, {"C", "", "", 64}});
    // Starts from an empty history, so the first look at the menu must find both items disabled.
    ws.undo.Clear();
    // Reads the captions as a user would see them on opening the menu. The signals are sent by
    // hand, without a popup that would take the keyboard, and the texts are read between them
    // because the items are brought up to date as the menu opens.
    auto items = [this] {
        emit menus->GridMenu()->aboutToShow();
        std::vector<std::string> texts;
        for (const char* name : {"UndoChange", "RedoChange"}) {
            const QAction* action = Item(name);
            texts.push_back(action->text().toStdString() + (action->isEnabled() ? "" : " (off)"));
        }
        emit menus->GridMenu()->aboutToHide();
        return texts;
    };
    EXPECT_EQ(items(), (std::vector<std::string>{"Undo (off)", "Redo (off)"}));

    grid->setFocus();
    // Rows A and C carry the selection flag 64, so two rows go and B stays.
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(Column(kArtist), (std::vector<std::string>{"B"}));
    // The three escaped bytes are a dash in UTF-8.
    EXPECT_EQ(status->Line(5), "Deleted 2 rows \xe2\x80\x94 Ctrl+Z undoes it");
    EXPECT_EQ(items(), (std::vector<std::string>{"Undo delete of 2 rows", "Redo (off)"}));

    QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Column(kArtist), (std::vector<std::string>{"A", "B", "C"}));
    // The rows come back in their old places and still selected, not just with their texts.
    EXPECT_EQ(Flags(), (std::vector<int>{64, 0, 64}));
    EXPECT_EQ(grid->model()->rowCount(), 3);
    EXPECT_EQ(status->Line(5), "Undid delete of 2 rows");
    EXPECT_EQ(items(), (std::vector<std::string>{"Undo (off)", "Redo delete of 2 rows"}));

    // Redo removes the same two rows again, and the grid's row count has to follow as it did for
    // the undo.
    QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Column(kArtist), (std::vector<std::string>{"B"}));
    EXPECT_EQ(grid->model()->rowCount(), 1);
    EXPECT_EQ(status->Line(5), "Redid delete of 2 rows");

    // In a text box the key is the box's own undo.
    edit->setFocus();
    // The letters typed in a row form one step in the box's own history, so a single Ctrl+Z
    // empties it. The table keeping its one row shows that the key did not reach the menu's undo.
    QTest::keyClicks(edit, "xy");
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(edit->text().toStdString(), "");
    EXPECT_EQ(Column(kArtist), (std::vector<std::string>{"B"}));
}

TEST_F(MainMenusTest, NoItemStartsWhileALongCommandRuns) {
    Fill({{"A", "", "", 0}, {"B", "", "", 0}});
    // Set by hand in place of a real long command. One item that changes the table and one that
    // calls back to the window are tried, and neither may act.
    ws.commandRunning = true;
    Trigger("Selectall1");
    Trigger("Play1");
    EXPECT_EQ(Flags(), (std::vector<int>{0, 0}));
    EXPECT_TRUE(calls.empty());
}

TEST_F(MainMenusTest, FieldMenuWorksOnTheColumnItWasOpenedOn) {
    Fill({{"A", "s1", "x", 64}, {"B", "s2", "y", 0}, {"C", "s3", "z", 64}});
    // The cursor is left on another column on purpose: the commands must take the column given to
    // PopUpField, and the artists have to come through unchanged.
    ws.cursor.column = kArtist;
    menus->PopUpField(kAlbum, QPoint(10, 10));
    EXPECT_TRUE(menus->FieldMenu()->isVisible());
    Trigger("Clearfields1");
    // PopUpField returns while the menu is still open, so the test closes it before opening the
    // next.
    menus->FieldMenu()->hide();
    // Rows 1 and 3 are selected and lose their album; row 2 is not and keeps "y".
    EXPECT_EQ(Column(kAlbum), (std::vector<std::string>{"", "y", ""}));

    // Plays the user in the value prompt that Equalize opens: types the new text and accepts. With
    // the default answer the prompt would count as cancelled.
    answer = [](QDialog& prompt) {
        prompt.findChild<QLineEdit*>()->setText(QStringLiteral("new"));
        return static_cast<int>(QDialog::Accepted);
    };
    menus->PopUpField(kSongname, QPoint(10, 10));
    Trigger("Equalize1");
    menus->FieldMenu()->hide();
    EXPECT_EQ(Column(kSongname), (std::vector<std::string>{"new", "s2", "new"}));
    EXPECT_EQ(Column(kArtist), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(Column(kAlbum), (std::vector<std::string>{"", "y", ""}));

    // Any column sorts from its title, Comment, Path and Time too, either way round.
    for (int r = 1; r <= 3; ++r) ws.table.SetCell(r, kPath, "/m/" + std::to_string(r));
    // The paths /m/1 to /m/3 follow the order A, B, C, so sorting downwards must reverse the
    // artists. Sorting upwards then restores them, which shows that the direction comes from the
    // item and not from a toggle.
    menus->PopUpField(kPath, QPoint(10, 10));
    Trigger("SortDescending");
    menus->FieldMenu()->hide();
    EXPECT_EQ(ws.SortColumn, kPath);
    EXPECT_EQ(Column(kArtist), (std::vector<std::string>{"C", "B", "A"}));
    menus->PopUpField(kPath, QPoint(10, 10));
    Trigger("SortAscending");
    menus->FieldMenu()->hide();
    EXPECT_EQ(Column(kArtist), (std::vector<std::string>{"A", "B", "C"}));
}

TEST_F(MainMenusTest, WindowItemsReachTheirCallbacks) {
    // Memoeditor2 comes twice because it is a check item: the first trigger turns it on and the
    // second off, and the callback gets the new state.
    for (const char* name : {"Play1", "Sendtoplaylist1", "About1", "Options1", "Quit1", "N800x6001",
                             "Memoeditor2", "Memoeditor2", "StayonTop1"})
        Trigger(name);
    EXPECT_EQ(calls, (std::vector<std::string>{"play", "send", "about", "options", "quit", "size 2",
                                               "memo on", "memo off", "top on"}));
    EXPECT_TRUE(Item("StayonTop1")->isChecked());

    // The memo editor's check mark follows the editor when something else shows or hides it.
    menus->SetMemoEditorChecked(true);
    calls.clear();
    // The two triggers above left the item unchecked. Had the call to SetMemoEditorChecked not
    // moved the mark, this one would report "memo on".
    Trigger("Memoeditor2");
    EXPECT_EQ(calls, (std::vector<std::string>{"memo off"}));
}

TEST_F(MainMenusTest, SortKeysActOutsideTheGridAndTheGridKeepsItsOwnKeys) {
    // Albums 2, 3 and 1 belong to b, c and a, so sorting by album puts the artists in the order a,
    // b, c.
    Fill({{"b", "", "2", 0}, {"c", "", "3", 0}, {"a", "", "1", 0}});
    ShowActive();

    // In an edit box the menu's keys come before the box's own, but for the box's editing keys:
    // Ctrl+A selects the box's text and sorts nothing.
    edit->setFocus();
    edit->setText(QStringLiteral("some text"));
    QTest::keyClick(edit, Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(ws.SortColumn, kAlbum);
    EXPECT_EQ(Column(kArtist), (std::vector<std::string>{"a", "b", "c"}));
    // Moves the sort column on to the song name, so a sort by artist set off by the following
    // Ctrl+A could not go unnoticed.
    QTest::keyClick(edit, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(ws.SortColumn, kSongname);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(ws.SortColumn, kSongname);
    EXPECT_EQ(edit->selectedText(), "some text");

    // In the grid Ctrl+A selects every row and sorts nothing; Ctrl+L still sorts.
    grid->setFocus();
    // The menu lists this key for sorting by artist, but the grid takes it first and selects all
    // rows, giving each the flag 64.
    QTest::keyClick(grid, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(ws.SortColumn, kSongname);
    EXPECT_EQ(Flags(), (std::vector<int>{64, 64, 64}));
    // The same goes for Ctrl+N, the menu's key for sorting by nothing: the grid clears the
    // selection and the sort column stays as it was.
    QTest::keyClick(grid, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(ws.SortColumn, kSongname);
    EXPECT_EQ(Flags(), (std::vector<int>{0, 0, 0}));
    QTest::keyClick(grid, Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(ws.SortColumn, kAlbum);

    // A remember key flips its toggle and the item's check mark; Ctrl+Q quits.
    QTest::keyClick(grid, Qt::Key_F3, Qt::ControlModifier);
    EXPECT_TRUE(ws.rememberToggles[kDrive]);
    EXPECT_TRUE(Item("CDID1")->isChecked());
    // Clears the mark from outside, the way the window does when the setting changes elsewhere;
    // the item has to show it without being triggered.
    menus->SetRememberChecked(kDrive, false);
    EXPECT_FALSE(Item("CDID1")->isChecked());
    // Sent to the text box, so quitting by key is shown to work there as well. That calls holds
    // "quit" alone proves that none of the keys before it ran a window action.
    QTest::keyClick(edit, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(calls, (std::vector<std::string>{"quit"}));
}

TEST_F(MainMenusTest, MenuBarOpensTheGridMenuOnReleaseAndRightClickOpensItInTheGrid) {
    // Away from the screen's origin, window and screen coordinates differ, so a menu placed
    // without mapping would land in the wrong spot and fail the checks below.
    window->move(20, 30);
    ShowActive();
    SkinnedImage* bar = parts[skin::SkinPart::GridMenuBar];
    QTest::mousePress(bar, Qt::LeftButton, {}, {3, 3});
    // Picture 2 is the pressed look and picture 1 the resting one. The press changes just the
    // picture; the menu waits for the release.
    EXPECT_EQ(bar->picture(), skin.Part(bar->partIndex(), 2));
    EXPECT_FALSE(menus->GridMenu()->isVisible());
    QTest::mouseRelease(bar, Qt::LeftButton, {}, {3, 3});
    EXPECT_EQ(bar->picture(), skin.Part(bar->partIndex(), 1));
    ASSERT_TRUE(menus->GridMenu()->isVisible());
    // 149 is the grid's left edge from SetUp, so the menu lines up with the grid and not with the
    // spot that was clicked.
    EXPECT_EQ(menus->GridMenu()->x(), window->mapToGlobal(QPoint(149, 0)).x());
    menus->GridMenu()->hide();

    // Connects the right click to the menu, so it has to come before the event is sent.
    menus->AttachGrid(grid);
    const QPoint at(30, 20);
    // The event carries the point both in viewport and in screen coordinates; the menu has to open
    // at the screen one.
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
    QApplication::sendEvent(grid->viewport(), &click);
    ASSERT_TRUE(menus->GridMenu()->isVisible());
    EXPECT_EQ(menus->GridMenu()->pos(), grid->viewport()->mapToGlobal(at));
    menus->GridMenu()->hide();
}

}  // namespace
}  // namespace trackfold::testing
