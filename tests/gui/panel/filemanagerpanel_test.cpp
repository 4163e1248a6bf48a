// The file-manager panel: what it lists, what it hands to the commands, and its menus and buttons.

#include "panel/filemanagerpanel.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <filesystem>
#include <memory>

#include "database/rowprimitives.h"
#include "panel/panelitems.h"
#include "panel/panelmodels.h"
#include "playback/decoder.h"
#include "qtapp.h"
#include "skin/skin.h"
#include "skin/skinnedimage.h"
#include "songfiles.h"

namespace trackfold::testing {
namespace {

namespace fs = std::filesystem;

// The desktop port with what the panel's commands say recorded, and Yes/No answered from a queue.
class PanelUi : public QtUserInterface {
  public:
    // The callback handed to the base returns 0, the value of QDialog::Rejected, without running
    // the dialog, so nothing passed through it waits for a user.
    PanelUi() : QtUserInterface([](QDialog&) { return 0; }) {}

    void ShowStatus(const std::string& text) override { statuses.push_back(text); }
    void ShowMessage(const std::string& text, MessageKind) override { messages.push_back(text); }
    // Each question gets whatever `yes` holds at that moment. It starts false, so a test that
    // wants a deletion to go ahead must set it before triggering the command.
    bool AskYesNo(const std::string& text, std::optional<Placement>) override {
        questions.push_back(text);
        return yes;
    }
    // Keeps the path only and opens no window, so tests count these entries to see how often the
    // editor was fed.
    void ShowId3Editor(const std::string& path) override { editorPaths.push_back(path); }

    std::vector<std::string> statuses, messages, questions, editorPaths;
    bool yes = false;
};

// Takes files away for good and remembers which.
class RecordingTrash : public FileTrash {
  public:
    // The path is noted before the removal, so a failed attempt is in the list too. fs::remove
    // returns false for a path that does not exist, and throws on other errors, such as a folder
    // that is not empty.
    bool MoveToTrash(const std::string& path) override {
        trashed.push_back(path);
        return fs::remove(path);
    }
    std::vector<std::string> trashed;
};

// SetUp makes all that the panel is built from, but not the panel itself. A test first fills the
// directory, then calls MakePanel; a file added later shows up only after the panel has read the
// directory again.
class PanelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Qt needs the application object before the first widget is made, so this stays ahead of
        // the window.
        EnsureApplication();
        window = std::make_unique<QWidget>();
        window->resize(645, 352);
        // Every pixel tells where it was cut from, so each look of a button differs.
        QImage file(skin::kFileWidth, skin::kFileHeight, QImage::Format_RGB32);
        // Red holds the column and green the row, both modulo 256: the pixel at (300, 10) becomes
        // (44, 10, 7). Pixels exactly 256 apart in a row or column therefore share a colour.
        for (int y = 0; y < file.height(); ++y)
            for (int x = 0; x < file.width(); ++x) file.setPixel(x, y, qRgb(x % 256, y % 256, 7));
        // The picture goes in before the buttons are created from the skin, and the directory is
        // set before any panel can read it.
        skinImage.Assign(file);
        parts = CreatePartImages(window.get(), skinImage);
        ws.currentDirectory = Dir();
        decoder.Load();
    }

    // Files and folders first, then the panel, which lists the directory when it is made.
    void MakePanel() {
        panel = std::make_unique<FileManagerPanel>(
            WindowContext{ws, ui, skinImage, window.get(), &parts}, decoder, &trash);
    }

    std::string Dir() const { return dir.path().string(); }
    // Makes a file of `size` letters x and returns its full path. That is enough for listing and
    // size checks; tests that need a real song with tags or a place in the database use WriteSong.
    std::string Touch(const std::string& name, std::size_t size = 0) {
        WriteFileBytes(dir.File(name), std::string(size, 'x'));
        return dir.File(name);
    }

