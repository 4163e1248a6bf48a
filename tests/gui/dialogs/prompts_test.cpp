// The two prompts, the about box and the splash window: their make-up and how they answer the
// keyboard and the mouse. Dialogs run through a scripted runner, never the user.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <functional>

#include "dialogs/aboutform.h"
#include "dialogs/driveaskform.h"
#include "dialogs/splashwindow.h"
#include "dialogs/valueprompt.h"
#include "qtapp.h"

namespace trackfold::testing {
namespace {

// Shows the dialog, lets `act` use it like a user would, and reports how it was left; records
// where it stood meanwhile.
struct ScriptedRunner {
    // Called anew for each showing, so a test can replace it between two questions to the same
    // prompt.
    std::function<void(QDialog&, QLineEdit&)> act;
    QPoint shownAt;
    // Taken after act and before the runner hides the dialog, so false means that the dialog
    // closed by itself.
    bool stillOpen = false;

    // The dialog is shown without an event loop of its own, so act runs to its end and the result
    // is returned at once, where exec() would wait for a user. The returned function points back
    // to this object, which must therefore outlive the prompt.
    DialogRunner Runner() {
        return [this](QDialog& dialog) {
            dialog.show();
            shownAt = dialog.pos();
            act(dialog, *dialog.findChild<QLineEdit*>(QStringLiteral("Edit1")));
            stillOpen = dialog.isVisible();
            dialog.hide();
            return dialog.result();
        };
    }
};

// Both prompts asked through the same runner: the answer, and the box for looking at.
struct PromptCase {
    // Both the expected object name and the label in failure messages.
    const char* name;
    std::function<std::unique_ptr<PromptDialog>(DialogRunner)> make;
    std::function<std::optional<std::string>(PromptDialog&, Placement)> ask;
    QSize size;
    QPoint offset;  // from the placement asked for to where the box stands
};

// The two Ask functions take different arguments, so each row wraps its own in a common form. The
// casts hold because a prompt is only ever passed to the ask of the row that made it.
std::vector<PromptCase> PromptCases() {
    return {
        {"TForm4", [](DialogRunner run) { return std::make_unique<ValuePrompt>(std::move(run)); },
         [](PromptDialog& p, Placement where) { return static_cast<ValuePrompt&>(p).Ask(where); },
         QSize(258, 43), QPoint(0, 0)},
        {"TDriveAskForm",
         [](DialogRunner run) { return std::make_unique<DriveAskForm>(std::move(run)); },
         [](PromptDialog& p, Placement mainWindow) {
             return static_cast<DriveAskForm&>(p).Ask("", mainWindow);
         },
         QSize(254, 42), QPoint(200, 100)},
    };
}

class PromptsTest : public ::testing::Test {
  protected:
    void SetUp() override { EnsureApplication(); }
};

TEST_F(PromptsTest, EnterAcceptsWhatWasTypedAndEscapeDoesNothing) {
    for (const PromptCase& c : PromptCases()) {
        SCOPED_TRACE(c.name);
        ScriptedRunner script;
        auto prompt = c.make(script.Runner());
        EXPECT_EQ(prompt->objectName(), c.name);
        EXPECT_EQ(prompt->size(), c.size);
        EXPECT_TRUE(prompt->windowFlags() & Qt::FramelessWindowHint);

        script.act = [](QDialog&, QLineEdit& edit) {
            QTest::keyClicks(&edit, "Rock");
            QTest::keyClick(&edit, Qt::Key_Return);
        };
        EXPECT_EQ(c.ask(*prompt, {40, 30}), "Rock");
        // The value prompt stands at the placement itself, (40, 30); the drive prompt stands 200
        // to the right of and 100 below it, at (240, 130).
        EXPECT_EQ(script.shownAt, QPoint(40, 30) + c.offset);

        // Escape neither answers nor closes; Cancel does. The box follows the window's new place.
        script.act = [](QDialog& dialog, QLineEdit& edit) {
            // Sent to the edit field and to the dialog, since a QDialog by default closes on
            // Escape whichever of them had the focus.
            QTest::keyClick(&edit, Qt::Key_Escape);
            QTest::keyClick(&dialog, Qt::Key_Escape);
            ASSERT_TRUE(dialog.isVisible());
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("Button2")),
                              Qt::LeftButton);
        };
        // Cancel gives no value at all, which is different from an accepted empty text.
        EXPECT_EQ(c.ask(*prompt, {300, 200}), std::nullopt);
        EXPECT_EQ(script.shownAt, QPoint(300, 200) + c.offset);

