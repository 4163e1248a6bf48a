#pragma once

#include <QObject>
#include <memory>
#include <string>
#include <vector>

#include "database/databasepreload.h"
#include "database/workspace.h"
#include "playback/decoder.h"
#include "player/dbusplayerlink.h"
#include "player/desktopplayerlaunch.h"
#include "qtuserinterface.h"
#include "settings/inifile.h"
#include "settings/settings.h"

namespace trackfold {

class AboutForm;
class DriveAskForm;
class Id3Editor;
class MainWindow;
class MemoEditor;
class IdleHandler;
class MprisService;
class OptionsForm;
class PlayerControls;
class SingleProgram;
class SplashWindow;
class TrayIcon;
class ValuePrompt;

struct StartupOptions {
    // With a trailing "/": the settings file, the skins and the decoder are looked for here.
    std::string programDirectory;
    std::string currentDirectory;
    DialogRunner runDialog = ExecDialog;
    // The files named on the command line: the first database among them is loaded at the first
    // activation as Load loads it, instead of the one of the last run; the others follow as
    // OpenNamedFiles opens them.
    std::vector<std::string> files = {};
};

// The life of the desktop program around its main window: reading the settings and the first
// skin at start, the database at the first activation, and saving everything at quit and end.
class Application : public QObject {
    Q_OBJECT

  public:
    explicit Application(StartupOptions options);
    ~Application() override;

    // Reads the settings, makes and places the window, loads the skin and the decoder. False
    // when the program cannot run; ExitCode then says with which code it ends.
    bool Start();
    int ExitCode() const { return exitCode_; }

    Workspace& Space() { return ws_; }
    MainWindow& Window() { return *window_; }
    Decoder& Player() { return decoder_; }

    // The work of the first activation: the database of the last run comes back.
    void FirstActivation();
    // The quit command: the database, the window layout, the decoder, then the event loop ends.
    void Quit();
    // After the event loop: every setting is written, and the database once more when it
    // changed since the quit command. Runs once.
    void Finish();

    // Files a second start handed over: opened as the start arguments are, once the first
    // activation is done and no command, question or menu is open.
    void OpenHandedOverFiles(std::vector<std::string> paths);
    // Files handed over to `program` come to OpenHandedOverFiles.
    void ReceiveHandedOverFiles(SingleProgram& program);

    SplashWindow& Splash() { return *splash_; }
    OptionsForm& Options() { return *optionsForm_; }

  private:
    // The database the first activation loads: the first one named on the command line, else
    // the last run's; empty for none.
    std::string StartDatabase() const;
    // Where the first database named on the command line stands among the files, or the end.
    std::vector<std::string>::const_iterator NamedDatabase() const;
    void OpenWaitingFiles();
    void SaveLayout();
    void CreateOptions();
    void CreateSecondaryWindows();

    StartupOptions options_;
    Workspace ws_;
    IniFile settingsFile_;
    WindowLayout layout_;
    Decoder decoder_;
    DBusPlayerLink link_;
    DesktopPlayerLaunch launch_;
    // The windows in the order they are made; each lives until the program ends.
    std::unique_ptr<MainWindow> window_;
    TrayIcon* tray_ = nullptr;
    PlayerControls* player_ = nullptr;
    std::unique_ptr<SplashWindow> splash_;
    std::unique_ptr<OptionsForm> optionsForm_;
    Id3Editor* id3Editor_ = nullptr;
    MemoEditor* memoEditor_ = nullptr;
    ValuePrompt* valuePrompt_ = nullptr;
    AboutForm* about_ = nullptr;
    DriveAskForm* driveAsk_ = nullptr;
    std::unique_ptr<IdleHandler> idle_;
    // The internal player on the session bus, for media keys and the desktop's sound applet.
    std::unique_ptr<MprisService> mpris_;
    // The start database, read while the windows are built, until the first activation.
    std::unique_ptr<DatabasePreload> preload_;
    // Files handed over and not opened yet, in the order they came.
    std::vector<std::string> handedOver_;
    bool handOverScheduled_ = false;
    int exitCode_ = 0;
    bool activationStarted_ = false;
    bool quitting_ = false;
    bool finished_ = false;
};

}  // namespace trackfold
