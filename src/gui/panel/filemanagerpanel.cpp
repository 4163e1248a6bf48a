/*
 * Builds the file manager's widgets and menus on the main window and connects them to the commands
 * that work on files and folders. A change of folder ends in ShowDirectory, which brings the
 * workspace's current directory, both lists, the drive box and the path box into step. File
 * commands receive a snapshot of the list from Selection instead of reading the view. Commands
 * that may fail run inside RunCommand, which shows a CommandError as a message and holds back
 * rereads until the outermost command has ended. The constructor's order matters: widgets, then
 * menus and buttons, then the drives, then the first folder.
 */
#include "panel/filemanagerpanel.h"

#include <QAbstractItemView>
#include <QActionGroup>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <algorithm>

#include "base/commanderror.h"
#include "base/fileattributes.h"
#include "base/paths.h"
#include "collect/adddirectory.h"
#include "collect/directorylisting.h"
#include "collect/fileops.h"
#include "collect/rowtags.h"
#include "database/commandguard.h"
#include "database/rowfilter.h"
#include "formats/id3v1.h"
#include "formats/tagview.h"
#include "panel/drivecombobox.h"
#include "panel/panelitems.h"
#include "panel/panelmodels.h"
#include "skin/skingeometry.h"
#include "skin/skinnedimage.h"
#include "skin/widgetlook.h"
#include "skin/zoom.h"
#include "songfiles/filelistcommands.h"
#include "songfiles/tageditcommand.h"

