/*
 * Builds the main window from skinned images, the song grid, a search box, the file manager panel
 * and the statistics, and turns presses, keys and menu choices into commands on the shared
 * workspace. Commands answer through ui_, which calls back into the surfaces set in the
 * constructor, so a change made by a command redraws the buttons and menu checks here. RunCommand
 * is the gate that refuses a command while a long one runs and shows its CommandError. Playing,
 * the about box and quitting leave as signals. AttachPlayer and SetSecondaryWindows supply the
 * player and the two tool windows after construction.
 */
#include "mainwindow/mainwindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QEvent>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPalette>

#include "base/commanderror.h"
#include "collect/droppedpaths.h"
#include "collect/importcommand.h"
#include "collect/refresh.h"
#include "collect/rowtags.h"
#include "database/filecommands.h"
#include "database/recordnavigation.h"
#include "database/remembertoggles.h"
#include "database/sorting.h"
#include "database/statistics.h"
#include "grid/emptycataloguehint.h"
#include "grid/griddroptarget.h"
#include "grid/songgrid.h"
#include "mainwindow/fieldboxes.h"
#include "mainwindow/mainmenus.h"
#include "mainwindow/searchfilter.h"
#include "mainwindow/undoactions.h"
#include "mainwindow/windowmover.h"
#include "panel/filemanagerpanel.h"
#include "panel/panelitems.h"
#include "player/playercontrols.h"
#include "playlists/exportcommand.h"
#include "skin/skingeometry.h"
#include "skin/skinnedimage.h"
#include "skin/statusdisplay.h"
#include "skin/widgetlook.h"
#include "skin/zoom.h"

namespace trackfold {

namespace {

using skin::SkinPart;

// Sizes and positions here are unzoomed; each use passes them through a Zoomed helper with the
// skin's zoom.
constexpr int kWindowWidth = 645;
constexpr int kWindowHeight = 352;
// 5251104 and 8947848 as Windows colour values (0x00BBGGRR).
constexpr QRgb kWindowColour = qRgb(0x20, 0x20, 0x50);
constexpr int kStatisticsInterval = 1000;
// The grid's width while the file manager beside it shows.
constexpr int kRevealedGridWidth = 110;
// Where the main menu opens under the menu button, in window coordinates.
constexpr QPoint kMainMenuAt(6, 24);

// In StatisticLabel order, each with its row of the statistics column.
constexpr std::array<const char*, 4> kStatisticNames{"Totalrows", "SelectedCount", "Totaltime",
                                                     "SelectedTime"};
// Indexed by label, giving the row: label 1, "SelectedCount", takes row 2, while label 2,
// "Totaltime", takes row 1.
constexpr std::array<int, 4> kStatisticRows{0, 2, 1, 3};
constexpr std::array<const char*, 4> kStatisticStartTexts{"0", "0", "00:00:00", "00:00:00"};
constexpr std::array<const char*, 4> kStatisticHints{
    "Number of items", "Items selected count (Click to update)", "Total time (Click to update)",
    "Selected time (Click to update)"};
// In sort key order.
constexpr std::array<SkinPart, 6> kSortButtons{
    SkinPart::SortByArtistButton, SkinPart::SortBySongnameButton, SkinPart::SortByAlbumButton,
    SkinPart::SortByDriveButton,  SkinPart::SortByYearButton,     SkinPart::SortByStyleButton};
// Runs parallel to kSortButtons: one sort key indexes both arrays, so a change of order in one
// must be made in the other.
constexpr std::array<SkinPart, 6> kSortLetters{
    SkinPart::SortByArtistLetter, SkinPart::SortBySongnameLetter, SkinPart::SortByAlbumLetter,
    SkinPart::SortByDriveLetter,  SkinPart::SortByYearLetter,     SkinPart::SortByStyleLetter};
// In column order.
constexpr std::array<SkinPart, kFieldCount> kRememberToggles{
    SkinPart::RememberArtistToggle, SkinPart::RememberSongnameToggle, SkinPart::RememberAlbumToggle,
    SkinPart::RememberDriveToggle,  SkinPart::RememberYearToggle,     SkinPart::RememberStyleToggle,
    SkinPart::RememberCommentToggle};

// The window's own font, which its plain labels use.
QFont WindowFont(int zoom) {
    QFont font(QStringLiteral("MS Sans Serif"));
    SetZoomedPixelSize(font, 11, zoom);
    return font;
}

}  // namespace

// The steps follow what each part needs. The grid exists before the field boxes and the search
// filter that take it, the statistics labels before the surfaces that list them, and the panel
// before the mover, which makes its info line a drag handle. Callbacks that use mover_ or menus_
// are bound before those exist, which works because they read the members only when called.
MainWindow::MainWindow(Workspace& ws, Decoder& decoder, const WindowLayout& layout,
                       DialogRunner runDialog, QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint),
      ws_(ws),
      decoder_(decoder),
      ui_(std::move(runDialog)) {
    setObjectName(QStringLiteral("TForm1"));
    setWindowTitle(QStringLiteral("Brumlo Trackfold"));
    // The zoom is settled before any child is made, since every size, font and position below is
    // computed from it.
    skin_.SetZoom(ChooseZoom(ws_.settings.windowZoom, MetricsOf(screen())));
    const int zoom = skin_.Zoom();
    setFixedSize(Zoomed(kWindowWidth, zoom), Zoomed(kWindowHeight, zoom));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(kWindowColour));
    palette.setColor(QPalette::WindowText, Qt::white);
    setPalette(palette);
    setFont(WindowFont(zoom));
    setAutoFillBackground(true);

