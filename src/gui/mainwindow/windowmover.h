#pragma once

#include <QObject>
#include <QPoint>
#include <QTimer>
#include <functional>
#include <vector>

#include "app/windowplacement.h"
#include "mainwindow/windowcontext.h"

class QMouseEvent;

namespace trackfold {

// Gives the frameless main window what a frame would: it is dragged by its skin, glides on
// after a throw and bounces off the screen edges (windowGlidesAfterThrow), is held on and snapped
// to the screen while idle, takes the "Grid Sizing" sizes and shapes and can stay on top. The
// computing is WindowPlacement's; this binds it to the widgets, the mouse and the timer.
//
// Where the window system does not let a window place itself (Wayland), a drag is handed to
// the compositor and the glide and the screen checks do nothing.
class WindowMover : public QObject {
    Q_OBJECT

  public:
    // The window is `context.window`; its settings are read live from `context.ws.settings`.
    // `grid` is the grid the presets resize. Presses on the window itself are watched from
    // here on (they may start a drag but no glide).
    WindowMover(WindowContext context, QWidget* grid, QObject* parent = nullptr);

    // A widget the window is dragged by like by its background: a left drag moves the window,
    // a right press asks for the main menu, and with windowGlidesAfterThrow a press starts the
    // glide timer. It is made to receive the mouse itself. Its presses and moves go no further; its
    // release still reaches it, so a handle that is also clickable keeps its click.
    void AddDragHandle(QWidget* handle);
    // The music style pick list: while it is open the mouse does not move the window, and any
    // mouse movement over the skin closes it.
    void SetPickList(std::function<bool()> isOpen, std::function<void()> close);

    // The placement part of the idle handler.
    void PlacementIdle();

    // True while a preset other than Normal is in force.
    bool FixedGridSize() const { return IsFixedGridSize(preset_); }
    GridPreset Preset() const { return preset_; }
    // Whether the window under `preset` fits in its screen's area for windows.
    bool PresetFits(GridPreset preset) const;
    // The preset the settings keep, when it still fits the screen: a preset chosen on a larger
    // screen is not forced onto a smaller one, and is kept for the larger one.
    void RestoreGridPreset();
    bool StaysOnTop() const;

    QTimer& MoveTimer() { return moveTimer_; }
    const WindowPlacement& State() const { return placement_; }

  public slots:
    void GlideTick();
    void ToggleStayOnTop();
    void SetStayOnTop(bool on);
    void ApplyGridPreset(GridPreset preset);

  signals:
    // A right press on a drag handle: the main menu opens at `globalPos`.
    void menuRequested(QPoint globalPos);
    // A preset was applied; the file manager no longer counts as revealed.
    void gridPresetApplied(bool fixedGridSize);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void PressHandle(QMouseEvent& event);
    void PressWindow(QMouseEvent& event);
    void DragHandle(QMouseEvent& event, bool overSkin = true);
    void ReleaseHandle();
    // Hands the drag to the compositor when the window cannot move itself.
    void StartSystemMove(WindowPoint at);

    // The mouse in window coordinates, the window relative to its screen, and that screen.
    WindowPoint WindowLocal(const QMouseEvent& event) const;
    WindowPoint OnScreen() const;
    ScreenSize Screen() const;
    void MoveTo(WindowPoint onScreen);

    WindowContext context_;
    QWidget* window_;
    QWidget* grid_;
    std::vector<QWidget*> handles_;
    std::function<bool()> pickListOpen_;
    std::function<void()> closePickList_;
    WindowPlacement placement_;
    QTimer moveTimer_;
    GridPreset preset_ = GridPreset::kNormal;
    bool staysOnTop_ = false;
    bool canPlaceItself_ = true;
};

}  // namespace trackfold
