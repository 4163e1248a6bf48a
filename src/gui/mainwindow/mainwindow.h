#pragma once

#include <QPoint>
#include <QTimer>
#include <QWidget>
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "database/workspace.h"
#include "mainwindow/windowcontext.h"
#include "panel/filelistmetatype.h"
#include "playback/decoder.h"
#include "qtuserinterface.h"
#include "settings/settings.h"
#include "skin/skin.h"
#include "skin/skinloader.h"
#include "skin/skinnedimage.h"

class QLabel;
class QLineEdit;

namespace trackfold {

class EmptyCatalogueHint;
class FieldBoxes;
class FileManagerPanel;
class MainMenus;
class PlayerControls;
class SearchFilter;
class WindowMover;
class SongGrid;
class StatusDisplay;

// The main window: the skinned frameless window with the grid, the status
// display, the field boxes, the search box and the statistics. It binds its controls to the
// core's commands; what happens at start and quit belongs to its owner.
class MainWindow : public QWidget {
    Q_OBJECT

  public:
    MainWindow(Workspace& ws, Decoder& decoder, const WindowLayout& layout,
               DialogRunner runDialog = ExecDialog, QWidget* parent = nullptr);
    ~MainWindow() override;

    QtUserInterface& Ui() { return ui_; }
    // What the window's control groups are built from.
    WindowContext Context();
    FieldBoxes& Fields() { return *fieldBoxes_; }
    MainMenus& Menus() { return *menus_; }
    FileManagerPanel& Panel() { return *panel_; }
    // The player's controls join the window: its play commands reach them, and skin loads
    // redraw their bars.
    void AttachPlayer(PlayerControls& controls);
    Skin& CurrentSkin() { return skin_; }
    // What a skin load redraws.
    SkinSurfaces Surfaces() const;
    StatusDisplay& Status() { return *status_; }
    SongGrid& Grid() { return *grid_; }
    EmptyCatalogueHint& EmptyHint() { return *emptyHint_; }
    SkinnedImage* PartImage(skin::SkinPart part) const { return parts_[part]; }

    // The window's place and the grid's column widths, as the settings keep them.
    WindowLayout CurrentLayout() const;

    // The welcome lines of the status display.
    void ShowWelcome();
    // The title bar in the look of the window's activation, after a skin load.
    void ShowTitle();
    void DrawSortIndicators();
    void DrawRememberToggle(int column, bool on);

    // The main menu at a screen point.
    void PopUpMainMenu(QPoint global);

    // The windows the memo editor and options buttons and their menu items show and hide.
    // `toggleOptions` shows or hides the options window the way it wants to be shown.
    void SetSecondaryWindows(QWidget* memoEditor, QWidget* options,
                             std::function<void()> toggleOptions = {});
    // Shows or hides the memo editor by the check mark of its menu item; the button also says so
    // in the status display.
    void ToggleMemoEditor(bool tellStatus);
    void SetMemoEditorShown(bool shown, bool tellStatus);
    // Shows or hides the options window by whether it is shown.
    void ToggleOptions(bool tellStatus);
    bool MemoEditorChecked() const { return memoEditorChecked_; }
    // The memo editor was closed by its own means.
    void MemoEditorClosed();
    WindowMover& Mover() { return *mover_; }
    // The grid's width flips between covering the file manager and leaving it open.
    void FlipFileManager();
    // The quit command has decided to end the program: the next close is let through.
    void AllowClose() { closeAllowed_ = true; }

  signals:
    // The close button was released over itself, or the window is closed some other way (the
    // window manager, Alt+F4, logging out): the owner runs the quit command.
    void quitRequested();
    // The window became active; the owner does its first-activation work on the first one.
    void activated();
    // The menu asks for the about box.
    void aboutRequested();
    // F5, a double click, the play button or the menu: play the current or selected rows; F6 and
    // its menu item: send them to the player.
    void playRowsRequested();
    void sendRowsRequested();
    // The file list's "&Play" (also its double click and Enter) and "Send to player".
    void playFilesRequested(const trackfold::FileListSelection& files);
    void sendFilesRequested(const trackfold::FileListSelection& files);

  protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void CreateSearchBox();
    // A key down or up in the search box; true when the key was used up.
    bool SearchBoxKey(QEvent* event);
    void CreateStatistics();
    // The empty catalogue's hint in the grid, and folders and files dropped onto the grid.
    void CreateFirstStartHelp();
    void BindButtons();
    // Runs a button's command unless a long command is running, showing a platform error in the
    // error box.
    void RunCommand(const std::function<void()>& command);
    // A button that shows its pressed look while pressed and runs `command` on the press.
    void BindPress(skin::SkinPart part, std::function<void()> command);
    // A button that shows its pressed look while pressed and runs `command` on a release over
    // itself.
    void BindRelease(skin::SkinPart part, std::function<void()> command);
    // A button drawn pressed while `command` runs, whatever the mouse does meanwhile.
    void BindPressRun(skin::SkinPart part, std::function<void()> command);
    void BindToggles();
    void CreateMenus();
    // F10 and the Menu key open the main menu; Alt+F4 quits, also where no window manager does it.
    void CreateWindowKeys();
    void CreateMover();
    void ShowLoadMenu(SkinnedImage& button);
    // Where the main menu opens under the menu button, in window coordinates.
    QPoint MainMenuAt() const;
    // The grid's and the file panel's scroll bars in the colours of the skin.
    void ColourScrollBars() const;
    void DrawPart(skin::SkinPart part, int state);

    Workspace& ws_;
    Decoder& decoder_;
    QtUserInterface ui_;
    Skin skin_;
    SkinnedImage* background_ = nullptr;
    SkinnedImage* title_ = nullptr;
    PartImages parts_;
    std::unique_ptr<StatusDisplay> status_;
    SongGrid* grid_ = nullptr;
    QLineEdit* searchBox_ = nullptr;
    SearchFilter* searchFilter_ = nullptr;
    EmptyCatalogueHint* emptyHint_ = nullptr;
    FieldBoxes* fieldBoxes_ = nullptr;
    std::unique_ptr<MainMenus> menus_;
    FileManagerPanel* panel_ = nullptr;
    PlayerControls* player_ = nullptr;
    std::array<QLabel*, 4> statistics_{};
    QTimer statisticsTimer_;
    QWidget* memoEditor_ = nullptr;
    QWidget* options_ = nullptr;
    std::function<void()> toggleOptions_;
    bool memoEditorChecked_ = false;
    bool closeAllowed_ = false;

    WindowMover* mover_ = nullptr;
};

}  // namespace trackfold
