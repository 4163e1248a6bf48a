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
    setFixedSize(kFormWidth, kFormHeight);

    BuildFrameControls();
    ConnectHandlers();
    skinFolder_ = SkinsFolder(ws_.programDirectory);
    RefreshSkinList();
}

OptionsForm::~OptionsForm() = default;

QCheckBox* OptionsForm::Check(const char* name) const {
    auto* box = findChild<QCheckBox*>(QString::fromLatin1(name));
    Q_ASSERT(box != nullptr);
    return box;
}

QLineEdit* OptionsForm::Line(const char* name) const {
    auto* edit = findChild<QLineEdit*>(QString::fromLatin1(name), Qt::FindChildrenRecursively);
    Q_ASSERT(edit != nullptr);
    return edit;
}

void OptionsForm::ConnectHandlers() {
    connect(findChild<QPushButton*>(QStringLiteral("Exitandsavebutton")), &QPushButton::clicked,
            this, &OptionsForm::ExitandsavebuttonClick);
    connect(findChild<QPushButton*>(QStringLiteral("Button2")), &QPushButton::clicked, this,
            &OptionsForm::Button2Click);
    connect(browseButton_, &QPushButton::clicked, this, &OptionsForm::Button3Click);
    connect(findChild<QPushButton*>(QStringLiteral("Button1")), &QPushButton::clicked, this,
            &OptionsForm::Button1Click);
    // Only the user's clicks act: filling the controls from the settings changes no setting.
    connect(Check("CheckBox7"), &QCheckBox::clicked, this, &OptionsForm::CheckBox7Click);
    connect(Check("CheckBox9"), &QCheckBox::clicked, this, &OptionsForm::CheckBox9Click);
    connect(Check("CheckBox15"), &QCheckBox::clicked, this, &OptionsForm::CheckBox15Click);
    connect(Check("CheckBox25"), &QCheckBox::clicked, this, &OptionsForm::CheckBox25Click);
    connect(Check("CheckBox41"), &QCheckBox::clicked, this, &OptionsForm::CheckBox41Click);
    connect(priorityCombo_, &QComboBox::activated, this, &OptionsForm::ComboBox4Click);
    connect(playerGroup_, &QButtonGroup::idClicked, this, &OptionsForm::PlayerButtonClick);

    connect(skinList_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (fillingSkinList_ || row < 0) return;
        justPickedByChange_ = true;
        FileListBox1Click(row);
    });
    // A click on the skin already picked picks it again, as a click on any other does.
    connect(skinList_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const bool already = std::exchange(justPickedByChange_, false);
        if (!already) FileListBox1Click(skinList_->row(item));
    });
}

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
    Line("Edit4")->setEnabled(on);
}

void OptionsForm::FormActivate() {
    skinChangedInDialog_ = false;
    // The database commands keep the current file and the recent list in memory; the file's
    // older values must not replace them, or the next save would go to another database.
    const std::string dbFile = ws_.settings.databasePath;
    const auto recent = ws_.settings.recentDatabases;
    LoadSettings(settingsFile_, ws_.settings, ws_.programDirectory);
    ws_.settings.databasePath = dbFile;
    ws_.settings.recentDatabases = recent;
    SettingsToControls();
    ShowSkinInUse();
    if (actions_.mainWindowFrame) {
        const QRect main = actions_.mainWindowFrame();
        move(main.left() + 150, main.top() + main.height() - height() - 5);
    }
}

void OptionsForm::Toggle() {
    if (isVisible()) {
        hide();
        return;
    }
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
    if (!event->spontaneous()) FormActivate();
}