    // Reads the captions from the model in row order, so the tests compare sorting as well as
    // content. Folders come back in brackets, as "[sub]".
    QStringList Shown() const {
        QStringList rows;
        const QAbstractItemModel* model = panel->FileList()->model();
        for (int r = 0; r < model->rowCount(); ++r) rows << model->index(r, 0).data().toString();
        return rows;
    }
    // Gives -1 for a caption that is not listed; the model then returns an invalid index, which is
    // what Select checks for.
    int Row(const QString& caption) const { return static_cast<int>(Shown().indexOf(caption)); }

    // Selects the entries shown as `captions`; the last one gets the focus.
    void Select(const QStringList& captions) {
        // The old selection is cleared once, and each step then adds its row, because the Select
        // flag alone does not clear. The current index moves along and ends on the last caption. A
        // failed assertion here leaves this helper only, not the calling test.
        QItemSelectionModel* selection = panel->FileList()->selectionModel();
        selection->clearSelection();
        for (const QString& caption : captions) {
            const QModelIndex index = panel->FileList()->model()->index(Row(caption), 0);
            ASSERT_TRUE(index.isValid()) << caption.toStdString();
            selection->setCurrentIndex(index, QItemSelectionModel::Select);
        }
    }

    // Looks the action up by object name, not by its caption. The search is recursive, so it also
    // reaches actions owned by a submenu.
    QAction* Action(QMenu* menu, const char* name) {
        auto* action = menu->findChild<QAction*>(QString::fromLatin1(name));
        EXPECT_NE(action, nullptr) << name;
        return action;
    }
    SkinnedImage* Part(skin::SkinPart part) { return parts[part]; }
    QString Info() const { return panel->InfoLabel()->text(); }
    // The row whose Path is `path`, or -1.
    int RowWithPath(const std::string& path) {
        // Table rows are counted from 1 up to and including LastRow, so -1 can never be mistaken
        // for a row.
        for (int r = 1; r <= ws.table.LastRow(); ++r)
            if (ws.table.Cell(r, kPath) == path) return r;
        return -1;
    }

    TempDir dir;
    Workspace ws;
    PanelUi ui;
    Skin skinImage;
    Decoder decoder;
    RecordingTrash trash;
    std::unique_ptr<QWidget> window;
    PartImages parts;
    // Declared last so that it is destroyed first, while the window, buttons, trash, decoder and
    // workspace it was given still exist.
    std::unique_ptr<FileManagerPanel> panel;
};

TEST_F(PanelTest, WidgetsStandAtTheirPlacesBeneathTheGrid) {
    // The grid is created before the panel, so the panel's widgets would by default lie above it.
    // Only StackBeneath can make the order check below pass.
    auto* grid = new QWidget(window.get());
    MakePanel();
    panel->StackBeneath(*grid);
    const std::vector<std::pair<const char*, QRect>> places{
        {"DriveComboBox1", {266, 97, 109, 20}},
        {"PathEdit", {266, 123, 367, 14}},
        {"DirectoryListBox1", {266, 137, 111, 204}},
        {"FileListBox1", {375, 137, 258, 204}},
        {"Kip4", {415, 99, 218, 16}},
    };
    // Qt keeps sibling widgets in this list from bottom to top, so a smaller index means further
    // beneath. The list is taken after StackBeneath has reordered it.
    const QObjectList stack = window->children();
    for (const auto& [name, place] : places) {
        auto* widget = window->findChild<QWidget*>(name);
        ASSERT_NE(widget, nullptr) << name;
        EXPECT_EQ(widget->geometry(), place) << name;
        EXPECT_LT(stack.indexOf(widget), stack.indexOf(grid)) << name;
    }
    EXPECT_EQ(window->findChild<QLabel*>("Kip4")->alignment(), Qt::AlignCenter);
    auto* drives = window->findChild<QComboBox*>("DriveComboBox1");
    // Which drives exist depends on the machine, so the test asks only for one or more and for a
    // caption on the chosen one.
    EXPECT_GE(drives->count(), 1);
    EXPECT_FALSE(drives->currentText().isEmpty());
}

