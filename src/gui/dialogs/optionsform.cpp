/*
 * Drives the options dialog between being shown and being saved. Each fresh showing reloads the
 * settings file into the shared workspace settings, fills the controls from them, marks the skin
 * in use and places the window. Some clicks act at once on the settings or, through the callbacks
 * in actions_, on the rest of the program; other values wait in the controls until Save takes them
 * over and writes the file. Two flags keep the skin list's signals from picking a skin while the
 * list is being filled, or twice for one click. As the window has no frame, mouse events from the
 * form and from registered handles move it against one shared anchor.
 */
#include "dialogs/optionsform.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QShowEvent>
#include <QTabWidget>
#include <filesystem>
#include <utility>

#include "app/skinchoice.h"
#include "base/commanderror.h"
#include "settings/settingsfile.h"
#include "skin/widgetlook.h"

namespace trackfold {

namespace {

constexpr int kFormWidth = 431;
constexpr int kFormHeight = 286;

// The priority drop-down's items; an item's place is the decoder priority it stands for.
constexpr const char* kPriorityNames[] = {"Idle",         "Lowest", "Below normal", "Normal",
                                          "Above normal", "High",   "Realtime"};

// "Executables" on this system have no extension, so every file is offered first.
constexpr const char* kPlayerFilter = "All files|*|Executables|*.exe;*.com;*.bat";

}  // namespace

OptionsForm::OptionsForm(Workspace& ws, UserInterface& ui, IniFile& settingsFile,
                         OptionsActions actions, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      ws_(ws),
      ui_(ui),
      settingsFile_(settingsFile),
      actions_(std::move(actions)) {
    setObjectName(QStringLiteral("TOptionsForm"));
    setWindowTitle(QStringLiteral("Trackfold options"));
    // Where the classic dialog face is missing, a metric-compatible sans keeps the captions
    // inside their fixed places.
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("Arial")});
    font.setPixelSize(11);
    setFont(font);
    // The size has to be set before BuildFrameControls, which gives the notebook the form's
    // current width and height.
    setFixedSize(kFormWidth, kFormHeight);

    // The order is needed: ConnectHandlers uses the control pointers that BuildFrameControls
    // fills, and RefreshSkinList needs both the list widget and skinFolder_.
    BuildFrameControls();
    ConnectHandlers();
    skinFolder_ = SkinsFolder(ws_.programDirectory);
    RefreshSkinList();
}

OptionsForm::~OptionsForm() = default;

void OptionsForm::ConnectHandlers() {
    connect(saveButton_, &QPushButton::clicked, this, &OptionsForm::SaveAndClose);
    connect(cancelButton_, &QPushButton::clicked, this, &OptionsForm::CancelAndClose);
    connect(browseButton_, &QPushButton::clicked, this, &OptionsForm::BrowseForPlayer);
    connect(stopPlayerButton_, &QPushButton::clicked, this, &OptionsForm::StopPlayer);
    // Only the user's clicks act: filling the controls from the settings changes no setting.
    connect(viewFileInfo_, &QCheckBox::clicked, this, &OptionsForm::ToggleFileInfo);
    connect(standardFileNames_, &QCheckBox::clicked, this,
            &OptionsForm::UpdateFileNamePatternControls);
    connect(readTagsOnAdd_, &QCheckBox::clicked, this, &OptionsForm::UpdateRequireTag);
    connect(detectMemoOnAdd_, &QCheckBox::clicked, this, &OptionsForm::UpdateRequireMemo);
    connect(viewGridColors_, &QCheckBox::clicked, this, &OptionsForm::ApplyGridColors);
    connect(priorityCombo_, &QComboBox::activated, this, &OptionsForm::ApplyPlayerPriority);
    connect(playerGroup_, &QButtonGroup::idClicked, this, &OptionsForm::ChoosePlayer);

    // A mouse press that moves the current row fires this signal before the click is reported, so
    // the flag tells the click handler below that the skin was picked already. Row -1 means no
    // current row and picks nothing.
    connect(skinList_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (fillingSkinList_ || row < 0) return;
        justPickedByChange_ = true;
        PickSkin(row);
    });
    // A click on the skin already picked picks it again, as a click on any other does.
    connect(skinList_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const bool already = std::exchange(justPickedByChange_, false);
        if (!already) PickSkin(skinList_->row(item));
    });
}