    // Qt stacks a later child above an earlier sibling, so the background is made first and the
    // other parts lie on top of it.
    background_ = CreateBackgroundImage(this, zoom);
    title_ = CreateTitleImage(this, zoom);
    parts_ = CreatePartImages(this, skin_);
    status_ = std::make_unique<StatusDisplay>(this, zoom);

    // std::copy checks no bounds. CurrentLayout copies the other way, so both arrays must keep the
    // same length.
    ColumnWidths widths{};
    std::copy(layout.columnWidths.begin(), layout.columnWidths.end(), widths.begin());
    grid_ = new SongGrid(ws_, ui_, widths, this);
    grid_->SetZoom(zoom);
    grid_->setGeometry(ZoomedRect(skin::kGrid, zoom));
    fieldBoxes_ = new FieldBoxes(Context(), *grid_);
    CreateSearchBox();
    searchFilter_ = new SearchFilter(ws_, ui_, *searchBox_, *grid_, *this);
    CreateStatistics();

    // These surfaces are how commands that know only ui_ reach the widgets of this window.
    QtSurfaces surfaces;
    surfaces.window = this;
    surfaces.status = status_.get();
    surfaces.grid = grid_;
    surfaces.searchBox = searchBox_;
    surfaces.showFieldTexts = [this](const std::vector<std::string>& texts) {
        fieldBoxes_->Fill(texts);
    };
    // Takes the label pointers as they are now, so CreateStatistics must already have run.
    surfaces.statistics = statistics_;
    surfaces.sortIndicatorsChanged = [this] { DrawSortIndicators(); };
    surfaces.genreButtonShown = [this](bool shown) { fieldBoxes_->SetGenreButtonShown(shown); };
    // The skin toggle and the menu's check mark show the same setting, so both follow one report.
    // menus_ is dereferenced unchecked: no toggle may be reported before CreateMenus has run.
    surfaces.rememberToggleChanged = [this](int column, bool on) {
        DrawRememberToggle(column, on);
        menus_->SetRememberChecked(column, on);
    };
    ui_.SetSurfaces(std::move(surfaces));
    BindButtons();
    panel_ = new FileManagerPanel(Context(), decoder_);
    // The panel lies under the grid, which covers it at full width; FlipFileManager shows it by
    // narrowing the grid.
    panel_->StackBeneath(*grid_);
    connect(panel_, &FileManagerPanel::playRequested, this, &MainWindow::playFilesRequested);
    connect(panel_, &FileManagerPanel::sendToPlayerRequested, this,
            &MainWindow::sendFilesRequested);
    CreateMover();
    CreateMenus();
    CreateWindowKeys();
    // The grid's requests leave by the same signals as the menu's play items, so AttachPlayer has
    // to connect each only once.
    connect(grid_, &SongGrid::playRequested, this, &MainWindow::playRowsRequested);
    connect(grid_, &SongGrid::sendToPlayerRequested, this, &MainWindow::sendRowsRequested);
    connect(grid_, &SongGrid::saveTagsRequested, this,
            [this] { SaveTagsOfSelectedRows(ws_, ui_); });
    CreateFirstStartHelp();
    move(layout.windowLeft, layout.windowTop);
}