void OptionsForm::ExitandsavebuttonClick() {
    try {
        ControlsToSettings();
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
    if (skinChangedInDialog_ && !Check("CheckBox37")->isChecked() && actions_.loadSkin) {
        actions_.loadSkin(ws_.settings.startSkinPath);
    }
    hide();
}

void OptionsForm::Button2Click() {
    hide();
    if (actions_.optionsButtonNormal) actions_.optionsButtonNormal();
}

void OptionsForm::ShowSkinInUse() {
    const std::string inUse = actions_.skinInUse ? actions_.skinInUse() : std::string();
    int row = -1;
    std::error_code error;
    for (std::size_t i = 0; i < skinFiles_.size() && row < 0 && !inUse.empty(); ++i)
        if (std::filesystem::equivalent(inUse, skinFolder_ + skinFiles_[i], error))
            row = static_cast<int>(i);
    {
        const QScopedValueRollback filling(fillingSkinList_, true);
        skinList_->setCurrentRow(row);
    }
    if (!inUse.empty()) ShowPreview(inUse, false);
}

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
    preview_->resize(image.size());
    return true;
}

void OptionsForm::FileListBox1Click(int row) {
    if (row < 0 || static_cast<std::size_t>(row) >= skinFiles_.size()) return;
    const std::string path = skinFolder_ + skinFiles_[static_cast<std::size_t>(row)];
    skinChangedInDialog_ = true;
    if (Check("CheckBox37")->isChecked() && actions_.loadSkin && !actions_.loadSkin(path)) return;
    if (!ShowPreview(path)) return;
    ws_.settings.startSkinPath = path;
}

void OptionsForm::CheckBox7Click() {
    // The setting, not the box, decides: the box may have been clicked to the state the
    // setting already had.
    ws_.settings.fileListShowsSize = !ws_.settings.fileListShowsSize;
    if (actions_.fileInfoChanged) actions_.fileInfoChanged(ws_.settings.fileListShowsSize);
}

void OptionsForm::CheckBox9Click() {
    const bool free = !Check("CheckBox9")->isChecked();
    for (const char* name : {"Edit1", "Edit6", "Edit7", "Edit8", "Edit9"}) {
        Line(name)->setEnabled(free);
    }
    for (QComboBox* combo : partCombos_) combo->setEnabled(free);
}

void OptionsForm::CheckBox15Click() {
    QCheckBox* needsTag = Check("CheckBox4");
    const bool reading = Check("CheckBox15")->isChecked();
    if (!reading) needsTag->setChecked(false);
    needsTag->setEnabled(reading);
}

void OptionsForm::CheckBox25Click() {
    QCheckBox* needsMemo = Check("CheckBox5");
    const bool detecting = Check("CheckBox25")->isChecked();
    if (!detecting) needsMemo->setChecked(false);
    needsMemo->setEnabled(detecting);
}

void OptionsForm::CheckBox41Click() {
    ws_.settings.gridShowsRowColors = Check("CheckBox41")->isChecked();
    if (actions_.repaintGrid) {
        actions_.repaintGrid();
    } else {
        ui_.RepaintGrid();
    }
}

void OptionsForm::ComboBox4Click() {
    const QString text = priorityCombo_->currentText();
    for (int i = 0; i < static_cast<int>(std::size(kPriorityNames)); ++i) {
        if (text == QLatin1String(kPriorityNames[i])) {
            if (actions_.setPlayerPriority) actions_.setPlayerPriority(i);
            return;
        }
    }
}

void OptionsForm::PlayerButtonClick(int choice) {
    if (choice < 1 || choice > 4) return;
    ws_.settings.chosenPlayer = static_cast<std::uint8_t>(choice);
    EnablePlayerPath(choice == 4);
}

void OptionsForm::Button3Click() {
    FileDialogRequest request;
    request.filter = kPlayerFilter;
    request.initialDirectory = ws_.currentDirectory;
    if (const auto chosen = ui_.ChooseFileToOpen(request)) {
        Line("Edit4")->setText(QString::fromStdString(*chosen));
    }
}

void OptionsForm::Button1Click() {
    if (actions_.killPlayer) actions_.killPlayer();
}

void OptionsForm::AddDragArea(QWidget* area) {
    area->installEventFilter(this);
}

void OptionsForm::DragPress(const QPointF& globalPos) {
    dragAnchor_ = globalPos;
}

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