// Keeps the list's rows and skinFiles_ in the same order, so that row 2 stands for skinFiles_[2].
// The rows show a display form of the name, so paths have to be built from skinFiles_ and not from
// the item text.
void OptionsForm::RefreshSkinList() {
    fillingSkinList_ = true;
    skinFiles_ = ListSkinFiles(skinFolder_);
    skinList_->clear();
    for (const std::string& name : skinFiles_) {
        skinList_->addItem(ShownText(name));
    }
    skinList_->setCurrentRow(-1);
    fillingSkinList_ = false;
}

std::string OptionsForm::StartupSkinPath(const RandomIndex& random) const {
    return ChooseStartupSkin(ws_.settings, skinFolder_, skinFiles_, random);
}

void OptionsForm::EnablePlayerPath(bool on) {
    browseButton_->setEnabled(on);
    playerPathEdit_->setEnabled(on);
}

void OptionsForm::ReloadAndPlace() {
    skinChangedInDialog_ = false;
    // The database commands keep the current file and the recent list in memory; the file's
    // older values must not replace them, or the next save would go to another database.
    const std::string dbFile = ws_.settings.databasePath;
    const auto recent = ws_.settings.recentDatabases;
    // Repeat and shuffle are also set over the bus while the program runs, and the sort's
    // direction and the grid size from the main window; opening the dialog must not take them
    // back (the table stays sorted as it is).
    const std::string loopStatus = ws_.settings.loopStatus;
    const bool shuffle = ws_.settings.shuffle;
    const bool sortDescending = ws_.settings.sortDescending;
    const std::int32_t gridSize = ws_.settings.gridSizePreset;
    // Loading overwrites the settings in memory, including values that a handler changed at once
    // and that were not saved. The six values kept above go back in before SettingsToControls, so
    // the controls show the live ones.
    LoadSettings(settingsFile_, ws_.settings, ws_.programDirectory);
    ws_.settings.databasePath = dbFile;
    ws_.settings.recentDatabases = recent;
    ws_.settings.loopStatus = loopStatus;
    ws_.settings.shuffle = shuffle;
    ws_.settings.sortDescending = sortDescending;
    ws_.settings.gridSizePreset = gridSize;
    SettingsToControls();
    ShowSkinInUse();
    if (actions_.mainWindowFrame) {
        const QRect main = actions_.mainWindowFrame();
        // With the main window at left 100, top 50 and 400 high, the dialog goes to x 250 and y 50
        // + 400 - 286 - 5 = 159. Its lower edge then stands 5 pixels above the main window's.
        move(main.left() + 150, main.top() + main.height() - height() - 5);
    }
}

void OptionsForm::Toggle() {
    if (isVisible()) {
        hide();
        return;
    }
    // Changing a window flag makes Qt hide the window, so this has to come before show().
    if (actions_.mainStaysOnTop) {
        setWindowFlag(Qt::WindowStaysOnTopHint, actions_.mainStaysOnTop());
    }
    show();
    raise();
    activateWindow();
}

void OptionsForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A minimised window coming back is no new showing of the dialog.
    if (!event->spontaneous()) ReloadAndPlace();
}