namespace trackfold {

namespace {

// The path box runs along the top of both lists.
constexpr int kPathBoxTop = 123;
constexpr int kPathBoxHeight = 14;
constexpr int kPathBoxLeft = 266;
// The box ends at 266 + 367 = 633, the same right edge as the file list in both layouts. These
// numbers are unzoomed pixels and are scaled where they are used.
constexpr int kPathBoxWidth = 367;
// 123 + 14 = 137, so the lists begin right under the path box.
constexpr int kListTop = kPathBoxTop + kPathBoxHeight;
constexpr int kListBottom = 340;
// The start-up layout and the one the tree-width button switches to.
constexpr int kNarrowTreeWidth = 111;
// The two layouts trade the same 154 pixels: the tree grows from 111 to 265, the file list starts
// at 529 instead of 375 and shrinks from 258 to 104. Changing one number alone opens a gap or an
// overlap.
constexpr int kNarrowFilesX = 375;
constexpr int kNarrowFilesWidth = 258;
constexpr int kWideTreeWidth = 265;
constexpr int kWideFilesX = 529;
constexpr int kWideFilesWidth = 104;
// Where the menu bars open their menus, relative to the window.
constexpr QPoint kDirectoryMenuPlace{266, 124};
constexpr QPoint kFileMenuPlace{375, 124};

constexpr int kPlayerShell = 3;
constexpr int kPlayerUserProgram = 4;

// Setting a role without naming a colour group changes it for the active, inactive and disabled
// states alike, so the widget keeps its dark look when it loses the focus.
void SetDarkColours(QWidget& widget) {
    QPalette colours = widget.palette();
    for (QPalette::ColorRole role : {QPalette::Base, QPalette::Window, QPalette::Button})
        colours.setColor(role, Qt::black);
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        colours.setColor(role, QColor(0x88, 0x88, 0x88));
    colours.setColor(QPalette::Highlight, QColor(0x30, 0x30, 0x30));
    colours.setColor(QPalette::HighlightedText, QColor(0xd0, 0xd0, 0xd0));
    widget.setPalette(colours);
}

}  // namespace

// The base class reads ctx.window before ctx is moved into the member. A trash passed in stays the
// caller's and must outlive the panel; a null one makes the panel create and own its own.
FileManagerPanel::FileManagerPanel(WindowContext ctx, Decoder& decoder, FileTrash* trash)
    : QObject(ctx.window), ctx_(std::move(ctx)), decoder_(decoder), trash_(trash) {
    if (!trash_) {
        // Not the toolkit's trash: without ~/.local/share it puts files into the working
        // directory.
        ownTrash_ = std::make_unique<DesktopTrash>();
        trash_ = ownTrash_.get();
    }
    CreateWidgets();
    CreateFileMenu();
    CreateDirectoryMenu();
    BindSkinnedButtons();
    ReadDrives();
    // The remembered folder may be gone by now; SetDirectory then climbs to the nearest parent
    // that exists.
    SetDirectory(ctx_.ws.currentDirectory.empty() ? StartDirectory() : ctx_.ws.currentDirectory);
}

FileManagerPanel::~FileManagerPanel() = default;

void FileManagerPanel::CreateWidgets() {
    QWidget* window = ctx_.window;
    driveBox_ = new DriveComboBox(window, [this] { ReadDrives(); });
    driveBox_->setObjectName(QStringLiteral("DriveComboBox1"));
    driveBox_->setGeometry(ZoomedRect(skin::kDriveBox, Zoom()));
    driveBox_->setFont(PanelFont(Zoom()));
    SetDarkColours(*driveBox_);
    // activated comes from a choice by the user, not from setCurrentIndex. ReadDrives and
    // ShowDirectory can therefore set the index without changing the folder or the rows shown.
    connect(driveBox_, &QComboBox::activated, this, [this](int index) {
        if (index < 0 || index >= static_cast<int>(drives_.size())) return;
        const MountedDrive& drive = drives_[static_cast<std::size_t>(index)];
        // The grid shows the rows of the volume chosen, or all of them for a volume the
        // catalogue has none of.
        if (!ctx_.ws.commandRunning) ShowRowsOfVolume(ctx_.ws, ctx_.ui, drive.rowsDrive);
        // A volume that is not mounted has no directory to show: the box goes back to where the
        // lists are.
        if (drive.root.empty())
            driveBox_->setCurrentIndex(static_cast<int>(DriveOf(drives_, Directory())));
        else
            SetDirectory(drive.root);
    });

    directoryModel_ = new DirectoryTreeModel(this);
    directoryList_ = new PanelListView(window);
    directoryList_->setObjectName(QStringLiteral("DirectoryListBox1"));
    directoryList_->setModel(directoryModel_);
    directoryList_->setSelectionMode(QAbstractItemView::SingleSelection);
    directoryList_->setContextMenuPolicy(Qt::CustomContextMenu);
    // Double click and Enter share this. When no row is highlighted, HighlightedDirectory gives
    // the folder already shown, so the lists are simply read again.
    auto openHighlighted = [this] {
        const std::string path = HighlightedDirectory();
        if (!path.empty()) SetDirectory(path);
    };
    connect(directoryList_, &PanelListView::entryDoubleClicked, this, openHighlighted);
    connect(directoryList_, &PanelListView::enterPressed, this, openHighlighted);
    connect(directoryList_, &PanelListView::backspacePressed, this,
            &FileManagerPanel::OpenParentDirectory);
    connect(directoryList_, &QWidget::customContextMenuRequested, this,
            [this](QPoint at) { ShowDirectoryMenu(directoryList_->viewport()->mapToGlobal(at)); });

    fileModel_ = new FileListModel(this);
    fileList_ = new PanelListView(window);
    fileList_->setObjectName(QStringLiteral("FileListBox1"));
    fileList_->setModel(fileModel_);
    fileList_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    fileList_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(fileList_, &PanelListView::entryClicked, this, &FileManagerPanel::ShowFocusedFile);
    connect(fileList_, &PanelListView::entryDoubleClicked, this,
            &FileManagerPanel::PlayOrAddSelectedFiles);
    connect(fileList_, &PanelListView::enterPressed, this, &FileManagerPanel::PlayFocusedFile);
    connect(fileList_, &PanelListView::backspacePressed, this,
            &FileManagerPanel::OpenParentDirectory);
    for (PanelListView* list : {directoryList_, fileList_}) list->SetZoom(Zoom());
    connect(fileList_, &QWidget::customContextMenuRequested, this,
            [this](QPoint at) { ShowFileMenu(fileList_->viewport()->mapToGlobal(at)); });

    infoLabel_ = new QLabel(window);
    infoLabel_->setObjectName(QStringLiteral("Kip4"));
    infoLabel_->setGeometry(ZoomedRect(skin::kInfoLabel, Zoom()));
    QFont font(QStringLiteral("Arial"));
    SetZoomedPixelSize(font, 13, Zoom());
    infoLabel_->setFont(font);
    infoLabel_->setAlignment(Qt::AlignCenter);
    infoLabel_->setTextFormat(Qt::PlainText);
    QPalette colours = infoLabel_->palette();
    colours.setColor(QPalette::WindowText, Qt::white);
    infoLabel_->setPalette(colours);
    // A plain label has no signal for a click, so eventFilter watches for the mouse release.
    infoLabel_->installEventFilter(this);

    CreatePathBox();
    // The grid is not known yet, so the lists get their default height here; StackBeneath lays
    // them out again once it has the grid.
    ApplyLayout();
}

void FileManagerPanel::CreatePathBox() {
    pathBox_ = new QLineEdit(ctx_.window);
    pathBox_->setObjectName(QStringLiteral("PathEdit"));
    pathBox_->setGeometry(
        ZoomedRect(kPathBoxLeft, kPathBoxTop, kPathBoxWidth, kPathBoxHeight, Zoom()));
    pathBox_->setFrame(false);
    pathBox_->setFont(PanelFont(Zoom()));
    pathBox_->setToolTip(QStringLiteral("Type a folder and press Enter"));
    SetDarkColours(*pathBox_);
    auto* folders = new QFileSystemModel(pathBox_);
    // The completer offers folders alone, hidden ones included.
    folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden);
    folders->setRootPath(QString());
    auto* completer = new QCompleter(folders, pathBox_);
    completer->setCaseSensitivity(Qt::CaseSensitive);
    pathBox_->setCompleter(completer);
    connect(pathBox_, &QLineEdit::returnPressed, this, &FileManagerPanel::OpenTypedPath);
}

