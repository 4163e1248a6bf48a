// The desktop port: file filters in Qt's form, the status display, and the dialogs as the
// commands ask for them (run by a recorder instead of the user).

#include "qtuserinterface.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>
#include <deque>
#include <memory>

#include "dialogs/valueprompt.h"
#include "qtapp.h"
#include "skin/statusdisplay.h"

namespace trackfold::testing {
namespace {

// A filter as the commands write it and the string Qt's file dialog expects for it.
struct FilterCase {
    const char* filter;
    const char* qt;
};

TEST(QtFileFilterTest, ConvertsPairsAndPatternLists) {
    // Descriptions and pattern lists alternate between the bars. Semicolons turn into spaces
    // inside the brackets, pairs are joined by two semicolons, and a bar at the end adds no empty
    // pair. A description without patterns keeps empty brackets.
    const FilterCase cases[] = {
        {"", ""},
        {"Trackfold database|*.qtb", "Trackfold database (*.qtb)"},
        // Every file, also those without an extension.
        {"Playlists|*.m3u;*.pls|All files|*.*", "Playlists (*.m3u *.pls);;All files (*)"},
        {"Odd|*.mp3; *.*", "Odd (*.mp3 *)"},
        {"Songs|*.mp3;*.mp2;*.mpg", "Songs (*.mp3 *.mp2 *.mpg)"},
        {"Lonely description", "Lonely description ()"},
        {"Text|*.txt|", "Text (*.txt)"},
    };
    for (const FilterCase& c : cases)
        EXPECT_EQ(QtFileFilter(c.filter).toStdString(), c.qt) << c.filter;
}

// What the recorder saw of one dialog.
struct SeenDialog {
    // A field that does not apply to the kind of dialog seen keeps its default.
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QPoint position;
    QString title;
    QStringList nameFilters;
    QString defaultSuffix;
    QString directory;
    bool save = false;
};

// Runs every dialog of the port through Run, which notes what it shows and gives the next queued
// answer. The status display is declared after the window and so is destroyed before it.
class QtUserInterfaceTest : public ::testing::Test {
  protected:
    // The widgets are made here and not as plain members, because those would be built before the
    // application exists.
    void SetUp() override {
        EnsureApplication();
        window = std::make_unique<QWidget>();
        status = std::make_unique<StatusDisplay>(window.get());
        QtSurfaces surfaces;
        surfaces.window = window.get();
        surfaces.status = status.get();
        // The search box and the label belong to the window, which deletes them.
        surfaces.searchBox = new QLineEdit(window.get());
        surfaces.statistics[1] = new QLabel(window.get());
        ui.SetSurfaces(surfaces);
    }

    int Run(QDialog& dialog) {
        SeenDialog seen;
        seen.position = dialog.pos();
        // The kinds are tried in this order because a file dialog can hold a line edit of its own;
        // the last branch is meant for the value prompt only.
        if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
            seen.text = box->text();
            seen.icon = box->icon();
            seen.buttons = box->standardButtons();
        } else if (auto* files = qobject_cast<QFileDialog*>(&dialog)) {
            seen.title = files->windowTitle();
            seen.nameFilters = files->nameFilters();
            seen.defaultSuffix = files->defaultSuffix();
            seen.directory = files->directory().absolutePath();
            seen.save = files->acceptMode() == QFileDialog::AcceptSave;
        } else if (auto* edit = dialog.findChild<QLineEdit*>()) {
            // Types a text even when the answer will be a refusal, so a test can see that it is
            // then dropped.
            edit->setText(QString::fromUtf8("Caf\xc3\xa9"));
        }
        seen_.push_back(seen);
        // An empty queue means that the user closes the dialog. The answer is read before it is
        // taken off, since the front of an empty deque must not be touched.
        const int answer = answers.empty() ? QDialog::Rejected : answers.front();
        if (!answers.empty()) answers.pop_front();
        return answer;
    }