// Defined here, where StatusDisplay and MainMenus are complete types, because a unique_ptr needs
// the complete type to delete its object.
MainWindow::~MainWindow() = default;

// The context refers to members of this window, including parts_ by address, so whoever keeps one
// must not outlive the window.
WindowContext MainWindow::Context() {
    return WindowContext{ws_, ui_, skin_, this, &parts_};
}

// The progress image and the volume redraw are filled in only once a player is attached; surfaces
// taken before AttachPlayer lack both.
SkinSurfaces MainWindow::Surfaces() const {
    SkinSurfaces surfaces;
    surfaces.background = background_;
    surfaces.parts = parts_;
    surfaces.recolour = [this] { ColourScrollBars(); };
    if (player_) {
        surfaces.progress = player_->ProgressImage();
        surfaces.redrawVolume = [player = player_] { player->ApplyStoredVolume(); };
    }
    return surfaces;
}

// Call this once. Qt keeps duplicate connections, so a second call with the same controls would
// run each play or send request twice. The controls are kept by plain pointer and must live as
// long as Surfaces and its callbacks are used.
void MainWindow::AttachPlayer(PlayerControls& controls) {
    player_ = &controls;
    connect(this, &MainWindow::playRowsRequested, player_, &PlayerControls::PlaySelectedRows);
    connect(this, &MainWindow::sendRowsRequested, player_, &PlayerControls::SendToPlayer);
    connect(
        this, &MainWindow::playFilesRequested, player_,
        [player = player_](const FileListSelection& files) { player->PlayFromFileList(files); });
    connect(
        this, &MainWindow::sendFilesRequested, player_,
        [player = player_](const FileListSelection& files) { player->AddToPlayerPlaylist(files); });
}

// The counterpart of the constructor's layout argument: position and column widths go out in the
// form in which they came in.
WindowLayout MainWindow::CurrentLayout() const {
    WindowLayout layout;
    layout.windowLeft = x();
    layout.windowTop = y();
    const ColumnWidths widths = grid_->CurrentColumnWidths();
    std::copy(widths.begin(), widths.end(), layout.columnWidths.begin());
    return layout;
}

void MainWindow::CreateSearchBox() {
    searchBox_ = new QLineEdit(this);
    searchBox_->setObjectName(QStringLiteral("Edit2"));
    searchBox_->setGeometry(ZoomedRect(skin::kSearchEdit, skin_.Zoom()));
    // Every key down and up searches, not only the ones that change the text: a key down sees
    // the text before the key, its release the text after it.
    searchBox_->installEventFilter(this);
}

// Returning true swallows the key; false lets the box handle it as usual. The cases are tested in
// order: Enter, then filtering, then the jump search, so a key that belongs to an earlier case
// never starts a search.
bool MainWindow::SearchBoxKey(QEvent* event) {
    // The cast holds because eventFilter passes only key presses and releases here.
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        if (event->type() != QEvent::KeyPress) return false;
        // Enter leaves the text alone and hands the keyboard to the grid. Its release, should one
        // arrive here, is passed on without a search.
        grid_->setFocus();
        return true;
    }
    // While the grid filters, the text picks rows instead of jumping to one.
    if (searchFilter_->Filtering()) {
        if (key->key() != Qt::Key_Escape) return false;
        // Only the press clears, but while filtering lasts both halves of Esc are swallowed, so
        // the box sees neither.
        if (event->type() == QEvent::KeyPress) searchFilter_->Clear();
        return true;
    }
    // The release of the Esc that emptied the box and ended filtering would jump to the first
    // row; an Esc on an empty box has jumped there on its press already.
    if (key->key() == Qt::Key_Escape && event->type() == QEvent::KeyRelease &&
        searchBox_->text().isEmpty())
        return true;
    // The search runs before the box has handled the key, and the false below then lets the box
    // edit its text.
    SearchTextChanged(ws_, ui_, searchBox_->text().toStdString());
    return false;
}

