// The memo editor: its text is the workspace's memo lines, and its buttons load, insert and save
// text files and change letter case without disturbing other bytes.

#include "dialogs/memoeditor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "qtapp.h"
#include "recordingui.h"
#include "tempdir.h"

namespace trackfold::testing {
namespace {

using Lines = std::vector<std::string>;

// Runs a real editor over a bare workspace and compares three places: the workspace's memo lines,
// the text box and the clipboard. A test starts either from the box, where Type makes the editor
// write the lines, or from the lines, which Refresh or show brings into the box. File dialogs are
// answered from ui.fileAnswers, so an answer has to be pushed before the click; with none left the
// dialog counts as cancelled. Memo lines are bytes while the box holds Unicode, hence the hex
// escapes.
class MemoEditorTest : public ::testing::Test {
  protected:
    void SetUp() override { ws.currentDirectory = dir.path().string(); }

    // The ASSERT leaves this helper, not the test that called it, so after a wrong button name the
    // test runs on with the failure recorded.
    void Click(const char* name) {
        auto* button = editor.findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        button->click();
    }
    // What the user would get by typing `text` into the box.
    void Type(const QString& text) { editor.TextBox().setPlainText(text); }
    QString Shown() { return editor.TextBox().toPlainText(); }

    // The widgets below need the application before they are made.
    QApplication& app = EnsureApplication();
    TempDir dir;
    Workspace ws;
    RecordingUi ui;
    // Declared last because it is built on ws and ui: members are made in this order and destroyed
    // in reverse, so both outlive the editor.
    MemoEditor editor{ws, ui};
};

TEST_F(MemoEditorTest, IsTheWindowWithItsTenButtons) {
    EXPECT_EQ(editor.objectName(), "TForm2");
    EXPECT_EQ(editor.windowTitle(), "Mp3 Memo Editor");
    EXPECT_EQ(editor.size(), QSize(535, 172));
    EXPECT_FALSE(editor.windowFlags() & Qt::WindowMaximizeButtonHint);
    const std::pair<const char*, const char*> buttons[] = {
        {"Button13", "Exit/Close"},   {"Button3", "Load textfile"},
        {"Button5", "Save textfile"}, {"Button4", "Insert textfile"},
        {"Button7", "Clear all"},     {"Button10", "Cut"},
        {"Button8", "Copy"},          {"Button9", "Paste"},
        {"Button11", "Lowercase"},    {"Button12", "Uppercase"}};
    // Starts below zero so that a first button at y 0 passes; from there the table's order must be
    // the order from top to bottom.
    int top = -1;
    for (const auto& [name, caption] : buttons) {
        auto* button = editor.findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_EQ(button->text(), caption);
        EXPECT_EQ(button->size(), QSize(67, 14));
        EXPECT_FALSE(button->toolTip().isEmpty()) << name;
        EXPECT_GT(button->y(), top) << name;
        top = button->y();
    }
    EXPECT_EQ(editor.findChild<QPushButton*>("Button8")->toolTip(), "Copy text to clipboard");
}

// E9 alone is é in Latin-1 but not valid UTF-8. Retyping the whole text leaves the first line
// looking the same, so its single byte stays, while the changed second line is stored as UTF-8,
// with ö as C3 B6.
TEST_F(MemoEditorTest, TypingWritesTheLinesBackAndKeepsTheBytesOfLinesNotEdited) {
    ws.memoText = {"Caf\xe9", "second", "third"};
    editor.Refresh();
    EXPECT_EQ(Shown(), QString::fromUtf8("Caf\xc3\xa9\nsecond\nthird\n"));
    Type(QString::fromUtf8("Caf\xc3\xa9\nsec\xc3\xb6nd\nthird\n"));
    EXPECT_EQ(ws.memoText, (Lines{"Caf\xe9", "sec\xc3\xb6nd", "third"}));
    Type(QString());
    EXPECT_TRUE(ws.memoText.empty());
}

TEST_F(MemoEditorTest, InsertPutsTheFileAfterTheFormerTextWhichGoesToTheClipboard) {
    const std::string file = dir.File("three.txt");
    WriteFileBytes(file, "f1\r\nf\xe9\r\nf3\r\n");

    // An empty editor just loads the file, bytes unchanged.
    ui.fileAnswers.push_back(file);
    QApplication::clipboard()->setText("before");
    Click("Button4");
    EXPECT_EQ(ws.memoText, (Lines{"f1", "f\xe9", "f3"}));
    EXPECT_EQ(QApplication::clipboard()->text(), "before");

    // Two lines without a final break: the second joins the file's first.
    Type("one\ntwo");
    ui.fileAnswers.push_back(file);
    Click("Button4");
    EXPECT_EQ(ws.memoText, (Lines{"one", "twof1", "f\xe9", "f3"}));
    EXPECT_EQ(QApplication::clipboard()->text(), "one\ntwo");
    // The cursor stands where the file's text begins: "one" is 3 characters, the break 1 and "two"
    // 3, which makes 7.
    EXPECT_EQ(editor.TextBox().textCursor().position(), 7);

    // With a final break the file starts on a line of its own.
    Type("one\n");
    ui.fileAnswers.push_back(file);
    Click("Button4");
    EXPECT_EQ(ws.memoText, (Lines{"one", "f1", "f\xe9", "f3"}));
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(MemoEditorTest, AFileThatCannotBeOpenedLeavesTextAndClipboardAlone) {
    const std::string missing = dir.File("missing.txt");
    for (const char* button : {"Button4", "Button3"}) {
        // Text, clipboard and messages are set anew for both buttons, so the second round can't
        // pass on what the first left behind.
        Type("keep me");
        QApplication::clipboard()->setText("clipboard");
        ui.messages.clear();
        ui.fileAnswers.push_back(missing);
        Click(button);
        EXPECT_EQ(Shown(), "keep me") << button;
        EXPECT_EQ(ws.memoText, Lines{"keep me"}) << button;
        EXPECT_EQ(QApplication::clipboard()->text(), "clipboard") << button;
        ASSERT_EQ(ui.messages.size(), 1u) << button;
        EXPECT_EQ(ui.messages[0].text, "Cannot open file " + missing);
        EXPECT_EQ(ui.messages[0].kind, MessageKind::Error);
    }
    // A cancelled dialog does nothing at all.
    Click("Button4");
    EXPECT_EQ(Shown(), "keep me");
    EXPECT_EQ(ui.messages.size(), 1u);
}

TEST_F(MemoEditorTest, LoadReplacesTheTextAndSaveWritesItWithTxtAdded) {
    const std::string source = dir.File("source.txt");
    // A lone CR, a lone LF and the end of the file each end a line here; the file saved below gets
    // CR LF after each line, the last included.
    WriteFileBytes(source, "a\xe9\rb\nc");
    ui.fileAnswers.push_back(source);
    Click("Button3");
    EXPECT_EQ(ws.memoText, (Lines{"a\xe9", "b", "c"}));

    ui.fileAnswers.push_back(dir.File("notes"));
    Click("Button5");
    ASSERT_EQ(ui.dialogs.size(), 2u);
    EXPECT_EQ(ui.dialogs[1].initialFileName, source);
    EXPECT_EQ(ui.dialogs[1].defaultExtension, "txt");
    EXPECT_EQ(ui.dialogs[1].filter, "Text files|*.txt|All files|*.*");
    EXPECT_EQ(ReadFileBytes(dir.File("notes.txt")), "a\xe9\r\nb\r\nc\r\n");

    // A name with an extension is kept as it is.
    ui.fileAnswers.push_back(dir.File("kept.memo"));
    Click("Button5");
    EXPECT_EQ(ReadFileBytes(dir.File("kept.memo")), "a\xe9\r\nb\r\nc\r\n");
    EXPECT_TRUE(ui.messages.empty());

    const std::string nowhere = dir.File("no/such/dir/x.txt");
    ui.fileAnswers.push_back(nowhere);
    Click("Button5");
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Cannot create file " + nowhere);
}

TEST_F(MemoEditorTest, CaseChangesOnlyAsciiLetters) {
    // The first line is split into two literals because a hex escape takes in as many hex digits
    // as follow, and the c of "code" is one. That line is valid UTF-8 while C5 E9 in the second is
    // not, so both kinds are covered.
    ws.memoText = {
        "\xc3\x9cn\xc3\xaf"
        "code abc",
        "\xc5\xe9 Mixed"};
    editor.Refresh();
    Click("Button12");
    EXPECT_EQ(ws.memoText, (Lines{"\xc3\x9cN\xc3\xaf"
                                  "CODE ABC",
                                  "\xc5\xe9 MIXED"}));
    EXPECT_EQ(Shown().split('\n')[0], QString::fromUtf8("\xc3\x9cN\xc3\xaf"
                                                        "CODE ABC"));
    // Lowercase is no undo: the M of "Mixed" comes back small, and Ü stays a capital because its
    // bytes are not ASCII.
    Click("Button11");
    EXPECT_EQ(ws.memoText, (Lines{"\xc3\x9cn\xc3\xaf"
                                  "code abc",
                                  "\xc5\xe9 mixed"}));
}

TEST_F(MemoEditorTest, ClosingKeepsTheTextAndEachShowingPlacesTheWindowAndTakesUpTheLines) {
    ui.mainWindow = Placement{100, 50};
    QSignalSpy closed(&editor, &MemoEditor::closed);
    editor.show();
    // The window goes 5 right of and 105 below the main window's place: 100 + 5 and 50 + 105.
    EXPECT_EQ(editor.pos(), QPoint(105, 155));
    Type("kept");
    Click("Button13");
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(ws.memoText, Lines{"kept"});

    ui.mainWindow = Placement{10, 20};
    editor.show();
    EXPECT_EQ(editor.pos(), QPoint(15, 125));
    // The lines still match the box, so the text stays as typed; a refill would have ended it with
    // a break, as in the checks below.
    EXPECT_EQ(Shown(), "kept");

    // Hidden from outside (the main window's toggle) it says nothing; a command's lines show.
    editor.hide();
    EXPECT_EQ(closed.count(), 1);
    ws.memoText = {"from", "a file"};
    editor.show();
    EXPECT_EQ(Shown(), "from\na file\n");
    ws.memoText = {"again"};
    editor.Refresh();
    EXPECT_EQ(Shown(), "again\n");
    editor.close();
    EXPECT_EQ(closed.count(), 2);
}

TEST_F(MemoEditorTest, ClearCutAndPasteGoThroughTheClipboard) {
    Type("abc");
    editor.TextBox().selectAll();
    Click("Button10");
    EXPECT_TRUE(ws.memoText.empty());
    EXPECT_EQ(QApplication::clipboard()->text(), "abc");
    // Cutting left an empty box, and a paste leaves the cursor after the pasted text, so two
    // pastes give "abcabc".
    Click("Button9");
    Click("Button9");
    EXPECT_EQ(ws.memoText, Lines{"abcabc"});
    Click("Button7");
    EXPECT_TRUE(ws.memoText.empty());
    EXPECT_EQ(Shown(), "");
}

TEST_F(MemoEditorTest, WhileACommandRunsTheLinesStayAsTheyAre) {
    ws.memoText = {"being written"};
    editor.Refresh();
    ws.commandRunning = true;
    Type("typed meanwhile");
    for (const char* button : {"Button7", "Button12", "Button9"}) Click(button);
    EXPECT_EQ(ws.memoText, Lines{"being written"});
    // The box is back to the lines once pending events have run, so it is checked after them and
    // not right after the typing.
    QCoreApplication::processEvents();
    EXPECT_EQ(Shown(), "being written\n");
    ws.commandRunning = false;
    Type("afterwards");
    EXPECT_EQ(ws.memoText, Lines{"afterwards"});
}

}  // namespace
}  // namespace trackfold::testing