TEST_F(PanelTest, ListsSubdirectoriesThenMaskedFilesOfEveryKind) {
    for (const char* name : {"b.mp3", "A.MP3", "c.txt", "song.mp3.bak", ".hidden.m3u", "list.pls",
                             "db.qtb", "x.mpg", "y.mp2", "z.mp1", "ro.mp3"})
        Touch(name);
    ::chmod(dir.File("ro.mp3").c_str(), 0444);
    for (const char* sub : {"Sub", "alpha", ".cache", "folder.mp3"})
        fs::create_directory(dir.File(sub));
    // Eight of the eleven files must pass the mask. c.txt, song.mp3.bak and z.mp1 stay out, A.MP3
    // shows that case does not matter, and folder.mp3 is listed as a folder whatever its ending.
    MakePanel();

    EXPECT_EQ(Shown(),
              QStringList({"[.cache]", "[alpha]", "[folder.mp3]", "[Sub]", ".hidden.m3u", "A.MP3",
                           "b.mp3", "db.qtb", "list.pls", "ro.mp3", "x.mpg", "y.mp2"}));
    // The role's number is turned back into the enum. The checks below cover a folder, a hidden
    // file, a file without write permission and an ordinary one.
    auto glyph = [this](const char* caption) {
        return static_cast<PanelGlyph>(
            panel->FileList()->model()->index(Row(caption), 0).data(kGlyphRole).toInt());
    };
    EXPECT_EQ(glyph("[alpha]"), PanelGlyph::Folder);
    EXPECT_EQ(glyph(".hidden.m3u"), PanelGlyph::HiddenFile);
    EXPECT_EQ(glyph("ro.mp3"), PanelGlyph::ReadOnlyFile);
    EXPECT_EQ(glyph("b.mp3"), PanelGlyph::File);

    // The tree: every directory down to this one, opened, then its visible subdirectories.
    const QAbstractItemModel* tree = panel->DirectoryList()->model();
    QStringList captions;
    for (int r = 0; r < tree->rowCount(); ++r) captions << tree->index(r, 0).data().toString();
    // The tree shows plain names without brackets, so the directory is found by its last path
    // component. It must come after row 0, which is the root.
    const int here = captions.indexOf(QString::fromStdString(dir.path().filename().string()));
    ASSERT_GT(here, 0);
    EXPECT_EQ(captions.front(), "/");
    // Only three subdirectories follow: .cache is missing from the tree although the file list
    // shows it as "[.cache]".
    EXPECT_EQ(captions.mid(here + 1), QStringList({"alpha", "folder.mp3", "Sub"}));
    EXPECT_EQ(panel->DirectoryList()->currentIndex().row(), here);
    EXPECT_EQ(ws.currentDirectory, Dir());
}

TEST_F(PanelTest, ShowsEverySongFileFirstAndTheMpegFilesAloneOnRequest) {
    for (const char* name :
         {"a.mp3", "b.FLAC", "c.opus", "d.m4a", "e.wav", "f.aiff", "g.txt", "list.m3u"})
        Touch(name);
    MakePanel();
    // Seven of the eight files are song files or playlists; g.txt is left out. This is the state
    // of a new panel, before any menu entry is used.
    EXPECT_EQ(Shown(),
              QStringList({"a.mp3", "b.FLAC", "c.opus", "d.m4a", "e.wav", "f.aiff", "list.m3u"}));
    QAction* mpeg = Action(panel->FileMenu(), "MpegFiles1");
    mpeg->trigger();
    // The two entries exclude each other: choosing one checks it and clears the other. The
    // playlist stays listed under the MPEG choice, so two rows remain.
    EXPECT_TRUE(mpeg->isChecked());
    EXPECT_FALSE(Action(panel->FileMenu(), "SongFiles1")->isChecked());
    EXPECT_EQ(Shown(), QStringList({"a.mp3", "list.m3u"}));
    Action(panel->FileMenu(), "SongFiles1")->trigger();
    EXPECT_EQ(Shown().size(), 7);
}

