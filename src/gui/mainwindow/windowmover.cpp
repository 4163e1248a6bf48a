/*
 * Turns mouse events, timer ticks and screen geometry into calls on the placement object and
 * carries out the moves it answers with. Events arrive through one filter: presses on a drag
 * handle may start the glide timer or ask for the menu, while presses on the bare window start a
 * plain drag. Positions handed to the placement object are relative to the window's screen, and
 * MoveTo turns them back into desktop positions. Where the platform forbids self-placement, the
 * system move replaces the drag and the glide stays off. Grid presets and the stay-on-top flag are
 * applied to the same window.
 */
#include "mainwindow/windowmover.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QRegion>
#include <QScreen>
#include <QWindow>
#include <algorithm>

#include "app/windowzoom.h"
#include "skin/skinnedimage.h"

namespace trackfold {

namespace {

constexpr int kFileManagerUsableState = 1;
constexpr int kFileManagerInertState = 3;

// The second press of a quick pair arrives as a double click instead of a press, so both kinds
// have to start a drag.
bool IsPress(QEvent::Type type) {
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
}

}  // namespace

// The window pointer is read from the context_ member, not from the parameter that was moved; this
// relies on context_ being declared before window_.
WindowMover::WindowMover(WindowContext context, QWidget* grid, QObject* parent)
    : QObject(parent), context_(std::move(context)), window_(context_.window), grid_(grid) {
    canPlaceItself_ = !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    placement_.SetZoom(context_.skin.Zoom());

    moveTimer_.setObjectName(QStringLiteral("MoveTimer"));
    moveTimer_.setInterval(kGlideIntervalMs);
    connect(&moveTimer_, &QTimer::timeout, this, &WindowMover::GlideTick);

    if (window_) window_->installEventFilter(this);
}

void WindowMover::AddDragHandle(QWidget* handle) {
    // A handle given twice is ignored, so handles_ holds no null and no repeats.
    if (!handle || std::find(handles_.begin(), handles_.end(), handle) != handles_.end()) return;
    handle->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    // SetPickList turns tracking on for the handles known at that time; a handle added later gets
    // it here, so the two calls may come in either order.
    if (pickListOpen_) handle->setMouseTracking(true);
    handle->installEventFilter(this);
    handles_.push_back(handle);
}

void WindowMover::SetPickList(std::function<bool()> isOpen, std::function<void()> close) {
    pickListOpen_ = std::move(isOpen);
    closePickList_ = std::move(close);
    // Plain hovering over the skin must reach us to close the list.
    for (QWidget* handle : handles_) handle->setMouseTracking(true);
    if (window_) window_->setMouseTracking(true);
}

bool WindowMover::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // The cast to QMouseEvent below is valid because just these four mouse types get past this
    // test.
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
        type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return QObject::eventFilter(watched, event);
    auto& mouse = static_cast<QMouseEvent&>(*event);

    if (watched == window_) {
        // The bare window, and whatever its children passed on to it. The window's own
        // handlers still see the event.
        if (IsPress(type)) {
            PressWindow(mouse);
        } else if (type == QEvent::MouseMove) {
            // Only movement over the skin closes the pick list, not over the list itself or
            // any other control that passed the event on.
            QWidget* under = window_->childAt(mouse.position().toPoint());
            // childAt returns the innermost child that takes the mouse, so a control sitting
            // inside a handle does not count as skin. A null result means the bare window.
            const bool overSkin =
                !under || std::find(handles_.begin(), handles_.end(), under) != handles_.end();
            DragHandle(mouse, overSkin);
        } else {
            ReleaseHandle();
        }
        return false;
    }
    if (std::find(handles_.begin(), handles_.end(), watched) == handles_.end())
        return QObject::eventFilter(watched, event);
    if (IsPress(type)) {
        PressHandle(mouse);
    } else if (type == QEvent::MouseMove) {
        DragHandle(mouse);
    } else {
        // A handle may be clickable too (the info label): its click comes with the release.
        ReleaseHandle();
        return false;
    }
    return true;
}

void WindowMover::PressHandle(QMouseEvent& event) {
    const WindowPoint at = WindowLocal(event);
    const bool right = event.button() == Qt::RightButton;
    const auto outcome = placement_.StartDrag(right, at, OnScreen(), context_.ws.settings);
    // The timer is left off where the window cannot place itself, since a tick could do nothing
    // there but stop it.
    if (outcome.startTimer && canPlaceItself_) moveTimer_.start();
    // A press that opens the menu ends here and is not also handed to the compositor as a move.
    if (outcome.openMenu) {
        emit menuRequested(event.globalPosition().toPoint());
        return;
    }
    if (event.button() == Qt::LeftButton) StartSystemMove(at);
}

// No timer is started from here, so a drag begun on the bare window does not set off a glide.
void WindowMover::PressWindow(QMouseEvent& event) {
    const WindowPoint at = WindowLocal(event);
    placement_.StartDragWithoutGlide(at);
    if (event.button() == Qt::LeftButton) StartSystemMove(at);
}

void WindowMover::StartSystemMove(WindowPoint at) {
    // This path serves just the platforms where DragHandle cannot move the window. The native
    // handle is null until the window has been created, so that is checked as well.
    if (canPlaceItself_ || !window_ || !window_->windowHandle()) return;
    // Unless the settings allow dragging anywhere, the press must fall in the strip along the top.
    // The strip's height is scaled by the zoom so that it covers the same part of the skin at each
    // size.
    const bool allowed = context_.ws.settings.dragWindowAnywhere ||
                         at.y < Zoomed(kDragStripHeight, placement_.Zoom());
    if (allowed) window_->windowHandle()->startSystemMove();
}