void FileManagerPanel::OpenTypedPath() {
    // Names are bytes on disk: the typed text becomes them as the system's file names do.
    std::string typed = QFile::encodeName(pathBox_->text().trimmed()).toStdString();
    if (typed.empty()) return;
    // substr(1) drops the tilde and keeps the rest: with the home folder /home/user, "~/Music"
    // becomes "/home/user/Music" and "~" alone becomes "/home/user". A form such as "~name" is not
    // expanded and is taken as a relative name.
    if (typed == "~" || typed.starts_with("~/"))
        typed = QFile::encodeName(QDir::homePath()).toStdString() + typed.substr(1);
    // A relative entry counts from the folder being shown, not from the directory the program was
    // started in.
    const std::string path = AbsolutePath(ctx_.ws.currentDirectory, typed);
    if (!IsDirectory(path)) {
        // The list stays as it was, and the box keeps the text for mending.
        ctx_.ui.ShowStatus("No such folder: " + path);
        return;
    }
    SetDirectory(path);
    // The focus leaves the path box, so the next keys work on the file list.
    fileList_->setFocus();
}

void FileManagerPanel::OpenParentDirectory() {
    const std::string& here = Directory();
    if (here.empty() || here == "/") return;
    // The folder being left is remembered by name so that it gets the focus in its parent: going
    // up from /music/live shows /music with the focus on "live". At "/" nothing happens.
    const std::string child = FileNamePart(here);
    ShowDirectory(AbsolutePath(here, ".."), child);
}

// Returns true when the focused entry was a folder and has been opened. Double click and Enter ask
// this first and go on to play or add just when it returns false.
bool FileManagerPanel::OpenFocusedFolder() {
    const QModelIndex current = fileList_->currentIndex();
    const std::vector<ListedEntry>& entries = fileModel_->Entries();
    if (!current.isValid() || current.row() >= static_cast<int>(entries.size())) return false;
    const ListedEntry& entry = entries[static_cast<std::size_t>(current.row())];
    if (!entry.directory) return false;
    SetDirectory(AbsolutePath(Directory(), entry.name));
    return true;
}

// Stacking works between widgets with the same parent, so the grid must be a child of the same
// window. From here on the grid's resizes reach eventFilter, which keeps the lists as tall as the
// grid.
void FileManagerPanel::StackBeneath(QWidget& grid) {
    for (QWidget* widget : {static_cast<QWidget*>(driveBox_), static_cast<QWidget*>(directoryList_),
                            static_cast<QWidget*>(fileList_), static_cast<QWidget*>(infoLabel_),
                            static_cast<QWidget*>(pathBox_)})
        widget->stackUnder(&grid);
    grid_ = &grid;
    grid.installEventFilter(this);
    ApplyLayout();
}

