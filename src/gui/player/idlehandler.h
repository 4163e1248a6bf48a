#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>

namespace trackfold {

class PlayerControls;
class PlayerLink;
class QtUserInterface;
struct Workspace;

// Runs the idle pass when the event loop has emptied its queue: after anything happened (input,
// window events, other timers), at most every 50 ms, and at least once a second. A program that
// sits idle wakes only for the once-a-second pass: events the pass causes itself (painting,
// queued calls, its own timers) do not ask for another one.
class IdleHandler : public QObject {
    Q_OBJECT

  public:
    explicit IdleHandler(std::function<void()> pass, QObject* parent = nullptr);
    ~IdleHandler() override;

    static constexpr int kMinimumGapMs = 50;
    static constexpr int kHeartbeatMs = 1000;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void AboutToBlock();
    void RunPass();

    std::function<void()> pass_;
    QTimer due_;
    QTimer heartbeat_;
    QElapsedTimer sinceLastPass_;
    bool activity_ = true;
    bool running_ = false;
};

// The main window's idle pass: the hourglass goes when no busy command holds it, the external
// player is looked for, the player controls catch up, and `windowChecks` runs last. Nothing of it
// runs while a long command lets events run.
void AppIDle(Workspace& ws, QtUserInterface& ui, PlayerLink& link, PlayerControls& controls,
             const std::function<void()>& windowChecks);

}  // namespace trackfold