// Sets up two ways into the catalogue, the hint's folder request and a drop on the grid. Both end
// in AddDroppedPaths; a chosen folder counts as a drop of one path.
void MainWindow::CreateFirstStartHelp() {
    emptyHint_ = new EmptyCatalogueHint(*grid_, ws_, skin_.Zoom());
    connect(emptyHint_, &EmptyCatalogueHint::addFolderRequested, this, [this] {
        // RunCommand would refuse as well, but only after the user had picked a folder in the
        // dialog.
        if (ws_.commandRunning) return;
        const std::optional<std::string> folder =
            ui_.ChooseDirectory("Add folder", ws_.currentDirectory);
        // Without a chosen folder nothing runs. Capturing the local by reference is fine because
        // RunCommand calls the command before it returns.
        if (folder) RunCommand([this, &folder] { AddDroppedPaths(ws_, ui_, decoder_, {*folder}); });
    });
    new GridDropTarget(*grid_, [this](const std::vector<std::string>& paths) {
        RunCommand([this, &paths] { AddDroppedPaths(ws_, ui_, decoder_, paths); });
    });
}

void MainWindow::CreateStatistics() {
    for (std::size_t i = 0; i < statistics_.size(); ++i) {
        auto* label = new QLabel(this);
        label->setObjectName(QString::fromLatin1(kStatisticNames[i]));
        // The row comes from kStatisticRows, not from i, as the label order differs from the order
        // on screen.
        label->setGeometry(ZoomedRect(skin::kStatisticsX, skin::kStatisticsY.at(kStatisticRows[i]),
                                      skin::kStatisticsWidth, skin::kStatisticsHeight,
                                      skin_.Zoom()));
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setFont(WindowFont(skin_.Zoom()));
        label->setText(QString::fromLatin1(kStatisticStartTexts[i]));
        label->setToolTip(QString::fromLatin1(kStatisticHints[i]));
        SetTextColours(*label, Qt::white, QColor(kWindowColour));
        // Lets eventFilter take the clicks, since a plain QLabel has no clicked signal.
        label->installEventFilter(this);
        statistics_[i] = label;
    }
    // The interval is in milliseconds, so StatisticsTick runs about once a second while the event
    // loop is free.
    statisticsTimer_.setObjectName(QStringLiteral("Timer2"));
    statisticsTimer_.setInterval(kStatisticsInterval);
    connect(&statisticsTimer_, &QTimer::timeout, this, [this] { StatisticsTick(ws_, ui_); });
    statisticsTimer_.start();
}

void MainWindow::RunCommand(const std::function<void()>& command) {
    // A long command lets events through; a button pressed meanwhile must not start another.
    if (ws_.commandRunning) return;
    // Only CommandError becomes a message; any other exception passes on to the caller. RunCommand
    // reads commandRunning but does not set it, which is why one RunCommand can be nested in
    // another, as BindPressRun does.
    try {
        command();
    } catch (const CommandError& error) {
        ui_.ShowMessage(error.what(), MessageKind::Error);
    }
}

// For buttons that act on the press. The command runs between the down look and the up look, so
// the button stays down while it works.
void MainWindow::BindPress(SkinPart part, std::function<void()> command) {
    SkinnedImage* image = PartImage(part);
    connect(image, &SkinnedImage::pressed, this,
            [this, image, command = std::move(command)](Qt::MouseButton button,
                                                        Qt::KeyboardModifiers, QPoint) {
                DrawSkinPart(skin_, *image, image->partIndex(), 2);
                RunCommand(command);
                // A command that lets events through or opens a dialog can outlast the mouse
                // press, and the release may never reach the image. The button is then raised here
                // instead of by the released handler.
                if (ReleasedMeanwhile(button)) DrawSkinPart(skin_, *image, image->partIndex(), 1);
            });
    connect(image, &SkinnedImage::released, this, [this, image](Qt::MouseButton, bool) {
        DrawSkinPart(skin_, *image, image->partIndex(), 1);
    });
}

// For buttons that act on the release, and only when the mouse is still inside, so dragging off
// the button cancels. The command is called directly: one that needs the busy check or the error
// box must bring its own RunCommand, as the close button does.
void MainWindow::BindRelease(SkinPart part, std::function<void()> command) {
    SkinnedImage* image = PartImage(part);
    connect(image, &SkinnedImage::pressed, this,
            [this, image](Qt::MouseButton, Qt::KeyboardModifiers, QPoint) {
                DrawSkinPart(skin_, *image, image->partIndex(), 2);
            });
    connect(image, &SkinnedImage::released, this,
            [this, image, command = std::move(command)](Qt::MouseButton, bool inside) {
                // The up look comes first because the command may minimize the window or end the
                // program.
                DrawSkinPart(skin_, *image, image->partIndex(), 1);
                if (inside) command();
            });
}

