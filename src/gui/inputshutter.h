#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <vector>

namespace trackfold {

// While a long command lets the window's events run, the user's input to the window goes
// nowhere: a click in the grid, a key in a field box or a press on a button would change the
// table (or the selection) that the command is still working through. Painting, timers and the
// command's own dialogs go on. A press that was shut out takes its moves and its release with it,
// even when they come after the command, so no control ever sees half a click.
class InputShutter : public QObject {
  public:
    explicit InputShutter(QObject* parent = nullptr) : QObject(parent) {}

    void SetWindow(QWidget* window) { window_ = window; }
    // Runs the events waiting now, with the window's input shut out.
    void ProcessEventsShut();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool InWindow(QObject* object) const;
    bool TakesPressedWidget(QObject* watched, bool release);

    QPointer<QWidget> window_;
    bool installed_ = false;
    bool shut_ = false;
    // Widgets whose press was shut out; their moves and release follow it.
    std::vector<QPointer<QObject>> shutPresses_;
};

}  // namespace trackfold