void FileManagerPanel::CreateFileMenu() {
    fileMenu_ = new QMenu(ctx_.window);
    fileMenu_->setObjectName(QStringLiteral("PopupMenu2"));
    // Commands added here are not wrapped in RunCommand; those that can fail wrap themselves,
    // through onSelection, detect or an explicit call.
    auto add = [this](QMenu* menu, const char* caption, std::function<void()> command) {
        QAction* action = menu->addAction(QString::fromLatin1(caption));
        connect(action, &QAction::triggered, this, [command = std::move(command)] { command(); });
        return action;
    };
    // The lambdas below capture these references by reference. They then refer to the workspace
    // and the port themselves, not to the local names, and so remain usable after this function
    // has returned.
    Workspace& ws = ctx_.ws;
    QtUserInterface& ui = ctx_.ui;
    // The selection is taken when the item is triggered, not when the menu is built, so the
    // command sees the list as it is at that moment.
    auto onSelection = [this](auto command) {
        return [this, command] { RunCommand([&] { command(Selection()); }); };
    };
    auto removeTags = onSelection(
        [&ws, &ui](const FileListSelection& list) { RemoveId3v1TagsOfSelectedListFilesAndReread(ws, ui, list); });
    auto removeMemos = onSelection(
        [&ws, &ui](const FileListSelection& list) { RemoveMemosOfSelectedListFiles(ws, ui, list); });
    // These commands get a selection they may change. It is put back into the view when the
    // outcome reports more than one selected file; with one or none the view keeps its own
    // selection.
    auto detect = [this](DetectOutcome (*command)(Workspace&, UserInterface&, FileListSelection&)) {
        return [this, command] {
            RunCommand([&] {
                FileListSelection list = Selection();
                if (command(ctx_.ws, ctx_.ui, list).selected > 1) ApplySelection(list);
            });
        };
    };

    add(fileMenu_, "&Play", [this] {
        emit playRequested(Selection());
    })->setObjectName(QStringLiteral("PlayFilefromList1"));
    add(fileMenu_, "&Add to database", [this] {
        AddSelectedFiles();
    })->setObjectName(QStringLiteral("AddFileToDataBase1"));
    sendToPlayer_ =
        add(fileMenu_, "Send to player", [this] { emit sendToPlayerRequested(Selection()); });
    sendToPlayer_->setObjectName(QStringLiteral("Addtoplayerplaylist1"));
    add(fileMenu_, "&Delete", [this] {
        // The second argument asks for a reread. RunCommand notes it after the body has ended,
        // even by a CommandError, so files deleted before the failure still leave the list.
        RunCommand([this] { DeleteSelectedListFiles(ctx_.ws, ctx_.ui, Selection(), *trash_); },
                   true);
    })->setObjectName(QStringLiteral("Deleteselectedfiles1"));
    add(fileMenu_, "Edit ID3 tag",
        onSelection([&ws, &ui](const FileListSelection& list) { EditTagsOfCurrentListFile(ws, ui, list); }))
        ->setObjectName(QStringLiteral("Edit1"));
    fileMenu_->addSeparator();
    QMenu* tag = fileMenu_->addMenu(QStringLiteral("ID3 Tag"));
    tag->setObjectName(QStringLiteral("ID3Tag1"));
    add(tag, "Remove", removeTags)->setObjectName(QStringLiteral("RemoveId3Tag1"));
    add(tag, "Detect", detect(DetectTagsOfSelectedListFiles))
        ->setObjectName(QStringLiteral("DetectId3Tag1"));
    QMenu* memo = fileMenu_->addMenu(QStringLiteral("Memo"));
    memo->setObjectName(QStringLiteral("Memo1"));
    add(memo, "Load", onSelection([&ws, &ui](const FileListSelection& list) {
            LoadMemoOfCurrentListFile(ws, ui, list);
        }))
        ->setObjectName(QStringLiteral("LoadMemo1"));
    add(memo, "Save", onSelection([&ws, &ui](const FileListSelection& list) {
            SaveMemoToSelectedListFiles(ws, ui, list);
        }))
        ->setObjectName(QStringLiteral("SaveMemo1"));
    add(memo, "Remove", removeMemos)->setObjectName(QStringLiteral("RemoveMemo1"));
    add(memo, "Detect", detect(DetectMemosOfSelectedListFiles))
        ->setObjectName(QStringLiteral("DetectMemo1"));
    add(memo, "Extract", onSelection([&ws, &ui](const FileListSelection& list) {
            ExtractMemosOfSelectedListFiles(ws, ui, list);
        }))
        ->setObjectName(QStringLiteral("ExtractMemo1"));
    add(fileMenu_, "Remove ID3 Tag information", removeTags)
        ->setObjectName(QStringLiteral("RemoveId3Taginformation1"));
    add(fileMenu_, "Remove Memo", removeMemos)->setObjectName(QStringLiteral("RemoveMemo2"));
    // Which files the list shows: every song file, or the MPEG files alone.
    QMenu* show = fileMenu_->addMenu(QStringLiteral("Show"));
    show->setObjectName(QStringLiteral("FileFilter1"));
    // An action group is exclusive by default, so choosing one filter unticks the other.
    auto* filters = new QActionGroup(show);
    for (std::size_t i = 0; i < kFileListFilters.size(); ++i) {
        const FileListFilter& filter = kFileListFilters[i];
        // The temporary string lives until the whole call is over, and add copies the caption into
        // a QString, so the pointer is not kept.
        QAction* action = add(show, std::string(filter.name).c_str(), [this, mask = filter.mask] {
            // Setting the mask is followed by opening the same folder again, which reloads the
            // list through the new mask.
            fileModel_->SetMask(mask);
            SetDirectory(fileModel_->Directory());
        });
        action->setCheckable(true);
        action->setChecked(i == 0);
        filters->addAction(action);
    }
    // These names depend on the order of kFileListFilters, which must hold at least two entries.
    filters->actions()[0]->setObjectName(QStringLiteral("SongFiles1"));
    filters->actions()[1]->setObjectName(QStringLiteral("MpegFiles1"));

    // The shell's program and a user's player take a single file, so they get no list.
    connect(fileMenu_, &QMenu::aboutToShow, this, [this] {
        // The setting is read at each opening of the menu, because the chosen player can change
        // while the program runs.
        const int choice = ctx_.ws.settings.chosenPlayer;
        sendToPlayer_->setEnabled(choice != kPlayerShell && choice != kPlayerUserProgram);
    });
}