void MainWindow::BindButtons() {
    BindPress(SkinPart::NewDatabaseButton, [this] { ClearNew(ws_, ui_); });
    // Saving may ask for a name; the release then goes to the dialog, so the buttons come back
    // up when the command ends.
    BindPressRun(SkinPart::SaveDatabaseButton, [this] { SaveCommand(ws_, ui_); });
    BindPressRun(SkinPart::SaveDatabaseAsButton, [this] { SaveAsCommand(ws_, ui_); });
    SkinnedImage* load = PartImage(SkinPart::LoadDatabaseButton);
    // Bound by hand because ShowLoadMenu draws both looks itself, around the time the menu is
    // open.
    connect(load, &SkinnedImage::pressed, this,
            [this, load](Qt::MouseButton, Qt::KeyboardModifiers, QPoint) {
                if (!ws_.commandRunning) ShowLoadMenu(*load);
            });

    const std::array<std::pair<SkinPart, RecordMove>, 4> moves{{
        {SkinPart::FirstRecordButton, RecordMove::kFirst},
        {SkinPart::PriorRecordButton, RecordMove::kPrior},
        {SkinPart::NextRecordButton, RecordMove::kNext},
        {SkinPart::LastRecordButton, RecordMove::kLast},
    }};
    for (const auto& [part, move] : moves)
        BindPress(part, [this, move] { MoveToRecord(ws_, ui_, move); });

    // These parts get no pressed look. Their state belongs to the workspace, and
    // DrawSortIndicators or DrawRememberToggle shows it when a command reports a change.
    auto onPress = [this](SkinPart part, std::function<void()> command) {
        connect(PartImage(part), &SkinnedImage::pressed, this,
                [this, command = std::move(command)](Qt::MouseButton, Qt::KeyboardModifiers,
                                                     QPoint) { RunCommand(command); });
    };
    // The keys run from 0 up to, but not including, kNoSortIndicator, the slot for "no sort".
    // Button and letter of one key run the same command. kNoSortIndicator must not exceed the
    // length of the two arrays.
    for (int key = 0; key < kNoSortIndicator; ++key) {
        onPress(kSortButtons[static_cast<std::size_t>(key)],
                [this, key] { ChooseSortKey(ws_, ui_, key); });
        onPress(kSortLetters[static_cast<std::size_t>(key)],
                [this, key] { ChooseSortKey(ws_, ui_, key); });
    }
    onPress(SkinPart::NoSortLetter, [this] { NoneIndicatorPressed(ws_, ui_); });
    for (int column = 0; column < kFieldCount; ++column)
        onPress(kRememberToggles[static_cast<std::size_t>(column)],
                [this, column] { FlipRememberToggle(ws_, ui_, column); });

    BindPressRun(SkinPart::ImportPlaylistButton,
                 [this] { ImportChosenPlaylist(ws_, ui_, decoder_); });
    BindPressRun(SkinPart::ExportButton, [this] { ExportToChosenFileFromButton(ws_, ui_); });
    BindPress(SkinPart::RefreshButton, [this] { RefreshAllRows(ws_, ui_); });
    BindToggles();

    BindRelease(SkinPart::MainMenuButton, [this] { PopUpMainMenu(mapToGlobal(MainMenuAt())); });
    BindRelease(SkinPart::MinimizeButton, [this] { showMinimized(); });
    // The RunCommand keeps the close button from quitting in the middle of a long command.
    BindRelease(SkinPart::CloseButton, [this] { RunCommand([this] { emit quitRequested(); }); });
}

// BindPress already wraps its command in RunCommand; the inner one here catches the error itself.
// Control therefore comes back after a failed command too, and DrawPart raises the button in
// either case.
void MainWindow::BindPressRun(SkinPart part, std::function<void()> command) {
    BindPress(part, [this, part, command = std::move(command)] {
        RunCommand(command);
        DrawPart(part, 1);
    });
}

// What a state means depends on the part: 2 is the pressed look of a push button, the lit look of
// a sort letter and the off look of a remember toggle.
void MainWindow::DrawPart(SkinPart part, int state) {
    SkinnedImage* image = PartImage(part);
    DrawSkinPart(skin_, *image, image->partIndex(), state);
}