        script.act = [](QDialog& dialog, QLineEdit& edit) {
            // setText replaces whatever the box holds, where typed keys would be added to it.
            edit.setText("Jazz");
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("Button1")),
                              Qt::LeftButton);
        };
        EXPECT_EQ(c.ask(*prompt, {0, 0}), "Jazz");
    }
}

TEST_F(PromptsTest, TheDrivePromptOffersTheVolumeLabelAndTakesAnEmptyName) {
    ScriptedRunner script;
    DriveAskForm prompt(script.Runner());
    QString offered;
    // Notes what the box offers before clearing it. Key_Enter is the keypad's key, separate from
    // Key_Return, and must accept as well.
    script.act = [&](QDialog&, QLineEdit& edit) {
        offered = edit.text();
        edit.clear();
        QTest::keyClick(&edit, Qt::Key_Enter);
    };
    // A label that is no UTF-8 is shown as Windows-1252.
    EXPECT_EQ(prompt.Ask("M\xfcsik CD", std::nullopt), "");
    // The byte 0xFC alone is ü in Windows-1252. The name returned above is an empty string and not
    // nullopt, because the user accepted it.
    EXPECT_EQ(offered, QString::fromUtf8("Müsik CD"));
    EXPECT_FALSE(script.stillOpen);

    script.act = [&](QDialog&, QLineEdit& edit) {
        offered = edit.text();
        QTest::keyClick(&edit, Qt::Key_Return);
    };
    // Accepting the offered label without touching it returns it as the name.
    EXPECT_EQ(prompt.Ask("BACKUP_07", Placement{10, 10}), "BACKUP_07");
    EXPECT_EQ(offered, "BACKUP_07");
}

