// The idle pass: when it runs, and what it does.

#include "player/idlehandler.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTest>
#include <QTimer>
#include <memory>

#include "database/workspace.h"
#include "playback/decoder.h"
#include "player/playercontrols.h"
#include "qtapp.h"
#include "qtuserinterface.h"
#include "recordingplayers.h"
#include "skin/skin.h"

namespace trackfold::testing {
namespace {

// Lets the event loop run for `ms` with nothing else to do.
void RunLoop(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

TEST(IdleHandlerTest, AnIdleLoopDoesNotSpinEvenWhenThePassPaints) {
    EnsureApplication();
    QWidget widget;
    widget.resize(50, 50);
    widget.show();
    int passes = 0;
    IdleHandler idle([&] {
        ++passes;
        widget.update();
        widget.repaint();
    });
    RunLoop(100);  // the start and the window's own events settle
    const int settled = passes;
    EXPECT_GE(settled, 1);
    RunLoop(300);
    // A pass that asked for itself would run every 50 ms: six times here.
    EXPECT_LE(passes - settled, 2);

    // Something happening asks for a pass soon after.
    const int before = passes;
    QCoreApplication::postEvent(&widget, new QEvent(QEvent::User));
    QTRY_VERIFY_WITH_TIMEOUT(passes > before, 2000);
}

TEST(IdleHandlerTest, RunsAtLeastOnceASecondWithoutEvents) {
    EnsureApplication();
    QElapsedTimer clock;
    qint64 lastPass = -1;
    IdleHandler idle([&] { lastPass = clock.isValid() ? clock.elapsed() : -1; });
    RunLoop(100);
    clock.start();
    // Only the end of the first loop wakes it early in this one; later passes are the clock's.
    RunLoop(2600);
    EXPECT_GT(lastPass, 900);
}

TEST(IdleHandlerTest, AppIdleFindsThePlayerRestoresTheCursorAndRunsTheWindowChecks) {
    EnsureApplication();
    Workspace ws;
    QtUserInterface ui([](QDialog&) { return 0; });
    Skin skin;
    QWidget window;
    Decoder decoder;
    RecordingLink link;
    RecordingLaunch launch;
    PlayerControls controls({ws, ui, skin, &window}, {decoder, link, launch});
    int checks = 0;
    auto windowChecks = [&] {
        EXPECT_EQ(link.discoveries, checks + 1);  // the player is looked for first
        ++checks;
    };

    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    AppIDle(ws, ui, link, controls, windowChecks);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(checks, 1);

    // A busy command keeps its hourglass.
    ui.BeginBusyCursor();
    AppIDle(ws, ui, link, controls, windowChecks);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    ui.EndBusyCursor();
    EXPECT_EQ(checks, 2);

    ws.commandRunning = true;
    AppIDle(ws, ui, link, controls, windowChecks);
    EXPECT_EQ(link.discoveries, 2);
}

}  // namespace
}  // namespace trackfold::testing