void MainWindow::BindToggles() {
    connect(PartImage(SkinPart::FileManagerButton), &SkinnedImage::pressed, this,
            [this](Qt::MouseButton, Qt::KeyboardModifiers, QPoint) {
                DrawPart(SkinPart::FileManagerButton, 2);
                FlipFileManager();
            });
    // Under a larger grid the button keeps the look that says so.
    connect(PartImage(SkinPart::FileManagerButton), &SkinnedImage::released, this,
            [this](Qt::MouseButton, bool) {
                // Asked at each release, because the grid size can change between two clicks.
                DrawPart(SkinPart::FileManagerButton, mover_->FixedGridSize() ? 3 : 1);
            });
    // A left press shows or hides the button's window; any other press raises it when shown.
    auto bindWindowButton = [this](SkinPart part, void (MainWindow::*toggle)(bool),
                                   QWidget* MainWindow::*shown) {
        // Takes a pointer to the member, not the window itself: SetSecondaryWindows fills
        // memoEditor_ and options_ after this binding, so they have to be read at the press.
        connect(PartImage(part), &SkinnedImage::pressed, this,
                [this, toggle, shown](Qt::MouseButton button, Qt::KeyboardModifiers, QPoint) {
                    QWidget* window = this->*shown;
                    if (button == Qt::LeftButton)
                        (this->*toggle)(true);
                    else if (window && window->isVisible())
                        window->raise();
                });
    };
    bindWindowButton(SkinPart::MemoEditorButton, &MainWindow::ToggleMemoEditor,
                     &MainWindow::memoEditor_);
    bindWindowButton(SkinPart::OptionsButton, &MainWindow::ToggleOptions, &MainWindow::options_);
}

// The menu items share the code behind the buttons but pass false for tellStatus, so a choice in
// the menu writes no status line, while the button's press does.
void MainWindow::CreateMenus() {
    MainMenuActions actions;
    actions.play = [this] { emit playRowsRequested(); };
    actions.sendToPlayer = [this] { emit sendRowsRequested(); };
    actions.memoEditor = [this](bool show) { SetMemoEditorShown(show, false); };
    actions.options = [this] { ToggleOptions(false); };
    actions.about = [this] { emit aboutRequested(); };
    actions.stayOnTop = [this](bool onTop) { mover_->SetStayOnTop(onTop); };
    // The preset is applied first and then kept in the settings as its integer value.
    actions.gridSizing = [this](GridPreset preset) {
        mover_->ApplyGridPreset(preset);
        ws_.settings.gridSizePreset = static_cast<int>(preset);
    };
    actions.gridSizeFits = [this](GridPreset preset) { return mover_->PresetFits(preset); };
    actions.quit = [this] { emit quitRequested(); };
    // Made without a QObject parent, so the unique_ptr is its only owner.
    menus_ = std::make_unique<MainMenus>(Context(), std::move(actions), decoder_);
    menus_->AttachGrid(grid_);
    // Adds to the grid menu, so the menus have to exist by now.
    new UndoActions(Context(), menus_->GridMenu(), this);
    connect(grid_, &SongGrid::fieldMenuRequested, menus_.get(), &MainMenus::PopUpField);
}

void MainWindow::CreateWindowKeys() {
    auto* menuKeys = new QAction(this);
    menuKeys->setObjectName(QStringLiteral("MainMenuKeys"));
    menuKeys->setShortcuts({QKeySequence(Qt::Key_F10), QKeySequence(Qt::Key_Menu)});
    menuKeys->setShortcutContext(Qt::WindowShortcut);
    // A QAction's shortcut works only once the action belongs to a widget; without this the keys
    // would do nothing.
    addAction(menuKeys);
    connect(menuKeys, &QAction::triggered, this,
            [this] { PopUpMainMenu(mapToGlobal(MainMenuAt())); });

    auto* closeKey = new QAction(this);
    closeKey->setObjectName(QStringLiteral("CloseKey"));
    closeKey->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    closeKey->setShortcutContext(Qt::WindowShortcut);
    addAction(closeKey);
    // Goes through close() and so through closeEvent, which asks the quit command first.
    connect(closeKey, &QAction::triggered, this, [this] { close(); });
}