TEST_F(PanelTest, SelectionNamesTheEntriesPickedAndTheFocusedOne) {
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3"}) Touch(name);
    fs::create_directory(dir.File("sub"));
    MakePanel();
    // Picked in an order unlike that of the list, to show that entries follow the list while the
    // focus follows the last pick, here a.mp3.
    Select({"[sub]", "c.mp3", "a.mp3"});

    const FileListSelection selection = panel->Selection();
    EXPECT_EQ(selection.directory, Dir());
    // All four rows are handed over, not just the three picked ones; b.mp3 comes with its flag
    // false.
    ASSERT_EQ(selection.entries.size(), 4u);
    std::vector<std::pair<std::string, bool>> entries;
    for (const FileListEntry& e : selection.entries) entries.emplace_back(e.name, e.selected);
    EXPECT_EQ(entries, (std::vector<std::pair<std::string, bool>>{
                           {"sub", true}, {"a.mp3", true}, {"b.mp3", false}, {"c.mp3", true}}));
    EXPECT_EQ(selection.FocusedPath(), dir.File("a.mp3"));
    // Folders count as selected paths too, and the name is given without the brackets of its
    // caption.
    EXPECT_EQ(selection.SelectedPaths().front(), dir.File("sub"));
}

TEST_F(PanelTest, ClickShowsTheFocusedFilesSize) {
    Touch("song.mp3", 1234);
    Touch("locked.mp3", 77);
    ::chmod(dir.File("locked.mp3").c_str(), 0444);
    fs::create_directory(dir.File("sub"));
    MakePanel();
    struct Case {
        const char* caption;
        bool sizeInfo;
        const char* shown;
    };
    // A click on a folder gives -1 in place of a size. With the setting off the label is emptied,
    // even though the same file showed 1234 before.
    for (const Case& c :
         {Case{"song.mp3", true, "SIZE: 1234"}, Case{"locked.mp3", true, "SIZE: 77"},
          Case{"[sub]", true, "SIZE: -1"}, Case{"song.mp3", false, ""}}) {
        ws.settings.fileListShowsSize = c.sizeInfo;
        Select({c.caption});
        const QRect item = panel->FileList()->visualRect(panel->FileList()->currentIndex());
        // visualRect is in viewport coordinates, so the click goes to the viewport and not to the
        // list view around it.
        QTest::mouseClick(panel->FileList()->viewport(), Qt::LeftButton, {}, item.center());
        EXPECT_EQ(Info(), c.shown) << c.caption;
    }
}

TEST_F(PanelTest, InfoLabelClickSwitchesTheSizeDisplay) {
    Touch("song.mp3", 500);
    fs::create_directory(dir.File("sub"));
    MakePanel();
    ws.settings.fileListShowsSize = false;
    Select({"song.mp3"});

    // Each click flips the stored setting and redraws the label at once for the focused file, with
    // no new click in the list.
    QTest::mouseClick(panel->InfoLabel(), Qt::LeftButton);
    EXPECT_EQ(Info(), "SIZE: 500");
    EXPECT_TRUE(ws.settings.fileListShowsSize);
    QTest::mouseClick(panel->InfoLabel(), Qt::LeftButton);
    EXPECT_EQ(Info(), "");
    EXPECT_FALSE(ws.settings.fileListShowsSize);

    // The setting is off again here, so the toggle turns it on. This way a folder reads 0, while a
    // click in the list gives -1; the two texts differ and each is pinned by its own test.
    Select({"[sub]"});
    panel->ToggleFileInfo();
    EXPECT_EQ(Info(), "SIZE: 0");
}