void FileManagerPanel::CreateDirectoryMenu() {
    directoryMenu_ = new QMenu(ctx_.window);
    directoryMenu_->setObjectName(QStringLiteral("PopupMenu3"));
    // Unlike its namesake in the file menu, this helper wraps each command in RunCommand itself,
    // so the callers pass the bare work.
    auto add = [this](const char* caption, std::function<void()> command) {
        QAction* action = directoryMenu_->addAction(QString::fromLatin1(caption));
        connect(action, &QAction::triggered, this,
                [this, command = std::move(command)] { RunCommand(command); });
        return action;
    };
    add("Add dir", [this] {
        AddDirectory(ctx_.ws, ctx_.ui, decoder_, HighlightedDirectory());
    })->setObjectName(QStringLiteral("AddDirectory1"));
    // SelectedDrive falls back to "/" when the box stands on an offline volume.
    add("Add drive", [this] {
        AddDriveAskingItsName(ctx_.ws, ctx_.ui, decoder_, SelectedDrive());
    })->setObjectName(QStringLiteral("Adddrive1"));
    add("Copy DB files here", [this] {
        // Set before the copying starts, so the folder is read again even when the command ends in
        // an error after some files have arrived. RunCommand acts on the flag once the body is
        // done.
        rereadPending_ = true;
        CopyFilesOfSelectedRows(ctx_.ws, ctx_.ui, Directory());
    })->setObjectName(QStringLiteral("CopyDBfileshere1"));
}

void FileManagerPanel::BindSkinnedButtons() {
    // Gives a skin image the behaviour of a button. It draws state 2 while pressed and state 1 on
    // release, each before the action runs, and either action may be left out.
    auto bind = [this](skin::SkinPart part, std::function<void(Qt::MouseButton)> onPress,
                       std::function<void()> onRelease) {
        SkinnedImage* image = ctx_.Part(part);
        // A context without part images gives null here; the panel then works without that button.
        if (!image) return;
        connect(image, &SkinnedImage::pressed, this,
                [this, image, onPress](Qt::MouseButton button, Qt::KeyboardModifiers, QPoint) {
                    DrawSkinPart(ctx_.skin, *image, image->partIndex(), 2);
                    if (onPress) onPress(button);
                });
        connect(image, &SkinnedImage::released, this,
                [this, image, onRelease](Qt::MouseButton, bool) {
                    DrawSkinPart(ctx_.skin, *image, image->partIndex(), 1);
                    if (onRelease) onRelease();
                });
    };
    // The two menu bars open their menus on release, while the two buttons below act on the press.
    bind(skin::SkinPart::DirectoryMenuBar, nullptr, [this] {
        ShowDirectoryMenu(ctx_.window->mapToGlobal(ZoomedPoint(kDirectoryMenuPlace, Zoom())));
    });
    bind(skin::SkinPart::FileMenuBar, nullptr,
         [this] { ShowFileMenu(ctx_.window->mapToGlobal(ZoomedPoint(kFileMenuPlace, Zoom()))); });
    bind(
        skin::SkinPart::RereadDrivesButton,
        [this](Qt::MouseButton) {
            // The drives come first, since the reread that follows picks the drive box's entry
            // from the fresh list.
            ReadDrives();
            Reread();
        },
        nullptr);
    bind(
        skin::SkinPart::TreeWidthButton,
        [this](Qt::MouseButton button) {
            // Other mouse buttons still draw the button as pressed but leave the layout alone.
            if (button == Qt::LeftButton) ToggleTreeWidth();
        },
        nullptr);
}