void MainWindow::CreateMover() {
    mover_ = new WindowMover(Context(), grid_, this);
    mover_->AddDragHandle(background_);
    mover_->AddDragHandle(title_);
    // Status lines are numbered from 1, hence the inclusive upper bound.
    for (int line = 1; line <= skin::kStatusLineCount; ++line)
        mover_->AddDragHandle(status_->Label(line));
    // The info line drags like the background and opens the main menu on a right press; its
    // left click still reaches the panel.
    mover_->AddDragHandle(panel_->InfoLabel());
    // Gives the mover a way to ask whether the field boxes' drop-down is open and a way to close
    // it, without knowing FieldBoxes.
    mover_->SetPickList([this] { return fieldBoxes_->DropDownShown(); },
                        [this] { fieldBoxes_->SetDropDownShown(false); });
    connect(mover_, &WindowMover::menuRequested, this, &MainWindow::PopUpMainMenu);
}

void MainWindow::PopUpMainMenu(QPoint global) {
    menus_->PopUpMain(global);
}

// The windows are kept as plain pointers and must outlive their use here. Either may be null: the
// buttons then change only their look and the status line. An empty toggleOptions makes
// ToggleOptions show or hide the options window itself.
void MainWindow::SetSecondaryWindows(QWidget* memoEditor, QWidget* options,
                                     std::function<void()> toggleOptions) {
    memoEditor_ = memoEditor;
    options_ = options;
    toggleOptions_ = std::move(toggleOptions);
}

void MainWindow::ToggleMemoEditor(bool tellStatus) {
    SetMemoEditorShown(!memoEditorChecked_, tellStatus);
}

// The one place that shows or hides the editor, so the flag, the button, the window and the menu
// check stay in step. The flag decides, not the window's visibility, and it changes even when no
// editor is set.
void MainWindow::SetMemoEditorShown(bool shown, bool tellStatus) {
    memoEditorChecked_ = shown;
    DrawPart(SkinPart::MemoEditorButton, shown ? 2 : 1);
    if (memoEditor_) {
        memoEditor_->setVisible(shown);
        if (shown) memoEditor_->raise();
    }
    menus_->SetMemoEditorChecked(shown);
    if (tellStatus) ui_.ShowStatus(shown ? "Memo window shown" : "Memo window hidden");
}

// For an editor that was closed by other means: updates the flag, button and menu check without
// touching the window. With the flag left at true, the next button press would hide a window
// already gone, and showing it would take a second press.
void MainWindow::MemoEditorClosed() {
    memoEditorChecked_ = false;
    DrawPart(SkinPart::MemoEditorButton, 1);
    menus_->SetMemoEditorChecked(false);
}

void MainWindow::ToggleOptions(bool tellStatus) {
    // Unlike the memo editor, this asks the window itself; a missing window counts as hidden. The
    // value is taken before toggleOptions_ runs, so that callback has to flip the visibility for
    // the button and the status text to be right.
    const bool show = !(options_ && options_->isVisible());
    DrawPart(SkinPart::OptionsButton, show ? 2 : 1);
    if (toggleOptions_) {
        toggleOptions_();
    } else if (options_) {
        options_->setVisible(show);
        if (show) options_->raise();
    }
    if (tellStatus) ui_.ShowStatus(show ? "Options box shown" : "Options box hidden");
}

void MainWindow::ColourScrollBars() const {
    // The tint comes from the current background, so this has to run again after a skin change;
    // Surfaces hands it out as recolour.
    const QColor tint = SkinTint(skin_.Background());
    for (QAbstractScrollArea* area : {static_cast<QAbstractScrollArea*>(grid_),
                                      static_cast<QAbstractScrollArea*>(panel_->DirectoryList()),
                                      static_cast<QAbstractScrollArea*>(panel_->FileList())})
        SetSkinScrollBars(*area, skin_.Zoom(), tint);
}

QPoint MainWindow::MainMenuAt() const {
    return ZoomedPoint(kMainMenuAt, skin_.Zoom());
}

void MainWindow::FlipFileManager() {
    // The wide grid is as wide as the grid-size preset makes it, so the button works under
    // every preset, not only at the normal size.
    const int zoom = skin_.Zoom();
    const int wide = ZoomedPresetSize(mover_->Preset(), zoom).gridWidth;
    // Only a grid at exactly the preset's width is narrowed. At any other width, such as the
    // revealed one, it goes back to the full width, so two presses restore the grid.
    const bool revealing = grid_->width() == wide;
    grid_->resize(revealing ? Zoomed(kRevealedGridWidth, zoom) : wide, grid_->height());
    // Paints at once instead of waiting for the event loop, so the new width shows before the
    // status text is set.
    grid_->repaint();
    ui_.ShowStatus(revealing ? "File manager revealed" : "DB Grid maximized");
}