// A CommandError from taking the controls or from writing the file leaves the dialog open with its
// fields as typed, so that the user can correct them. The callbacks and the hiding come after a
// successful save.
void OptionsForm::SaveAndClose() {
    try {
        ControlsToSettings();
        // ApplyPlayerPriority hands a choice to the player without storing it in the settings, so
        // the player is asked for the value to save. The stored priority serves when no player
        // callback is set.
        const int priority = actions_.playerPriority
                                 ? actions_.playerPriority()
                                 : static_cast<int>(ws_.settings.decodingPriority);
        SaveSettings(settingsFile_, ws_.settings, static_cast<std::uint8_t>(priority));
    } catch (const CommandError& error) {
        ui_.ShowMessage(error.what(), MessageKind::Error);
        return;
    }
    ui_.FilePanelChanged();
    if (actions_.optionsButtonNormal) actions_.optionsButtonNormal();
    // PickSkin loads a skin itself while the "Init immediately" box is checked. Here the load is
    // made up for when a skin was picked and the box is unchecked.
    if (skinChangedInDialog_ && !loadSkinAtOnce_->isChecked() && actions_.loadSkin) {
        actions_.loadSkin(ws_.settings.startSkinPath);
    }
    hide();
}

void OptionsForm::CancelAndClose() {
    hide();
    if (actions_.optionsButtonNormal) actions_.optionsButtonNormal();
}

// Looks for the row whose file is the same file on disk as the skin in use, so differently spelled
// paths still match. The error argument makes a missing file count as no match instead of
// throwing, and without a match row -1 clears the selection.
void OptionsForm::ShowSkinInUse() {
    const std::string inUse = actions_.skinInUse ? actions_.skinInUse() : std::string();
    int row = -1;
    std::error_code error;
    for (std::size_t i = 0; i < skinFiles_.size() && row < 0 && !inUse.empty(); ++i)
        if (std::filesystem::equivalent(inUse, skinFolder_ + skinFiles_[i], error))
            row = static_cast<int>(i);
    {
        // Without the guard, setting the row would run PickSkin and mark the skin as changed by
        // the user. It ends with this block and puts the flag's former value back.
        const QScopedValueRollback filling(fillingSkinList_, true);
        skinList_->setCurrentRow(row);
    }
    if (!inUse.empty()) ShowPreview(inUse, false);
}

// A file that cannot be read returns false and leaves the previous picture standing.
bool OptionsForm::ShowPreview(const std::string& path, bool report) {
    QImageReader reader(QString::fromStdString(path));
    const QImage image = reader.read();
    if (image.isNull()) {
        if (report)
            ui_.ShowMessage(SkinUnreadableText(path, reader.errorString().toStdString()),
                            MessageKind::Error);
        return false;
    }
    preview_->setPixmap(QPixmap::fromImage(image));
    // The scroll area does not resize its widget, so the label must take the picture's size itself
    // for the scroll bars to fit.
    preview_->resize(image.size());
    return true;
}

// The start-up skin is stored last, after the optional load and the preview have both succeeded,
// so an unreadable file does not replace the former choice. The change mark is set before either
// is tried.
void OptionsForm::PickSkin(int row) {
    if (row < 0 || static_cast<std::size_t>(row) >= skinFiles_.size()) return;
    const std::string path = skinFolder_ + skinFiles_[static_cast<std::size_t>(row)];
    skinChangedInDialog_ = true;
    if (loadSkinAtOnce_->isChecked() && actions_.loadSkin && !actions_.loadSkin(path)) return;
    if (!ShowPreview(path)) return;
    ws_.settings.startSkinPath = path;
}

void OptionsForm::ToggleFileInfo() {
    // The setting, not the box, decides: the box may have been clicked to the state the
    // setting already had.
    ws_.settings.fileListShowsSize = !ws_.settings.fileListShowsSize;
    if (actions_.fileInfoChanged) actions_.fileInfoChanged(ws_.settings.fileListShowsSize);
}

// With the standard naming checked, the excluded characters and the seven pattern parts are
// disabled but keep their contents.
void OptionsForm::UpdateFileNamePatternControls() {
    const bool free = !standardFileNames_->isChecked();
    excludeCharsEdit_->setEnabled(free);
    for (QWidget* control : partControls_) control->setEnabled(free);
}

