/*
 * Turns event-loop activity into calls of one callback. An application-wide event filter only
 * notes that something happened; when the dispatcher is about to block, that note starts a
 * single-shot timer whose timeout runs the pass, and a repeating heartbeat covers quiet times. The
 * noted activity is cleared as a pass begins, and events delivered during the pass are not
 * counted. The free function at the end does the main window's share of the work.
 */
#include "player/idlehandler.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <algorithm>

#include "database/workspace.h"
#include "playback/playerlink.h"
#include "player/playercontrols.h"
#include "qtuserinterface.h"

namespace trackfold {

IdleHandler::IdleHandler(std::function<void()> pass, QObject* parent)
    : QObject(parent), pass_(std::move(pass)) {
    due_.setSingleShot(true);
    connect(&due_, &QTimer::timeout, this, &IdleHandler::RunPass);
    heartbeat_.setInterval(kHeartbeatMs);
    connect(&heartbeat_, &QTimer::timeout, this, [this] {
        // The 10 ms of slack lets a heartbeat that fires slightly early still count: 992 ms after
        // the last pass it runs one, 400 ms after it does not.
        if (!sinceLastPass_.isValid() || sinceLastPass_.elapsed() >= kHeartbeatMs - 10) RunPass();
    });
    heartbeat_.start();
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(thread()))
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
                &IdleHandler::AboutToBlock);
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
}

IdleHandler::~IdleHandler() {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

bool IdleHandler::eventFilter(QObject* watched, QEvent* event) {
    if (running_ || activity_) return false;
    switch (event->type()) {
        // What a pass does to the screen and the queue comes back as these; counting them
        // would keep the pass running for ever.
        case QEvent::Paint:
        case QEvent::UpdateRequest:
        case QEvent::UpdateLater:
        case QEvent::MetaCall:
        case QEvent::DeferredDelete:
            break;
        case QEvent::Timer:
            if (watched != &due_ && watched != &heartbeat_) activity_ = true;
            break;
        default:
            activity_ = true;
            break;
    }
    return false;
}

void IdleHandler::AboutToBlock() {
    if (!activity_ || running_ || due_.isActive()) return;
    // With 20 ms gone since the last pass the timer waits 30 ms; with 70 ms gone, or no pass yet,
    // it waits 0 and fires on the next turn of the loop.
    const qint64 since = sinceLastPass_.isValid() ? sinceLastPass_.elapsed() : kMinimumGapMs;
    due_.start(static_cast<int>(std::max<qint64>(0, kMinimumGapMs - since)));
}

void IdleHandler::RunPass() {
    due_.stop();
    running_ = true;
    activity_ = false;
    pass_();
    sinceLastPass_.restart();
    running_ = false;
}

void AppIDle(Workspace& ws, QtUserInterface& ui, PlayerLink& link, PlayerControls& controls,
             const std::function<void()>& windowChecks) {
    if (ws.commandRunning) return;
    if (ui.BusyDepth() == 0) {
        // An hourglass left behind by code that set it without a guard.
        while (const QCursor* cursor = QGuiApplication::overrideCursor()) {
            // Another shape on top ends the loop, so a wait cursor beneath it stays for now.
            if (cursor->shape() != Qt::WaitCursor) break;
            QGuiApplication::restoreOverrideCursor();
        }
    }
    link.Discover();
    controls.Idle();
    if (windowChecks) windowChecks();
}

}  // namespace trackfold