// Blocks in exec until the menu closes, which is why the menu can live on the stack and the button
// keeps its down look until the last line.
void MainWindow::ShowLoadMenu(SkinnedImage& button) {
    DrawSkinPart(skin_, button, button.partIndex(), 2);
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("LoadRecentMenu"));
    QAction* other = menu.addAction(QStringLiteral("..."));
    other->setObjectName(QStringLiteral("Other1"));
    connect(other, &QAction::triggered, this, [this] { LoadCommand(ws_, ui_); });
    const std::array<std::string, 5> captions = RecentMenuCaptions(ws_);
    for (int n = 1; n <= 5; ++n) {
        const std::string& caption = captions[static_cast<std::size_t>(n - 1)];
        // A "&" in a file name is part of the name, not a mnemonic.
        QString shown = ShownText(caption);
        // "R&B" becomes "R&&B", which the menu shows as "R&B"; unescaped it would read "RB" with
        // the B underlined.
        shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction* item = menu.addAction(shown);
        // Item 3 is named "N31". The last digit is added separately because arg() would read "%11"
        // as place marker 11.
        item->setObjectName(QStringLiteral("N%1").arg(n) + QLatin1Char('1'));
        // Empty slots are hidden, not left out, so n stays the slot number that LoadRecent
        // expects.
        item->setVisible(!caption.empty());
        connect(item, &QAction::triggered, this, [this, n] { LoadRecent(ws_, ui_, n); });
    }
    menu.exec(mapToGlobal(QPoint(button.x() + button.width(), button.y())));
    DrawSkinPart(skin_, button, button.partIndex(), 1);
}

void MainWindow::ShowWelcome() {
    status_->SetLine(4, "Welcome to");
    status_->SetLine(5, "Trackfold 2.0!");
}

void MainWindow::ShowTitle() {
    ShowTitleBar(skin_, *title_, isActiveWindow());
}

// Button and letter use opposite states: for a key that is on, the button is drawn in state 1 and
// its letter in state 2. With key 4 on and descending, the year button also gets the reversed
// mark; a key that is off has the mark removed.
void MainWindow::DrawSortIndicators() {
    const auto& on = ws_.sortIndicators.on;
    for (std::size_t key = 0; key < kSortButtons.size(); ++key) {
        DrawPart(kSortButtons[key], on[key] ? 1 : 2);
        DrawPart(kSortLetters[key], on[key] ? 2 : 1);
        PartImage(kSortButtons[key])->setReversedMark(on[key] && ws_.sortIndicators.descending);
    }
    DrawPart(SkinPart::NoSortLetter, on[kNoSortIndicator] ? 2 : 1);
}

void MainWindow::DrawRememberToggle(int column, bool on) {
    // A column outside the table would index past the array, so it is ignored.
    if (column < 0 || column >= kFieldCount) return;
    DrawPart(kRememberToggles[static_cast<std::size_t>(column)], on ? 1 : 2);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Every close goes through the quit command and its question. The close goes through when
    // the command lets the program end (a session's log-out waits for that answer), and is
    // refused when the program goes on.
    if (!closeAllowed_) RunCommand([this] { emit quitRequested(); });
    // Tested again because whoever handles quitRequested may have set it during the call above.
    if (closeAllowed_)
        QWidget::closeEvent(event);
    else
        event->ignore();
}

void MainWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // This event comes both when the window becomes active and when it stops being so. The title
    // is redrawn for both, but activated is emitted only for the first.
    if (event->type() != QEvent::ActivationChange) return;
    ShowTitle();
    if (isActiveWindow()) emit activated();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == searchBox_ &&
        (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease))
        return SearchBoxKey(event);
    // A click on a statistic is no press on the window: its press must not reach the window
    // (which would start a drag that no release ends).
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
        type == QEvent::MouseButtonRelease)
        for (QLabel* label : statistics_)
            if (watched == label) {
                // The refresh waits for the release, whichever mouse button it was. A double click
                // brings two releases and so refreshes twice.
                if (type == QEvent::MouseButtonRelease) RefreshStatistics(ws_, ui_);
                return true;
            }
    return QWidget::eventFilter(watched, event);
}

}  // namespace trackfold