TEST_F(PanelTest, ClickFeedsAShowingId3EditorWhenTheSettingsSaySo) {
    WriteSong(dir.File("tagged.mp3"), {.tagged = true, .tagSongname = "Night"});
    WriteSong(dir.File("plain.mp3"));
    MakePanel();
    bool showing = true;
    // The callback reads `showing` by reference, so changing the variable later in the test opens
    // or closes the editor as the panel sees it.
    panel->SetId3EditorShowing([&] { return showing; });

    Select({"tagged.mp3"});
    panel->ShowFocusedFile();
    EXPECT_EQ(ws.tagFields.Songname, "Night");
    Select({"plain.mp3"});
    panel->ShowFocusedFile();
    // A file without a tag must empty the fields; otherwise the previous song's "Night" would be
    // shown for plain.mp3.
    EXPECT_EQ(ws.tagFields, TagFields{});
    EXPECT_EQ(ui.statuses, (std::vector<std::string>{"Id3 read success!", "No id3 tag!"}));
    EXPECT_EQ(ui.editorPaths,
              (std::vector<std::string>{dir.File("tagged.mp3"), dir.File("plain.mp3")}));

    // Each round leaves one of the two conditions unmet: first the setting is off with the editor
    // showing, then the setting is on with no editor. Neither may feed the editor, so the count
    // stays at 2.
    for (const bool autoId3 : {false, true}) {
        ws.settings.editorReadsId3OnClick = autoId3;
        showing = !autoId3;
        panel->ShowFocusedFile();
    }
    EXPECT_EQ(ui.editorPaths.size(), 2u);
}

TEST_F(PanelTest, TreeWidthButtonSwitchesBetweenTheTwoLayouts) {
    MakePanel();
    SkinnedImage* button = Part(skin::SkinPart::TreeWidthButton);
    ASSERT_NE(button, nullptr);
    // In both layouts the lists overlap by two pixels and end at the same right edge: 266 + 111 =
    // 377 against 375, and 266 + 265 = 531 against 529, while 375 + 258 and 529 + 104 both give
    // 633.
    const QRect narrowTree(266, 137, 111, 204), narrowFiles(375, 137, 258, 204);
    const QRect wideTree(266, 137, 265, 204), wideFiles(529, 137, 104, 204);

    // The right button must change nothing, so the left click after it starts from the narrow
    // tree.
    QTest::mouseClick(button, Qt::RightButton);
    EXPECT_EQ(panel->DirectoryList()->geometry(), narrowTree);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(panel->DirectoryList()->geometry(), wideTree);
    EXPECT_EQ(panel->FileList()->geometry(), wideFiles);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(panel->DirectoryList()->geometry(), narrowTree);
    EXPECT_EQ(panel->FileList()->geometry(), narrowFiles);
}

TEST_F(PanelTest, MenusHoldEveryEntryAndGreySendToPlayerForSingleFilePlayers) {
    MakePanel();
    auto captions = [](const QMenu* menu) {
        QStringList texts;
        for (const QAction* action : menu->actions())
            texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
        return texts;
    };
    QMenu* files = panel->FileMenu();
    EXPECT_EQ(captions(files), QStringList({"&Play", "&Add to database", "Send to player",
                                            "&Delete", "Edit ID3 tag", "-", "ID3 Tag", "Memo",
                                            "Remove ID3 Tag information", "Remove Memo", "Show"}));
    // Submenus are reached by position and the separator counts as entry 5, so "ID3 Tag" is 6 and
    // "Memo" is 7. A new entry above them shifts both numbers.
    EXPECT_EQ(captions(files->actions()[6]->menu()), QStringList({"Remove", "Detect"}));
    EXPECT_EQ(captions(files->actions()[7]->menu()),
              QStringList({"Load", "Save", "Remove", "Detect", "Extract"}));
    EXPECT_EQ(captions(panel->DirectoryMenu()),
              QStringList({"Add dir", "Add drive", "Copy DB files here"}));

    QAction* send = Action(files, "Addtoplayerplaylist1");
    // The entry's state is set when the menu is shown, so the menu is opened anew for each player.
    // Choices 1 and 2 leave it enabled, 3 and 4 grey it.
    for (const int choice : {1, 2, 3, 4}) {
        ws.settings.chosenPlayer = static_cast<std::uint8_t>(choice);
        panel->ShowFileMenu(window->mapToGlobal(QPoint(0, 0)));
        EXPECT_EQ(send->isEnabled(), choice < 3) << choice;
        files->hide();
    }
}

