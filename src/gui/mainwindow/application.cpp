#include "mainwindow/application.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <iterator>

#include "app/openfiles.h"
#include "app/shutdown.h"
#include "app/skinchoice.h"
#include "base/commanderror.h"
#include "base/paths.h"
#include "collect/addfile.h"
#include "collect/directorylisting.h"
#include "database/databasefile.h"
#include "database/filecommands.h"
#include "database/sorting.h"
#include "dialogs/aboutform.h"
#include "dialogs/driveaskform.h"
#include "dialogs/id3editor.h"
#include "dialogs/memoeditor.h"
#include "dialogs/optionsform.h"
#include "dialogs/splashwindow.h"
#include "dialogs/valueprompt.h"
#include "mainwindow/fieldboxes.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/singleprogram.h"
#include "mainwindow/trayicon.h"
#include "mainwindow/windowmover.h"
#include "panel/filemanagerpanel.h"
#include "player/idlehandler.h"
#include "player/mprisservice.h"
#include "player/playercontrols.h"
#include "settings/settingsfile.h"
#include "skin/skinloader.h"
#include "skin/skinnedimage.h"
#include "skin/widgetlook.h"

namespace trackfold {

namespace {

// Runs `action` once no command, question or menu of the window is open: an order from the
// session bus must not end the program under a dialog that is still running.
void WhenWindowIsFree(QObject* context, const Workspace& ws, std::function<void()> action,
                      int delayMs = 0) {
    QTimer::singleShot(delayMs, context, [context, &ws, action = std::move(action)] {
        constexpr int kRetryMs = 200;
        if (ws.commandRunning || QApplication::activeModalWidget() ||
            QApplication::activePopupWidget())
            WhenWindowIsFree(context, ws, action, kRetryMs);
        else
            action();
    });
}

}  // namespace

// settingsFile_ is opened from options_.programDirectory, so options_ must be declared, and thus
// initialised, before it.
Application::Application(StartupOptions options)
    : options_(std::move(options)), settingsFile_(OpenSettingsFile(options_.programDirectory)) {
    ws_.programDirectory = options_.programDirectory;
    ws_.currentDirectory = options_.currentDirectory;
}

Application::~Application() = default;

bool Application::Start() {
    LoadSettings(settingsFile_, ws_.settings, ws_.programDirectory);
    LoadWindowLayout(settingsFile_, layout_, ws_.settings);
    if (!ws_.settings.loadAndSaveDatabase) ws_.settings.databasePath.clear();
    ws_.rememberToggles.fill(false);
    ws_.SortColumn = 0;
    // The start database is read while the windows are built; the first activation takes it in.
    if (const std::string start = StartDatabase(); !start.empty())
        preload_ = std::make_unique<DatabasePreload>(AbsolutePath(ws_.currentDirectory, start),
                                                     CurrentSortOrder(ws_));

    window_ = std::make_unique<MainWindow>(ws_, decoder_, layout_, options_.runDialog);
    QtUserInterface& ui = window_->Ui();
    tray_ = new TrayIcon(
        *window_, QString::fromStdString(ArtworkPath(ws_.programDirectory, "trackfold-32.png")),
        [this](QPoint cursor) { window_->PopUpMainMenu(cursor); });
    connect(window_.get(), &MainWindow::activated, this, &Application::FirstActivation);
    connect(window_.get(), &MainWindow::quitRequested, this, &Application::Quit);

    // Without the decoder the program still catalogues; the welcome is what it skips.
    try {
        decoder_.Load();
        window_->ShowWelcome();
        window_->Fields().FillGenreDropDown();
    } catch (const CommandError& error) {
        ui.ShowMessage(error.what(), MessageKind::Error);
    }
    player_ =
        new PlayerControls(window_->Context(), Players{decoder_, link_, launch_}, window_.get());
    window_->AttachPlayer(*player_);
    MprisWindowActions desktop;
    desktop.raise = [this] {
        window_->showNormal();
        window_->raise();
        window_->activateWindow();
    };
    desktop.quit = [this] { WhenWindowIsFree(this, ws_, [this] { Quit(); }); };
    mpris_ = std::make_unique<MprisService>(ws_, window_->Ui(), *player_,
                                            Players{decoder_, link_, launch_}, std::move(desktop));
    decoder_.SetPlayerPriority(ws_.settings.decodingPriority);
    decoder_.SetWaveDeviceNum(ws_.settings.outputDevice);
    link_.SetPreferredPlayer([this] { return ws_.settings.externalPlayerBusName; });
    player_->SetTitleListener([this](const QString& title) { tray_->ShowPlaying(title); });

    splash_ = std::make_unique<SplashWindow>(
        QString::fromStdString(ArtworkPath(ws_.programDirectory, "splash.bmp")));
    CreateOptions();

    bool programEnds = false;
    const SkinLoadResult skin =
        LoadStartupSkin(ws_, ui, window_->CurrentSkin(), window_->Surfaces(),
                        optionsForm_->StartupSkinPath(), [this, &programEnds](int code) {
                            exitCode_ = code;
                            programEnds = true;
                        });
    if (skin == SkinLoadResult::ProgramEnds || programEnds) return false;
    window_->ShowTitle();
    // After the skin load, which draws every button in its start look.
    window_->Mover().RestoreGridPreset();
    SortBy(ws_, ui, 0, true, false);
    // Sorting the empty start table is no change of the user's, so quitting asks nothing and
    // there is nothing to undo.
    ws_.Modified = false;
    ws_.undo.Clear();

    CreateSecondaryWindows();
    window_->show();
    window_->activateWindow();
    idle_ = std::make_unique<IdleHandler>(
        [this] {
            AppIDle(ws_, window_->Ui(), link_, *player_, [this] {
                window_->Mover().PlacementIdle();
                mpris_->Update();
            });
        },
        this);
    // Showing the window starts its first activation; without a window manager, or with one
    // that does not hand out focus, no activation event may ever come, so the loop's first
    // pass does the work too (it runs once either way).
    QTimer::singleShot(0, this, &Application::FirstActivation);
    return true;
}

void Application::CreateOptions() {
    QtUserInterface& ui = window_->Ui();
    OptionsActions actions;
    actions.loadSkin = [this](const std::string& path) {
        return LoadSkin(ws_, window_->Ui(), window_->CurrentSkin(), window_->Surfaces(), path,
                        [this](int code) {
                            exitCode_ = code;
                            QCoreApplication::exit(code);
                        }) == SkinLoadResult::Loaded;
    };
    actions.skinInUse = [this] { return window_->CurrentSkin().Path(); };
    actions.repaintGrid = [this] { window_->Ui().RepaintGrid(); };
    actions.applyEditLimits = [this](bool restrict) {
        ApplyFieldEditLimits(window_->Fields().Edits(), restrict);
    };
    actions.setPlayerPriority = [this](int priority) { decoder_.SetPlayerPriority(priority); };
    actions.playerPriority = [this] { return decoder_.PlayerPriority(); };
    actions.setWaveDevice = [this](int device) { decoder_.SetWaveDeviceNum(device); };
    actions.optionsButtonNormal = [this] {
        SkinnedImage* button = window_->PartImage(skin::SkinPart::OptionsButton);
        DrawSkinPart(window_->CurrentSkin(), *button, button->partIndex(), 1);
    };
    actions.mainWindowFrame = [this] { return window_->frameGeometry(); };
    actions.fileInfoChanged = [this](bool on) {
        QLabel* info = window_->Panel().InfoLabel();
        if (!on) {
            info->clear();
            return;
        }
        const std::int64_t size = InfoFileSize(window_->Panel().Selection().FocusedPath());
        info->setText(QStringLiteral("SIZE: ") + QString::number(size < 0 ? 0 : size));
    };
    actions.killPlayer = [this] { link_.Close(); };
    actions.mainStaysOnTop = [this] { return window_->Mover().StaysOnTop(); };
    optionsForm_ =
        std::make_unique<OptionsForm>(ws_, ui, settingsFile_, std::move(actions), window_.get());
    optionsForm_->SettingsToControls();
}

// Creates the remaining dialogs, then connects them to the window and the user interface.
// SetDialogs comes last, since the structure takes copies of the pointers and they must be set by
// then.
void Application::CreateSecondaryWindows() {
    QtUserInterface& ui = window_->Ui();
    MainWindow* window = window_.get();
    id3Editor_ = new Id3Editor(
        ws_, ui, [window] { return window->Panel().Selection(); }, window);
    window->Panel().SetId3EditorShowing([this] { return id3Editor_->isVisible(); });
    memoEditor_ = new MemoEditor(ws_, ui, window);
    valuePrompt_ = new ValuePrompt(options_.runDialog, window);
    about_ = new AboutForm(OpenInBrowser, window);
    driveAsk_ = new DriveAskForm(options_.runDialog, window);

    window->SetSecondaryWindows(memoEditor_, optionsForm_.get(),
                                [this] { optionsForm_->Toggle(); });
    connect(memoEditor_, &MemoEditor::closed, window, &MainWindow::MemoEditorClosed);
    connect(window, &MainWindow::aboutRequested, about_, &AboutForm::ShowAbout);

    QtDialogs dialogs;
    dialogs.valuePrompt = valuePrompt_;
    dialogs.driveAsk = driveAsk_;
    dialogs.splash = splash_.get();
    dialogs.id3Editor = id3Editor_;
    dialogs.filePanelChanged = [window] { window->Panel().Reread(); };
    // The editor is toggled only when it is not already checked as showing, for a toggle would
    // otherwise close it. Its content is refreshed in both cases.
    dialogs.showMemoEditor = [this] {
        memoEditor_->Refresh();
        if (!window_->MemoEditorChecked()) window_->ToggleMemoEditor(false);
    };
    ui.SetDialogs(std::move(dialogs));
}

void Application::FirstActivation() {
    if (!ws_.FirstActivation || activationStarted_) return;
    activationStarted_ = true;
    const Settings& s = ws_.settings;
    if (s.showSplash) splash_->ShowSplash();
    const auto named = NamedDatabase();
    if (const std::string start = StartDatabase(); !start.empty()) {
        splash_->SetStatus(QStringLiteral("Loading: ") + ShownText(FileNamePart(start)));
        if (named != options_.files.end())
            LoadNamedFile(ws_, window_->Ui(), *named, preload_.get());
        else
            LoadDatabase(ws_, window_->Ui(), start, true, preload_.get());
    }
    // A read not taken (its file no longer the one to load) is waited for and dropped.
    preload_.reset();
    splash_->SetStatus(QStringLiteral("Initializing..."));
    ws_.FirstActivation = false;
    // Songs and playlists opened from the desktop join the catalogue, as adding them would.
    std::vector<std::string> others(options_.files.cbegin(), named);
    if (named != options_.files.end())
        others.insert(others.end(), named + 1, options_.files.cend());
    if (!others.empty()) OpenNamedFiles(ws_, window_->Ui(), decoder_, others);
    if (!handedOver_.empty()) OpenWaitingFiles();
}

std::vector<std::string>::const_iterator Application::NamedDatabase() const {
    const auto& files = options_.files;
    return std::find_if(files.begin(), files.end(), IsDatabaseFileName);
}

std::string Application::StartDatabase() const {
    if (const auto named = NamedDatabase(); named != options_.files.end()) return *named;
    const Settings& s = ws_.settings;
    return s.loadAndSaveDatabase ? s.databasePath : std::string();
}

void Application::ReceiveHandedOverFiles(SingleProgram& program) {
    program.SetReceiver(
        [this](std::vector<std::string> paths) { OpenHandedOverFiles(std::move(paths)); });
}

void Application::OpenHandedOverFiles(std::vector<std::string> paths) {
    handedOver_.insert(handedOver_.end(), std::make_move_iterator(paths.begin()),
                       std::make_move_iterator(paths.end()));
    // The call that brought them is answered first, so the second start ends at once.
    if (!handOverScheduled_) {
        handOverScheduled_ = true;
        QTimer::singleShot(0, this, &Application::OpenWaitingFiles);
    }
    if (window_) {
        window_->showNormal();
        window_->raise();
        window_->activateWindow();
    }
}

void Application::OpenWaitingFiles() {
    handOverScheduled_ = false;
    if (!window_ || ws_.FirstActivation || finished_) return;
    // Not in the middle of another command, of one of its questions or of a quit that may yet
    // be cancelled: try again a little later.
    constexpr int kRetryMs = 200;
    if (quitting_ || ws_.commandRunning || QApplication::activeModalWidget() ||
        QApplication::activePopupWidget()) {
        handOverScheduled_ = true;
        QTimer::singleShot(kRetryMs, this, &Application::OpenWaitingFiles);
        return;
    }
    const std::vector<std::string> paths = std::move(handedOver_);
    handedOver_.clear();
    OpenNamedFiles(ws_, window_->Ui(), decoder_, paths);
}

void Application::SaveLayout() {
    ws_.settings.leftVolume = decoder_.LeftVolume();
    ws_.settings.rightVolume = decoder_.RightVolume();
    try {
        SaveWindowLayout(settingsFile_, window_->CurrentLayout(), ws_.settings);
    } catch (const CommandError& error) {
        window_->Ui().ShowMessage(error.what(), MessageKind::Error);
    }
}

void Application::Quit() {
    // The quit lets queued events run; a second close click among them must not ask again.
    if (quitting_) return;
    quitting_ = true;
    QtUserInterface& ui = window_->Ui();
    // A save that failed or was cancelled keeps the program, and the changes, alive.
    bool mayEnd = false;
    try {
        mayEnd = SaveDatabaseOnQuit(ws_, ui);
    } catch (...) {
        // Cleared on an exception too; otherwise each later attempt to quit would return at the
        // top.
        quitting_ = false;
        throw;
    }
    if (!mayEnd) {
        quitting_ = false;
        return;
    }
    // Saved while the decoder is still loaded and the window still shown, as both are read for it.
    SaveLayout();
    player_->RepeatTimer().stop();
    tray_->Remove();
    ui.ProcessPendingEvents();
    if (decoder_.Loaded()) decoder_.Unload();
    // The close that asked for the quit may still be under way; hiding ends the window either way,
    // and the closes of the application's own end pass.
    window_->AllowClose();
    window_->hide();
    // Only asks the event loop to end; main then calls Finish for the settings and the database.
    QCoreApplication::quit();
}

// Does its work at most once, and nothing if Start never made the window. The window object must
// still exist, as messages go through its user interface.
void Application::Finish() {
    if (finished_ || !window_) return;
    finished_ = true;
    QtUserInterface& ui = window_->Ui();
    try {
        SaveSettings(settingsFile_, ws_.settings,
                     static_cast<std::uint8_t>(decoder_.PlayerPriority()));
    } catch (const CommandError& error) {
        ui.ShowMessage(error.what(), MessageKind::Error);
    }
    // Stands outside the try block, so the database gets its turn even when the settings could not
    // be written.
    SaveDatabaseAtExit(ws_, ui);
}

}  // namespace trackfold