// Copies the list's state: entry i stands for row i of the model, with its name and whether it is
// selected. The copy stays as it is when the view changes, which is what lets a command run for a
// while and still know its files.
FileListSelection FileManagerPanel::Selection() const {
    FileListSelection selection;
    selection.directory = fileModel_->Directory();
    const std::vector<ListedEntry>& entries = fileModel_->Entries();
    selection.entries.resize(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) selection.entries[i].name = entries[i].name;
    // Reading ranges avoids making an index for each selected row. The bounds test keeps a row
    // beyond the entries from writing outside the vector.
    for (const QItemSelectionRange& range : fileList_->selectionModel()->selection())
        for (int row = range.top(); row <= range.bottom(); ++row)
            if (row >= 0 && row < static_cast<int>(entries.size()))
                selection.entries[static_cast<std::size_t>(row)].selected = true;
    const QModelIndex current = fileList_->currentIndex();
    // -1 stands for no focused row. The focus is separate from the selection: a row can have it
    // without being selected.
    selection.focused = current.isValid() ? current.row() : -1;
    return selection;
}

// The row numbers must belong to the list the selection was taken from. Inside RunCommand that
// holds as far as Reread is concerned, because it waits until the command is over.
void FileManagerPanel::ApplySelection(const FileListSelection& selection) {
    // One range per run of selected entries keeps a big selection cheap.
    QItemSelection rows;
    const int count = static_cast<int>(selection.entries.size());
    // With rows 2, 3, 4 and 7 selected this makes two ranges, 2 to 4 and 7 to 7. After a run the
    // loop jumps to its last row, so no row is put into two ranges.
    for (int first = 0; first < count; ++first) {
        if (!selection.entries[static_cast<std::size_t>(first)].selected) continue;
        int last = first;
        while (last + 1 < count && selection.entries[static_cast<std::size_t>(last + 1)].selected)
            ++last;
        rows.select(fileModel_->index(first), fileModel_->index(last));
        first = last;
    }
    // Replaces the previous selection in one step and leaves the focused row where it is.
    fileList_->selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect);
}

const std::string& FileManagerPanel::Directory() const {
    return fileModel_->Directory();
}

// Accepts a relative path and one that no longer exists.
void FileManagerPanel::SetDirectory(const std::string& directory) {
    std::string path = AbsolutePath(ctx_.ws.currentDirectory, directory);
    while (path != "/" && !IsDirectory(path)) {
        // DirectoryPart's trailing slash is cut off before the next try. If /music/a/b and
        // /music/a are gone, the steps are /music/a and then /music. The loop ends at "/" at the
        // latest, which is taken without a test.
        const std::string parent = DirectoryPart(path);
        path = parent.size() > 1 ? parent.substr(0, parent.size() - 1) : std::string("/");
    }
    ShowDirectory(path, {});
}

// Takes a path that is already absolute and known to be a folder; callers with doubtful input go
// through SetDirectory. The focus name may be empty, and then no row is given the focus here.
void FileManagerPanel::ShowDirectory(const std::string& directory, const std::string& focusName) {
    ctx_.ws.currentDirectory = directory;
    directoryModel_->SetDirectory(directory);
    // The tree highlights the folder being shown, which makes it the default for the directory
    // menu's commands.
    directoryList_->setCurrentIndex(directoryModel_->index(directoryModel_->CurrentRow()));
    fileModel_->SetDirectory(directory);
    if (!focusName.empty()) {
        const int row = fileModel_->RowOf(focusName);
        // The row is looked up by name, as its number can change between two readings. NoUpdate
        // moves the focus without selecting the entry, so a command does not act on it by
        // accident.
        if (row >= 0)
            fileList_->selectionModel()->setCurrentIndex(fileModel_->index(row),
                                                         QItemSelectionModel::NoUpdate);
    }
    if (!drives_.empty()) driveBox_->setCurrentIndex(static_cast<int>(DriveOf(drives_, directory)));
    // The box shows the end of a long path: the folder one is in.
    pathBox_->setText(ShownText(directory));
}