TEST_F(PanelTest, MenuBarsOpenTheirMenusAtFixedPlacesOnRelease) {
    MakePanel();
    // Away from the screen's corner, window and screen coordinates differ, so a menu placed
    // without mapping would be noticed.
    window->move(20, 30);
    window->show();
    struct Case {
        skin::SkinPart bar;
        QMenu* menu;
        QPoint place;
    };
    for (const Case& c :
         {Case{skin::SkinPart::FileMenuBar, panel->FileMenu(), {375, 124}},
          Case{skin::SkinPart::DirectoryMenuBar, panel->DirectoryMenu(), {266, 124}}}) {
        SCOPED_TRACE(skin::Layout(c.bar).objectName);
        SkinnedImage* bar = Part(c.bar);
        ASSERT_NE(bar, nullptr);
        // Pressing only switches the bar to picture 2. The release brings back picture 1 and opens
        // the menu, so both moments are checked.
        QTest::mousePress(bar, Qt::LeftButton);
        EXPECT_FALSE(c.menu->isVisible());
        EXPECT_EQ(bar->picture(), skinImage.Part(bar->partIndex(), 2));
        QTest::mouseRelease(bar, Qt::LeftButton);
        EXPECT_EQ(bar->picture(), skinImage.Part(bar->partIndex(), 1));
        EXPECT_TRUE(c.menu->isVisible());
        EXPECT_EQ(c.menu->pos(), window->mapToGlobal(c.place));
        c.menu->hide();
    }
}

TEST_F(PanelTest, AddToDatabaseAddsTheSelectedSongs) {
    WriteSong(dir.File("one.mp3"));
    WriteSong(dir.File("two.mp3"));
    MakePanel();
    Select({"two.mp3"});
    Action(panel->FileMenu(), "AddFileToDataBase1")->trigger();

    // LastRow is 1 before any song is added, so 2 means that exactly one came in, though the
    // folder holds two.
    EXPECT_EQ(ws.table.LastRow(), 2);
    const int row = RowWithPath(dir.File("two.mp3"));
    ASSERT_GT(row, 0);
    EXPECT_TRUE(SelectedFlag(ws.table, row, false, false, false));
}

TEST_F(PanelTest, AddDirAddsTheHighlightedDirectoryOfTheTree) {
    WriteSong(dir.File("top.mp3"));
    fs::create_directory(dir.File("sub"));
    WriteSong(dir.File("sub/inner.mp3"));
    MakePanel();
    PanelListView* tree = panel->DirectoryList();
    // The row after the current directory is its first subdirectory, here "sub". Setting the index
    // only highlights it; opening takes Enter, as a later test shows.
    tree->setCurrentIndex(tree->model()->index(tree->currentIndex().row() + 1, 0));
    Action(panel->DirectoryMenu(), "AddDirectory1")->trigger();

    EXPECT_GT(RowWithPath(dir.File("sub/inner.mp3")), 0);
    EXPECT_EQ(RowWithPath(dir.File("top.mp3")), -1);
    // Highlighting is not opening: the lists still show the directory they showed.
    EXPECT_EQ(ws.currentDirectory, Dir());
}

TEST_F(PanelTest, DoubleClickAndEnterFollowTheSettings) {
    WriteSong(dir.File("song.mp3"));
    MakePanel();
    std::vector<std::string> played;
    QObject::connect(panel.get(), &FileManagerPanel::playRequested,
                     [&](const FileListSelection& s) { played.push_back(s.FocusedPath()); });
    Select({"song.mp3"});

    ws.settings.fileListDoubleClickPlays = true;
    // With the setting on, the panel only emits playRequested, and the table keeps its single
    // starting row.
    panel->PlayOrAddSelectedFiles();
    EXPECT_EQ(played.size(), 1u);
    EXPECT_EQ(ws.table.LastRow(), 1);

    ws.settings.fileListDoubleClickPlays = false;
    // With the setting off, the same call adds the song and emits nothing, so the count of played
    // files stays at 1.
    panel->PlayOrAddSelectedFiles();
    EXPECT_EQ(played.size(), 1u);
    EXPECT_GT(RowWithPath(dir.File("song.mp3")), 0);

    panel->FileList()->setFocus();
    // Enter plays whatever the setting says: it is still off here, and the song is requested a
    // second time.
    QTest::keyClick(panel->FileList(), Qt::Key_Return);
    EXPECT_EQ(played, std::vector<std::string>(2, dir.File("song.mp3")));
}