TEST_F(PromptsTest, TheAboutBoxIsBlackWithItsLinksAndCredits) {
    std::vector<QUrl> opened;
    // The links get this function for opening an address, so the clicks below are recorded and no
    // browser starts.
    AboutForm about([&](const QUrl& url) { opened.push_back(url); });
    EXPECT_EQ(about.objectName(), "TAboutForm");
    EXPECT_EQ(about.size(), QSize(574, 234));
    EXPECT_TRUE(about.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(about.palette().color(QPalette::Window), QColor(Qt::black));

    auto* memo = about.findChild<QTextEdit*>(QStringLiteral("Memo1"));
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->geometry(), QRect(0, 32, 574, 202));
    EXPECT_TRUE(memo->isReadOnly());
    EXPECT_EQ(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_TRUE(memo->toPlainText().contains("Trackfold 2.0"));
    // The alignment value can hold vertical flags as well, so only the horizontal centring bit is
    // compared.
    EXPECT_EQ(memo->document()->firstBlock().blockFormat().alignment() & Qt::AlignHCenter,
              Qt::AlignHCenter);

    EXPECT_EQ(about.findChild<QLabel*>(QStringLiteral("Label1"))->text(),
              "Visit the following websites:");
    EXPECT_EQ(about.findChild<QLabel*>(QStringLiteral("Label2"))->text(),
              "For skin download, click here:");
    // An ASSERT, because the checks below use the links by index up to 4.
    ASSERT_EQ(about.Links().size(), 5u);
    about.ShowAbout();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    // While it is up, the other windows take no input.
    EXPECT_EQ(QApplication::activeModalWidget(), &about);
    const QRect screen = about.screen()->geometry();
    // Only the horizontal position is checked: the centre of the box must match the screen's
    // exactly.
    EXPECT_EQ(about.geometry().center().x() - screen.center().x(), 0);
    for (UrlLabel* link : about.Links()) {
        EXPECT_TRUE(link->url().isValid()) << link->text().toStdString();
        EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(0x99, 0xAA, 0xFF));
        // Each link stays within the strip above the credits, on its caption's line.
        EXPECT_LE(link->geometry().bottom(), 31);
        // The limits come from the neighbours: the credits start at y = 32 and the button at x =
        // 536, so 31 and 535 are the last row and column left for a link.
        EXPECT_LE(link->geometry().right(), 535);
        QTest::mouseClick(link, Qt::LeftButton);
    }
    ASSERT_EQ(opened.size(), 5u);
    // Each click must open the address of the link clicked, in the order of the clicks.
    for (std::size_t i = 0; i < opened.size(); ++i) EXPECT_EQ(opened[i], about.Links()[i]->url());
    // The last link stands lower than the first, so the links take up more than one row.
    EXPECT_GT(about.Links()[4]->y(), about.Links()[0]->y());

    auto* ok = about.findChild<QPushButton*>(QStringLiteral("Button1"));
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->geometry(), QRect(536, 0, 38, 22));
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_FALSE(about.isVisible());
    // Closing must also end the modal state, or the other windows would stay locked.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(PromptsTest, TheSplashShowsThePictureAndIsGoneForGoodWhenItsTimeIsUp) {
    QTemporaryDir dir;
    const QString path = dir.filePath("splash.bmp");
    // Larger than the window's 397 by 297, so the picture fills it completely. A BMP keeps colours
    // exactly, which allows the pixel comparison below.
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(qRgb(10, 120, 200));
    ASSERT_TRUE(picture.save(path, "BMP"));

    // The second argument is how long the splash lives, counted from here and not from
    // ShowSplash().
    SplashWindow splash(path, 200);
    EXPECT_EQ(splash.objectName(), "TForm3");
    EXPECT_EQ(splash.size(), QSize(397, 297));
    EXPECT_TRUE(splash.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(splash.StatusLabel()->text(), "Loading");
    EXPECT_EQ(splash.StatusLabel()->geometry(), QRect(0, 271, 397, 13));
    EXPECT_EQ(splash.ProgressLabel()->y(), 283);
    EXPECT_TRUE(splash.ProgressLabel()->text().isEmpty());

    splash.ShowSplash();
    splash.SetStatus("Initializing...");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&splash));
    const QImage shown = splash.grab().toImage();
    EXPECT_EQ(shown.pixel(5, 5), qRgb(10, 120, 200));
    EXPECT_EQ(splash.StatusLabel()->text(), "Initializing...");

    // Waits with the event loop running so that the splash's time can pass, and goes on as soon as
    // it is freed. The 5000 milliseconds are only an upper limit for slow machines.
    ASSERT_TRUE(QTest::qWaitFor([&] { return splash.IsFreed(); }, 5000));
    EXPECT_FALSE(splash.isVisible());
    // Once freed, the splash ignores further calls to show it.
    splash.ShowSplash();
    EXPECT_FALSE(splash.isVisible());

    // Its time runs from its making, whether it was ever shown or not.
    SplashWindow unseen(dir.filePath("missing.bmp"), 50);
    // The picture does not exist here, yet the window can still be made and its time still runs
    // out.
    ASSERT_TRUE(QTest::qWaitFor([&] { return unseen.IsFreed(); }, 5000));
    unseen.ShowSplash();
    EXPECT_FALSE(unseen.isVisible());
}

}  // namespace
}  // namespace trackfold::testing
