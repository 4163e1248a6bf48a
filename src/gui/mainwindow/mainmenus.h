#pragma once

#include <QMenu>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <array>
#include <functional>
#include <vector>

#include "app/windowplacement.h"
#include "database/workspace.h"
#include "mainwindow/windowcontext.h"

class QAbstractScrollArea;
class QAction;

namespace trackfold {

class Decoder;

// The five window sizes of "Grid Sizing".

// What the menus ask of other windows and helpers. A member left empty makes its item do nothing.
struct MainMenuActions {
    std::function<void()> play;          // "&Play [F5]": play the current or selected rows
    std::function<void()> sendToPlayer;  // "Send to player[F6]"
    // "Memo editor...": true shows the editor, false hides it. The item has already moved its
    // check mark, which is what decides.
    std::function<void(bool show)> memoEditor;
    // "Options...": show the options window when hidden, hide it when shown.
    std::function<void()> options;
    std::function<void()> about;  // the about box, modally
    // "Stay on Top": the check mark the item now carries.
    std::function<void(bool onTop)> stayOnTop;
    std::function<void(GridPreset)> gridSizing;
    // Whether the window under a preset fits on its screen; the others are shown disabled.
    std::function<bool(GridPreset)> gridSizeFits;
    std::function<void()> quit;
};

// The main window's three popup menus: the main menu, the grid's menu and the field menu of a
// grid title. Items that run a core command run it against the context's
// workspace; the rest go to MainMenuActions. The main menu's shortcuts work while it is closed:
// they are actions of the window itself. Where the grid has the focus its own Ctrl keys win (the
// grid takes them in its ShortcutOverride); in the window's edit boxes the boxes keep Ctrl+A, C,
// V, X and Z, and the menu's other keys win.
class MainMenus : public QObject {
    Q_OBJECT

  public:
    MainMenus(WindowContext ctx, MainMenuActions actions, Decoder& decoder,
              QObject* parent = nullptr);
    ~MainMenus() override;
    MainMenus(const MainMenus&) = delete;
    MainMenus& operator=(const MainMenus&) = delete;

    QMenu* MainMenu() const { return main_; }
    QMenu* GridMenu() const { return grid_; }
    QMenu* FieldMenu() const { return field_; }

    // The menus open at a screen position and return at once; the chosen item runs afterwards
    // from the event loop.
    void PopUpMain(QPoint global);
    void PopUpGrid(QPoint global);
    // Equalize and Clear fields of the field menu work on `column`.
    void PopUpField(int column, QPoint global);

    // A right click in `grid` opens the grid menu at the click.
    void AttachGrid(QAbstractScrollArea* grid);

    void SetMemoEditorChecked(bool checked);
    // Follows a "Remember when inserting" toggle (column 0-6).
    void SetRememberChecked(int column, bool checked);
    void SetStayOnTopChecked(bool checked);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void BuildMainMenu();
    void BuildGridMenu();
    void BuildFieldMenu();
    void BindMenuBar();
    // An item that runs a core command; the grid shows the table again afterwards.
    QAction* Command(QMenu* menu, const char* caption, std::function<void()> command);
    // An item that hands over to another window.
    QAction* Callback(QMenu* menu, const char* caption, std::function<void()> callback);
    QAction* Shortcut(QAction* action, const QKeySequence& keys);
    // Runs `command` unless a long command is running, showing a platform error in the error
    // box.
    void Run(const std::function<void()>& command, bool showTable);
    void Pop(QMenu* menu, QPoint global);

    WindowContext ctx_;
    MainMenuActions actions_;
    Decoder& decoder_;
    // The window may go first; the key filter then stands aside.
    QPointer<QWidget> window_;
    QPointer<QMenu> main_;
    QPointer<QMenu> grid_;
    QPointer<QMenu> field_;
    QAction* memoEditor_ = nullptr;
    QAction* stayOnTop_ = nullptr;
    std::array<QAction*, kFieldCount> remember_{};
    std::vector<QAction*> shortcuts_;
    int fieldColumn_ = -1;
};

}  // namespace trackfold