TEST_F(PanelTest, DeleteTrashesTheSelectedFilesAndListsTheDirectoryAgain) {
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3"}) Touch(name);
    MakePanel();
    Select({"a.mp3", "c.mp3"});
    // Must be set before the command runs, since the question is asked and answered within
    // trigger.
    ui.yes = true;
    Action(panel->FileMenu(), "Deleteselectedfiles1")->trigger();

    EXPECT_EQ(ui.questions, std::vector<std::string>{"Are you sure you want to delete 2 file(s)?"});
    EXPECT_EQ(trash.trashed, (std::vector<std::string>{dir.File("a.mp3"), dir.File("c.mp3")}));
    EXPECT_EQ(Shown(), QStringList{"b.mp3"});
}

TEST_F(PanelTest, DetectLeavesOnlyTheTaggedFilesSelected) {
    WriteSong(dir.File("a.mp3"), {.tagged = true});
    WriteSong(dir.File("b.mp3"));
    WriteSong(dir.File("c.mp3"), {.tagged = true});
    MakePanel();
    Select({"a.mp3", "b.mp3", "c.mp3"});
    Action(panel->FileMenu(), "DetectId3Tag1")->trigger();

    std::vector<bool> selected;
    for (const FileListEntry& e : panel->Selection().entries) selected.push_back(e.selected);
    EXPECT_EQ(selected, (std::vector<bool>{true, false, true}));
    ASSERT_EQ(ui.messages.size(), 1u);
    // The first 22 characters end with the count of tagged files: 20 for "Of 3 selected files,",
    // one for the carriage return and one for the digit 2.
    EXPECT_EQ(ui.messages[0].substr(0, 22), "Of 3 selected files,\r2");
}

TEST_F(PanelTest, DirectoryListAndRereadDrivesButtonMoveAndRereadTheLists) {
    fs::create_directory(dir.File("sub"));
    Touch("sub/inner.mp3");
    MakePanel();
    PanelListView* tree = panel->DirectoryList();
    const int here = tree->currentIndex().row();
    tree->setCurrentIndex(tree->model()->index(here + 1, 0));
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_Return);
    EXPECT_EQ(ws.currentDirectory, dir.File("sub"));
    EXPECT_EQ(Shown(), QStringList{"inner.mp3"});

    Touch("sub/later.mp3");
    // The file made a moment ago is not listed until the button makes the panel read the directory
    // again.
    QTest::mouseClick(Part(skin::SkinPart::RereadDrivesButton), Qt::LeftButton);
    EXPECT_EQ(Shown(), QStringList({"inner.mp3", "later.mp3"}));

    // A directory that went away gives way to the nearest one left.
    fs::remove_all(dir.File("sub"));
    panel->Reread();
    EXPECT_EQ(ws.currentDirectory, Dir());

    // The first drive is the root file system.
    emit panel->DriveBox()->activated(0);
    EXPECT_EQ(ws.currentDirectory, "/");
}