    std::deque<int> answers;
    std::vector<SeenDialog> seen_;
    QtUserInterface ui{[this](QDialog& dialog) { return Run(dialog); }};
    std::unique_ptr<QWidget> window;
    std::unique_ptr<StatusDisplay> status;
};

TEST_F(QtUserInterfaceTest, StatusLinesKeepTheLastFiveAndLineWritesDoNotScroll) {
    for (const char* line : {"one", "two", "three", "four", "five", "six"}) ui.ShowStatus(line);
    EXPECT_EQ(status->Line(1), "two");
    EXPECT_EQ(status->Line(5), "six");
    ui.SetStatusLine(3, "middle");
    EXPECT_EQ(status->Line(3), "middle");
    EXPECT_EQ(status->Line(5), "six");
}

TEST_F(QtUserInterfaceTest, YesNoQuestionIsPlacedAndAnswered) {
    answers = {QMessageBox::Yes, QMessageBox::No};
    EXPECT_TRUE(ui.AskYesNo("Delete it?", Placement{140, 60}));
    EXPECT_FALSE(ui.AskYesNo("Really?", std::nullopt));
    ASSERT_EQ(seen_.size(), 2u);
    EXPECT_EQ(seen_[0].text, "Delete it?");
    EXPECT_EQ(seen_[0].buttons, QMessageBox::Yes | QMessageBox::No);
    // The position was read before the dialog ran, so the placement has to be applied by then.
    EXPECT_EQ(seen_[0].position, QPoint(140, 60));
    EXPECT_EQ(seen_[1].text, "Really?");
}

TEST_F(QtUserInterfaceTest, AThreeWayQuestionShowsItsAnswersAndClosingGivesTheLast) {
    QStringList captions;
    // Its own port, because captions and the escape button must be read while the box exists; Run
    // then answers as usual.
    QtUserInterface asking{[&](QDialog& dialog) {
        auto* box = qobject_cast<QMessageBox*>(&dialog);
        for (QMessageBox::StandardButton b : {QMessageBox::Yes, QMessageBox::No,
                                              QMessageBox::Cancel})
            captions.push_back(box->button(b)->text());
        EXPECT_EQ(box->escapeButton(), box->button(QMessageBox::Cancel));
        EXPECT_EQ(box->text(), "songs.qtb changed");
        return Run(dialog);
    }};
    const std::array<std::string, 3> choices = {"Reload", "Save anyway", "Cancel"};
    // The first three are the buttons in order, giving 0, 1 and 2. Rejected matches no button and
    // must count as the last choice, also 2.
    answers = {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel, QDialog::Rejected};
    for (int expected : {0, 1, 2, 2})
        EXPECT_EQ(asking.AskThreeWay("songs.qtb changed", choices, std::nullopt), expected);
    // The box is shown four times and each time adds its three captions, so the first three are
    // enough.
    EXPECT_EQ(captions.mid(0, 3), (QStringList{"Reload", "Save anyway", "Cancel"}));
}

TEST_F(QtUserInterfaceTest, MessagesShowCellBytesConvertedWithTheirKind) {
    // The cell holds é as the single byte E9, which must reach the box as that character and not
    // as broken UTF-8. The "<b>" must come through unchanged.
    ui.ShowMessage("Caf\xe9 <b>", MessageKind::Error);
    ui.ShowMessage("Done", MessageKind::Information);
    ASSERT_EQ(seen_.size(), 2u);
    EXPECT_EQ(seen_[0].text, QString::fromUtf8("Caf\xc3\xa9 <b>"));
    EXPECT_EQ(seen_[0].icon, QMessageBox::Critical);
    EXPECT_EQ(seen_[1].icon, QMessageBox::Information);
}

TEST_F(QtUserInterfaceTest, WhileOnTheStatusLineOnlyNoBoxOrDialogWaitsForAnAnswer) {
    // These would accept everything if a dialog did run. They stay in the queue, and the question
    // after the block takes the first.
    answers = {QMessageBox::Yes, QMessageBox::Yes, QDialog::Accepted};
    {
        // Two guards at once, since commands that set the mode may be nested.
        QtUserInterface::StatusLineOnly outer(ui);
        QtUserInterface::StatusLineOnly inner(ui);
        ui.ShowMessage("Cannot play a.m4a", MessageKind::Error);
        // Without a user each question gets its declining answer: no, the last choice, or no file.
        EXPECT_FALSE(ui.AskYesNo("Delete it?", std::nullopt));
        EXPECT_EQ(ui.AskThreeWay("songs.qtb changed", {"Reload", "Save anyway", "Cancel"},
                                 std::nullopt),
                  2);
        EXPECT_EQ(ui.ChooseFileToOpen({"Load", "", "qtb", ""}), std::nullopt);
        EXPECT_EQ(status->Line(5), "songs.qtb changed");
        EXPECT_EQ(status->Line(3), "Cannot play a.m4a");
    }
    EXPECT_TRUE(seen_.empty());
    // The mode ends with the last guard.
    EXPECT_TRUE(ui.AskYesNo("Delete it?", std::nullopt));
    EXPECT_EQ(seen_.size(), 1u);
}

TEST_F(QtUserInterfaceTest, SaveDialogGetsTheRequestAndCancelChoosesNothing) {
    FileDialogRequest request{"Save database as...", "Trackfold database|*.qtb|All|*.*", "qtb",
                              QDir::tempPath().toStdString()};
    // No answer is queued, so the dialog is cancelled; what it was given has been recorded all the
    // same.
    EXPECT_EQ(ui.ChooseFileToSave(request), std::nullopt);
    ASSERT_EQ(seen_.size(), 1u);
    EXPECT_TRUE(seen_[0].save);
    EXPECT_EQ(seen_[0].title, "Save database as...");
    EXPECT_EQ(seen_[0].nameFilters, QStringList({"Trackfold database (*.qtb)", "All (*)"}));
    EXPECT_EQ(seen_[0].defaultSuffix, "qtb");
    // Both sides go through QDir, so a difference in how the path is written does not matter.
    EXPECT_EQ(seen_[0].directory, QDir(QDir::tempPath()).absolutePath());
}

TEST_F(QtUserInterfaceTest, ValuePromptReturnsTypedTextAsUtf8OrNothing) {
    // The prompt gets the same runner, so Run types the text into its line edit and gives the
    // queued answer.
    ValuePrompt prompt([this](QDialog& dialog) { return Run(dialog); }, window.get());
    QtDialogs dialogs;
    dialogs.valuePrompt = &prompt;
    ui.SetDialogs(dialogs);
    answers = {QDialog::Accepted, QDialog::Rejected};
    EXPECT_EQ(ui.AskValue(std::nullopt), std::optional<std::string>("Caf\xc3\xa9"));
    EXPECT_EQ(ui.AskValue(std::nullopt), std::nullopt);
}

TEST_F(QtUserInterfaceTest, WindowPiecesFollowThePort) {
    ui.SetSearchBoxVisible(false);
    // The window is never shown, so isVisible would be false in any case; isHidden tells whether
    // the box itself was hidden.
    EXPECT_TRUE(ui.Surfaces().searchBox->isHidden());
    ui.ShowStatistic(StatisticLabel::SelectedCount, "12");
    // The selected count belongs to slot 1, the only label SetUp provides.
    EXPECT_EQ(ui.Surfaces().statistics[1]->text(), "12");
    window->move(30, 40);
    EXPECT_EQ(ui.MainWindowPosition(), (Placement{30, 40}));
}

TEST_F(QtUserInterfaceTest, NestedBusyCursorsEndWithTheOuterOne) {
    {
        BusyCursor outer(ui);
        {
            BusyCursor inner(ui);
            EXPECT_EQ(ui.BusyDepth(), 2);
        }
        // The inner cursor has ended but the outer one still holds, so the wait cursor must be
        // there. The check also guards the pointer used next.
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    // Qt gives null only when no override is left, so nothing may remain on its stack of cursors.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace trackfold::testing