// A required tag makes sense only while tags are read, so switching reading off also clears the
// requirement. Switching it on again enables the box but does not restore its check mark.
void OptionsForm::UpdateRequireTag() {
    const bool reading = readTagsOnAdd_->isChecked();
    if (!reading) requireTag_->setChecked(false);
    requireTag_->setEnabled(reading);
}

void OptionsForm::UpdateRequireMemo() {
    const bool detecting = detectMemoOnAdd_->isChecked();
    if (!detecting) requireMemo_->setChecked(false);
    requireMemo_->setEnabled(detecting);
}

void OptionsForm::ApplyGridColors() {
    ws_.settings.gridShowsRowColors = viewGridColors_->isChecked();
    if (actions_.repaintGrid) {
        actions_.repaintGrid();
    } else {
        ui_.RepaintGrid();
    }
}

// Goes by the text because the drop-down can be typed into. "High" is found at place 5 and sets
// priority 5; a text that matches no name leaves the priority alone.
void OptionsForm::ApplyPlayerPriority() {
    const QString text = priorityCombo_->currentText();
    for (int i = 0; i < static_cast<int>(std::size(kPriorityNames)); ++i) {
        if (text == QLatin1String(kPriorityNames[i])) {
            if (actions_.setPlayerPriority) actions_.setPlayerPriority(i);
            return;
        }
    }
}

// The group's ids are the stored player numbers, and number 4, the user defined player, is the one
// that needs the path controls.
void OptionsForm::ChoosePlayer(int choice) {
    if (choice < 1 || choice > 4) return;
    ws_.settings.chosenPlayer = static_cast<std::uint8_t>(choice);
    EnablePlayerPath(choice == 4);
}

void OptionsForm::BrowseForPlayer() {
    FileDialogRequest request;
    request.filter = kPlayerFilter;
    request.initialDirectory = ws_.currentDirectory;
    // An empty answer means no file was chosen, and the path field then keeps its text.
    if (const auto chosen = ui_.ChooseFileToOpen(request)) {
        playerPathEdit_->setText(QString::fromStdString(*chosen));
    }
}

void OptionsForm::StopPlayer() {
    if (actions_.killPlayer) actions_.killPlayer();
}

void OptionsForm::AddDragArea(QWidget* area) {
    area->installEventFilter(this);
}

void OptionsForm::DragPress(const QPointF& globalPos) {
    dragAnchor_ = globalPos;
}

// Moves the window by the pointer's way since the anchor, while the left button alone is held.
// From anchor (100, 100) to pointer (107, 104) it moves 7 right and 4 down. The anchor advances by
// the rounded step, so a fraction of a pixel is carried over to the next event.
void OptionsForm::DragMove(const QPointF& globalPos, Qt::MouseButtons buttons) {
    if (buttons != Qt::LeftButton || globalPos == dragAnchor_) return;
    const QPoint delta = (globalPos - dragAnchor_).toPoint();
    move(pos() + delta);
    // Screen positions are used, so the anchor moves along with the dialog.
    dragAnchor_ += QPointF(delta);
}

void OptionsForm::mousePressEvent(QMouseEvent* event) {
    DragPress(event->globalPosition());
    QWidget::mousePressEvent(event);
}

void OptionsForm::mouseMoveEvent(QMouseEvent* event) {
    DragMove(event->globalPosition(), event->buttons());
    QWidget::mouseMoveEvent(event);
}

// Sees the mouse events of the registered handles first and passes them on unchanged. An event
// that a handle ignores can travel up to the form's own mouse handlers; by then the anchor has
// caught up with the pointer.
bool OptionsForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        DragPress(static_cast<QMouseEvent*>(event)->globalPosition());
    } else if (event->type() == QEvent::MouseMove) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        DragMove(mouse->globalPosition(), mouse->buttons());
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace trackfold