TEST_F(PanelTest, FolderEntriesOpenOnEnterOrDoubleClickAndBackspaceGoesUp) {
    fs::create_directory(dir.File("sub"));
    WriteSong(dir.File("sub/inner.mp3"));
    MakePanel();
    std::vector<std::string> played;
    QObject::connect(panel.get(), &FileManagerPanel::playRequested,
                     [&](const FileListSelection& s) { played.push_back(s.FocusedPath()); });
    PanelListView* files = panel->FileList();
    files->setFocus();

    Select({"[sub]"});
    QTest::keyClick(files, Qt::Key_Return);
    EXPECT_EQ(ws.currentDirectory, dir.File("sub"));
    EXPECT_EQ(Shown(), QStringList{"inner.mp3"});
    // Backspace comes back with the folder left focused, in either list.
    QTest::keyClick(files, Qt::Key_Backspace);
    EXPECT_EQ(ws.currentDirectory, Dir());
    // Going up puts the focus on the folder just left, so Enter would open it again.
    EXPECT_EQ(files->currentIndex().row(), Row("[sub]"));
    QTest::keyClick(panel->DirectoryList(), Qt::Key_Backspace);
    EXPECT_EQ(ws.currentDirectory, dir.path().parent_path().string());
    // Backspace in the tree went to the parent of the test's directory, so the panel is brought
    // back before the next step.
    panel->SetDirectory(Dir());

    Select({"[sub]"});
    const QRect entry = files->visualRect(files->model()->index(Row("[sub]"), 0));
    QTest::mouseDClick(files->viewport(), Qt::LeftButton, {}, entry.center());
    EXPECT_EQ(ws.currentDirectory, dir.File("sub"));
    // A file still plays, and no folder is ever sent to the player.
    Select({"inner.mp3"});
    QTest::keyClick(files, Qt::Key_Return);
    // One entry proves that neither Enter nor the double click on the folder asked for playback.
    EXPECT_EQ(played, std::vector<std::string>{dir.File("sub/inner.mp3")});
}

TEST_F(PanelTest, TypedPathOpensAndAWrongOneSaysSoAndKeepsTheList) {
    fs::create_directory(dir.File("sub"));
    Touch("top.mp3");
    Touch("sub/inner.mp3");
    MakePanel();
    QLineEdit* path = panel->PathBox();
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->text().toStdString(), Dir());
    ASSERT_NE(path->completer(), nullptr);

    path->setText(QString::fromStdString(dir.File("sub")));
    QTest::keyClick(path, Qt::Key_Return);
    EXPECT_EQ(ws.currentDirectory, dir.File("sub"));
    EXPECT_EQ(Shown(), QStringList{"inner.mp3"});

    // Relative to the folder shown.
    path->setText(QStringLiteral(".."));
    QTest::keyClick(path, Qt::Key_Return);
    EXPECT_EQ(ws.currentDirectory, Dir());
    // The box shows the resolved path after a move, not the ".." that was typed.
    EXPECT_EQ(path->text().toStdString(), Dir());

    const std::string wrong = dir.File("nowhere");
    // A missing path and a path that names a file are refused alike: the list and directory stay,
    // and the box keeps the typed text.
    for (const std::string& typed : {wrong, dir.File("top.mp3")}) {
        path->setText(QString::fromStdString(typed));
        QTest::keyClick(path, Qt::Key_Return);
        EXPECT_EQ(ws.currentDirectory, Dir()) << typed;
        EXPECT_EQ(ui.statuses.back(), "No such folder: " + typed);
        EXPECT_EQ(path->text().toStdString(), typed);
        EXPECT_EQ(Shown(), QStringList({"[sub]", "top.mp3"}));
    }
}

TEST_F(PanelTest, LongNamesShowWholeInATip) {
    const std::string name = "Ahmad Jamal Trio - Live at the Pershing Lounge 1958 (Remastered).mp3";
    Touch(name);
    fs::create_directory(dir.File("A folder whose name is far too long for the narrow list"));
    MakePanel();
    const QAbstractItemModel* files = panel->FileList()->model();
    EXPECT_EQ(files->index(Row(QString::fromStdString(name)), 0).data(Qt::ToolTipRole).toString(),
              QString::fromStdString(name));
    const QAbstractItemModel* tree = panel->DirectoryList()->model();
    // Subdirectories of the current directory come last in the tree, and there is just one, so the
    // last row is the long name.
    const int last = tree->rowCount() - 1;
    EXPECT_EQ(tree->index(last, 0).data(Qt::ToolTipRole).toString(),
              QStringLiteral("A folder whose name is far too long for the narrow list"));
}

}  // namespace
}  // namespace trackfold::testing
