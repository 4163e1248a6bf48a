/*
 * Runs waiting events while swallowing the user's input to one window. ProcessEventsShut raises
 * shut_ around the event run, and eventFilter decides for each event whether it passes. Shut-out
 * presses are remembered in shutPresses_, which outlasts the call, so the filter stays installed
 * and can still take the rest of a gesture later.
 */
#include "inputshutter.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScopedValueRollback>
#include <algorithm>

namespace trackfold {

namespace {

bool IsPress(QEvent::Type type) {
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::TabletPress:
        case QEvent::TouchBegin:
            return true;
        default:
            return false;
    }
}

bool IsOtherInput(QEvent::Type type) {
    switch (type) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        case QEvent::InputMethod:
            return true;
        default:
            return false;
    }
}

bool FollowsPress(QEvent::Type type) {
    switch (type) {
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
            return true;
        default:
            return false;
    }
}

}  // namespace

void InputShutter::ProcessEventsShut() {
    // A filter on the application object sees events before their receivers do; it is installed
    // once, by the first call that finds an application.
    if (!installed_ && QCoreApplication::instance()) {
        QCoreApplication::instance()->installEventFilter(this);
        installed_ = true;
    }
    // The former value comes back on return or exception, so a nested call does not reopen input
    // for the outer one.
    const QScopedValueRollback shut(shut_, true);
    QCoreApplication::processEvents();
}

bool InputShutter::InWindow(QObject* object) const {
    if (!window_ || !object->isWidgetType()) return false;
    return static_cast<QWidget*>(object)->window() == window_.data();
}

bool InputShutter::TakesPressedWidget(QObject* watched, bool release) {
    const auto at = std::find(shutPresses_.begin(), shutPresses_.end(), watched);
    if (at == shutPresses_.end()) return false;
    if (release) shutPresses_.erase(at);
    return true;
}

bool InputShutter::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (!shut_ && shutPresses_.empty()) return false;
    // Tested before shut_, since a release may arrive after the command. A press that got through
    // earlier is not listed, so its release passes even while input is shut.
    if (FollowsPress(type))
        return TakesPressedWidget(watched, type == QEvent::MouseButtonRelease ||
                                               type == QEvent::TabletRelease ||
                                               type == QEvent::TouchEnd);
    if (!shut_) return false;
    // The window's keys are actions of the window; none of them starts while a command runs.
    if (type == QEvent::Shortcut) return true;
    // window() gives the top-level widget, so a dialog with its own window stays usable.
    if (!InWindow(watched)) return false;
    if (IsPress(type)) {
        // A destroyed widget leaves a null pointer behind; these are cleared before the list
        // grows.
        shutPresses_.erase(std::remove(shutPresses_.begin(), shutPresses_.end(), nullptr),
                           shutPresses_.end());
        if (!TakesPressedWidget(watched, false)) shutPresses_.emplace_back(watched);
        return true;
    }
    return IsOtherInput(type);
}

}  // namespace trackfold