void WindowMover::DragHandle(QMouseEvent& event, bool overSkin) {
    // The list's state is read before it is closed below, so the movement that closes the list
    // does not also drag the window.
    const bool pickListOpen = pickListOpen_ && pickListOpen_();
    if (!pickListOpen && canPlaceItself_ && window_) {
        // Another button held down or a modifier key makes this false; the placement object is
        // told so and decides whether there is a position to move to.
        const bool onlyLeft =
            event.buttons() == Qt::LeftButton && event.modifiers() == Qt::NoModifier;
        if (auto to = placement_.DragTo(onlyLeft, WindowLocal(event), OnScreen(),
                                                 window_->width(), context_.ws.settings))
            MoveTo(*to);
    }
    // This runs for each movement over the skin, whether or not the list is open, so the callback
    // must accept being called while the list is closed.
    if (closePickList_ && overSkin) closePickList_();
}

void WindowMover::ReleaseHandle() {
    placement_.EndDrag();
}

void WindowMover::GlideTick() {
    if (!window_ || !canPlaceItself_) {
        moveTimer_.stop();
        return;
    }
    const WindowPoint at = OnScreen();
    const auto outcome =
        placement_.GlideTick({at.x, at.y, window_->width(), window_->height()}, Screen(),
                             context_.ws.settings.snapWindowToScreenEdges);
    // The window is moved when the position really changed, and before the timer is stopped, so
    // the final step of a glide is still carried out.
    if (outcome.position != at) MoveTo(outcome.position);
    if (outcome.stopTimer) moveTimer_.stop();
}

void WindowMover::PlacementIdle() {
    if (!window_ || !canPlaceItself_) return;
    if (auto to = placement_.PlacementIdle(OnScreen(), Screen(), context_.ws.settings)) MoveTo(*to);
}

void WindowMover::ApplyGridPreset(GridPreset preset) {
    if (!window_) return;
    preset_ = preset;
    const bool fixed = IsFixedGridSize(preset);
    if (SkinnedImage* fileManager = context_.Part(skin::SkinPart::FileManagerButton))
        DrawSkinPart(context_.skin, *fileManager, fileManager->partIndex(),
                     fixed ? kFileManagerInertState : kFileManagerUsableState);
    // The signal goes out before the resizing below, so a directly connected slot still sees the
    // old window and grid sizes.
    emit gridPresetApplied(fixed);

    const GridPresetSize size = ZoomedPresetSize(preset, context_.skin.Zoom());
    window_->setFixedHeight(size.windowHeight);
    if (grid_) grid_->resize(grid_->width(), size.gridHeight);
    window_->setFixedWidth(size.windowWidth);
    if (grid_) grid_->resize(size.gridWidth, size.gridHeight);

    const std::vector<RegionRect> rects = WindowRegion(preset, context_.skin.Zoom());
    if (rects.empty()) return;
    QRegion region;
    // The rectangles are united into one region, which becomes the window's outline; what lies
    // outside it is neither drawn nor clickable.
    for (const RegionRect& r : rects) region += QRect(r.x, r.y, r.width, r.height);
    window_->setMask(region);
    window_->update();
}

// Compares against the available area, which leaves out panels and docks. With no screen to ask,
// the preset counts as fitting.
bool WindowMover::PresetFits(GridPreset preset) const {
    QScreen* screen = window_ ? window_->screen() : QGuiApplication::primaryScreen();
    if (!screen) return true;
    const QRect area = screen->availableGeometry();
    return PresetFitsScreen(preset, context_.skin.Zoom(), {area.width(), area.height()});
}

void WindowMover::RestoreGridPreset() {
    const GridPreset stored = GridPresetFromNumber(context_.ws.settings.gridSizePreset);
    ApplyGridPreset(PresetFits(stored) ? stored : GridPreset::kNormal);
}

bool WindowMover::StaysOnTop() const {
    return staysOnTop_;
}

void WindowMover::ToggleStayOnTop() {
    SetStayOnTop(!staysOnTop_);
}

void WindowMover::SetStayOnTop(bool on) {
    staysOnTop_ = on;
    if (!window_) return;
    // Visibility and mask are read before the flag changes, because changing it hides the window.
    // A window that was hidden stays hidden, and a shaped one gets its shape back before it is
    // shown.
    const bool visible = window_->isVisible();
    const QRegion mask = window_->mask();
    // Changing a window flag takes the window down; it comes back where it was.
    window_->setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (!mask.isEmpty()) window_->setMask(mask);
    if (visible) window_->show();
}

// The event may come from a handle and then carries that widget's own coordinates. Going through
// the global position gives window coordinates in both cases: a press 5 pixels into a handle
// placed at x 40 gives x 45.
WindowPoint WindowMover::WindowLocal(const QMouseEvent& event) const {
    const QPoint at = window_->mapFromGlobal(event.globalPosition().toPoint());
    return {at.x(), at.y()};
}

// Example: a window at x 2000 on a screen that begins at x 1920 gives 80. MoveTo adds the 1920
// back, so the two must use the same origin.
WindowPoint WindowMover::OnScreen() const {
    QScreen* screen = window_->screen();
    const QPoint origin = screen ? screen->geometry().topLeft() : QPoint();
    const QPoint at = window_->pos() - origin;
    return {at.x(), at.y()};
}

// This is the whole screen, panels included, unlike the area PresetFits measures against.
ScreenSize WindowMover::Screen() const {
    QScreen* screen = window_->screen();
    if (!screen) return {};
    return {screen->geometry().width(), screen->geometry().height()};
}

void WindowMover::MoveTo(WindowPoint onScreen) {
    QScreen* screen = window_->screen();
    const QPoint origin = screen ? screen->geometry().topLeft() : QPoint();
    window_->move(origin + QPoint(onScreen.x, onScreen.y));
}

}  // namespace trackfold