// Reads the current folder again. The focused entry is found again by its name; the selection
// itself is not restored.
void FileManagerPanel::Reread() {
    // While a command runs the list must keep its rows, so the wish is noted and RunCommand
    // carries it out at the end.
    if (commandDepth_ > 0) {
        rereadPending_ = true;
        return;
    }
    const FileListSelection before = Selection();
    const std::string focusName =
        before.HasFocus() ? before.entries[static_cast<std::size_t>(before.focused)].name
                          : std::string();
    // This has to be a copy: Directory returns a reference to the model's own string, which
    // ShowDirectory replaces while it is still reading its argument.
    std::string path = Directory().empty() ? ctx_.ws.currentDirectory : Directory();
    // If the folder itself has disappeared, SetDirectory moves to the nearest parent left, where
    // the old focus name would have no meaning.
    if (!IsDirectory(path)) {
        SetDirectory(path);
        return;
    }
    ShowDirectory(path, focusName);
}

// Also runs just before the drive list drops down. Rebuilding the box loses its current entry, so
// the entry is chosen again from the folder shown.
void FileManagerPanel::ReadDrives() {
    drives_ = DrivesOfCatalogue(ctx_.ws);
    driveBox_->clear();
    for (const MountedDrive& drive : drives_) driveBox_->addItem(DriveCaption(drive));
    // The captions are longer than the box is wide; the list shows them whole.
    driveBox_->view()->setMinimumWidth(driveBox_->view()->sizeHintForColumn(0));
    // During construction no folder is open yet; the first SetDirectory then picks the entry.
    if (!Directory().empty())
        driveBox_->setCurrentIndex(static_cast<int>(DriveOf(drives_, Directory())));
}

// Falls back to the folder being shown when no row is highlighted or the row has no path.
std::string FileManagerPanel::HighlightedDirectory() const {
    const QModelIndex index = directoryList_->currentIndex();
    const std::string path = index.isValid() ? directoryModel_->PathAt(index.row()) : std::string();
    return path.empty() ? Directory() : path;
}

// Gives "/" when nothing is chosen and for an offline volume, whose root is empty, so a caller
// gets a usable root in both cases.
std::string FileManagerPanel::SelectedDrive() const {
    const int index = driveBox_->currentIndex();
    if (index < 0 || index >= static_cast<int>(drives_.size())) return "/";
    const std::string& root = drives_[static_cast<std::size_t>(index)].root;
    return root.empty() ? std::string("/") : root;
}

void FileManagerPanel::ApplyLayout() {
    const int zoom = Zoom();
    const int top = Zoomed(kListTop, zoom);
    // The lists reach down to their own bottom line or to the grid's, whichever is lower on the
    // window, so they grow with a taller grid but do not shrink with a shorter one.
    const int bottom = std::max(Zoomed(kListBottom, zoom), grid_ ? grid_->geometry().bottom() : 0);
    // Both edges belong to the list, hence the 1: unzoomed and without a grid, 340 - 137 + 1 = 204
    // pixels.
    const int height = bottom - top + 1;
    const int treeWidth = Zoomed(narrowTree_ ? kNarrowTreeWidth : kWideTreeWidth, zoom);
    directoryList_->setGeometry(Zoomed(skin::kDirectoryList.x, zoom), top, treeWidth, height);
    if (narrowTree_)
        fileList_->setGeometry(Zoomed(kNarrowFilesX, zoom), top, Zoomed(kNarrowFilesWidth, zoom),
                               height);
    else
        fileList_->setGeometry(Zoomed(kWideFilesX, zoom), top, Zoomed(kWideFilesWidth, zoom),
                               height);
}

void FileManagerPanel::ToggleTreeWidth() {
    narrowTree_ = !narrowTree_;
    ApplyLayout();
}

