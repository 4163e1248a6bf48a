// The five-line status display: scrolling, direct writes, byte conversion, and painting without
// the event loop.

#include "skin/statusdisplay.h"

#include <gtest/gtest.h>

#include <QEvent>
#include <QLabel>
#include <QWidget>
#include <map>
#include <memory>
#include <string>

#include "qtapp.h"

namespace trackfold::testing {
namespace {

// Counts the paint events each watched object receives.
class PaintCounter : public QObject {
  public:
    // An object never painted reads as 0 here, because operator[] adds it with that count.
    std::map<QObject*, int> paints;

  protected:
    // Returning false lets the event go on to the label, so watching it does not stop it painting.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints[watched];
        return false;
    }
};

class StatusDisplayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        EnsureApplication();
        window = std::make_unique<QWidget>();
        window->resize(645, 352);
        status = std::make_unique<StatusDisplay>(window.get());
    }

    // Reads the text off the label itself, found by its object name, while Line() returns the
    // stored bytes. `line` must be 1 to 5: another number finds no label to read.
    std::string Shown(int line) const {
        return window->findChild<QLabel*>(QStringLiteral("IR%1").arg(line))->text().toStdString();
    }

    std::unique_ptr<QWidget> window;
    // Declared after the window so that it is destroyed first, while the window still stands.
    std::unique_ptr<StatusDisplay> status;
};

TEST_F(StatusDisplayTest, TheLabelsStandInTheirPlacesWithTheirLook) {
    for (int line = 1; line <= 5; ++line) {
        auto* label = window->findChild<QLabel*>(QStringLiteral("IR%1").arg(line));
        ASSERT_NE(label, nullptr) << line;
        EXPECT_EQ(label->geometry(), QRect(12, 33 + 11 * (line - 1), 133, 11)) << line;
        EXPECT_EQ(label->font().pixelSize(), 9);
        EXPECT_EQ(label->font().family(), "Arial");
        EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(0x88, 0x88, 0x88));
        EXPECT_TRUE(label->alignment() & Qt::AlignHCenter);
        EXPECT_FALSE(label->autoFillBackground());
        // Presses fall through to the background, which drags the window.
        EXPECT_TRUE(label->testAttribute(Qt::WA_TransparentForMouseEvents));
    }
}

TEST_F(StatusDisplayTest, SixLinesLeaveTheLastFiveOldestOnTop) {
    for (const char* text : {"one", "two", "three", "four", "five", "six"})
        status->ShowStatus(text);
    const char* expected[] = {"two", "three", "four", "five", "six"};
    for (int line = 1; line <= 5; ++line) {
        EXPECT_EQ(status->Line(line), expected[line - 1]);
        EXPECT_EQ(Shown(line), expected[line - 1]);
    }
}

TEST_F(StatusDisplayTest, SetLineWritesOneLineAndScrollingKeepsTheBytes) {
    status->SetLine(4, "Welcome");
    // Lines count from 1 to 5, so 0 and 6 are just outside at either end and must change nothing.
    status->SetLine(0, "ignored");
    status->SetLine(6, "ignored");
    const std::string latin1 = "Mot\xf6rhead";  // not UTF-8: shown as Windows-1252
    status->SetLine(5, latin1);
    EXPECT_EQ(Shown(4), "Welcome");
    EXPECT_EQ(Shown(5), "Mot\xc3\xb6rhead");
    status->ShowStatus("<b>Done</b>");
    // The stored line still holds the single byte 0xf6; only the label gets the two-byte UTF-8
    // form.
    EXPECT_EQ(status->Line(4), latin1);
    EXPECT_EQ(Shown(4), "Mot\xc3\xb6rhead");
    EXPECT_EQ(Shown(3), "Welcome");
    EXPECT_EQ(Shown(5), "<b>Done</b>");
    EXPECT_EQ(status->Label(5)->textFormat(), Qt::PlainText);
}

TEST_F(StatusDisplayTest, ShowStatusPaintsBeforeTheEventLoopRuns) {
    window->show();
    // Lets the paints caused by show() happen now, before the counter is attached, so that they
    // are not counted.
    QCoreApplication::processEvents();
    PaintCounter counter;
    for (int line = 1; line <= 5; ++line) status->Label(line)->installEventFilter(&counter);
    status->ShowStatus("Scanning");
    // No events are processed after ShowStatus, so a count here can only come from a paint made
    // inside the call.
    for (int line = 1; line <= 5; ++line) EXPECT_GE(counter.paints[status->Label(line)], 1) << line;
    counter.paints.clear();
    status->RepaintStatus();
    for (int line = 1; line <= 5; ++line) EXPECT_GE(counter.paints[status->Label(line)], 1) << line;
}

}  // namespace
}  // namespace trackfold::testing