// Runs a command that may start another one. The depth counter tells the outermost call from inner
// ones: an inner call ends at depth 1 and leaves the reread pending, the outer one reaches 0 and
// does it once for both.
void FileManagerPanel::RunCommand(const std::function<void()>& body, bool reread) {
    ++commandDepth_;
    try {
        body();
    } catch (const CommandError& error) {
        ctx_.ui.ShowMessage(error.what(), MessageKind::Error);
    }
    --commandDepth_;
    if (reread) rereadPending_ = true;
    if (commandDepth_ == 0 && rereadPending_) {
        // The flag is cleared before the reread, so a request made during it is not wiped out
        // afterwards.
        rereadPending_ = false;
        Reread();
    }
}

void FileManagerPanel::ShowSize(std::int64_t size) {
    infoLabel_->setText(QStringLiteral("SIZE: ") + QString::number(size));
}

void FileManagerPanel::ShowFocusedFile() {
    // The guard makes a click do nothing while another command holds the workspace.
    CommandGuard guard(ctx_.ws);
    if (!guard.Acquired()) return;
    const FileListSelection list = Selection();
    if (ctx_.ws.settings.fileListShowsSize)
        ShowSize(InfoFileSize(list.FocusedPath()));
    else
        infoLabel_->clear();
    // The tag is read just when the setting asks for it and the editor is on show; the callback
    // that tells this may not be set.
    if (!ctx_.ws.settings.editorReadsId3OnClick || !id3EditorShowing_ || !id3EditorShowing_())
        return;
    const std::string path = list.FocusedPath();
    // The fields are emptied first, so that with nothing selected the editor opens blank instead
    // of showing the tag of the file before.
    ctx_.ws.tagFields = TagFields{};
    if (list.SelectedCount() > 0)
        ctx_.ui.ShowStatus(
            ReadEditedTag(path, ctx_.ws.settings.addPrefersId3v2, ctx_.ws.tagFields));
    ctx_.ui.ShowId3Editor(path);
}

// A focused folder is opened whatever the double click setting says; the setting decides between
// playing and adding for files.
void FileManagerPanel::PlayOrAddSelectedFiles() {
    if (OpenFocusedFolder()) return;
    if (ctx_.ws.settings.fileListDoubleClickPlays) {
        emit playRequested(Selection());
        return;
    }
    AddSelectedFiles();
}

void FileManagerPanel::AddSelectedFiles() {
    RunCommand([this] {
        // Collects the names of the selected entries in list order; the directory comes from the
        // same snapshot, so names and folder belong together.
        const FileListSelection list = Selection();
        std::vector<std::string> names;
        for (const FileListEntry& entry : list.entries)
            if (entry.selected) names.push_back(entry.name);
        AddSelectedListFiles(ctx_.ws, ctx_.ui, decoder_, list.directory, names);
    });
}

void FileManagerPanel::PlayFocusedFile() {
    if (OpenFocusedFolder()) return;
    const FileListSelection list = Selection();
    // A focused path of three characters or fewer sends no request.
    if (list.FocusedPath().size() > 3) emit playRequested(list);
}

// Switches the setting that ShowFocusedFile reads, so the choice made here also holds for the
// files clicked later.
void FileManagerPanel::ToggleFileInfo() {
    Settings& settings = ctx_.ws.settings;
    if (settings.fileListShowsSize) {
        settings.fileListShowsSize = false;
        infoLabel_->clear();
        return;
    }
    const std::int64_t size = InfoFileSize(Selection().FocusedPath());
    // A negative size is shown as 0.
    ShowSize(size < 0 ? 0 : size);
    settings.fileListShowsSize = true;
}

void FileManagerPanel::ShowFileMenu(QPoint globalPos) {
    // popup returns at once; the chosen command runs later from the event loop, when its action is
    // triggered.
    fileMenu_->popup(globalPos);
}

void FileManagerPanel::ShowDirectoryMenu(QPoint globalPos) {
    directoryMenu_->popup(globalPos);
}

bool FileManagerPanel::eventFilter(QObject* watched, QEvent* event) {
    // The grid already has its new geometry when this event arrives, so the lists can be laid out
    // from it. The event is then passed on and the grid handles it as usual.
    if (watched == grid_ && event->type() == QEvent::Resize) ApplyLayout();
    if (watched == infoLabel_ && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The release must lie inside the label, so pressing it and letting go elsewhere changes
        // nothing. A click that counts is consumed here.
        if (mouse->button() == Qt::LeftButton &&
            infoLabel_->rect().contains(mouse->position().toPoint())) {
            ToggleFileInfo();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace trackfold
