/*
 * Edits the workspace's memo lines in a text box, with a column of buttons for files, clipboard
 * and letter case. ws_.memoText is the real text: typing, cutting, pasting and clearing reach it
 * through textChanged and WriteBack, while loading, inserting and case changes alter it first and
 * then call ShowLines to refill the box. The flag syncing_ keeps the second path from setting off
 * the first, and synced_ records which lines the box last agreed with. While ws_.commandRunning is
 * set the lines must not change, so the editing commands return at once and typed changes are put
 * back.
 */
#include "dialogs/memoeditor.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QTextCursor>
#include <algorithm>

#include "base/paths.h"
#include "base/replacementfile.h"
#include "base/textfile.h"
#include "skin/widgetlook.h"

namespace trackfold {

namespace {

// Windows colour values (0x00BBGGRR): the window's green and the text box's 6303781.
const QColor kWindowColour(0, 128, 0);
const QColor kTextBoxColour(0x25, 0x30, 0x60);

constexpr int kPanelWidth = 71;
constexpr int kButtonWidth = 67;
constexpr int kButtonHeight = 14;
constexpr int kButtonPitch = 16;

const char* const kTextFilter = "Text files|*.txt|All files|*.*";

// One button of the column; `click` is connected directly, so a new command needs only a row here,
// a larger array size and an object name in CreateButtons.
struct ButtonText {
    const char* caption;
    const char* hint;
    void (MemoEditor::*click)();
};

// Top to bottom.
const std::array<ButtonText, 10> kButtons = {{
    {"Exit/Close", "Close this window", &MemoEditor::CloseEditor},
    {"Load textfile", "Load all text from a TXT-file", &MemoEditor::LoadTextFile},
    {"Save textfile", "Save the text to a TXT-file", &MemoEditor::SaveTextFile},
    {"Insert textfile", "Insert textfile at current cursor pos.", &MemoEditor::InsertTextFile},
    {"Clear all", "Clear all text, USE WITH CAUTION!", &MemoEditor::ClearAll},
    {"Cut", "Cut text to clipboard", &MemoEditor::CutText},
    {"Copy", "Copy text to clipboard", &MemoEditor::CopyText},
    {"Paste", "Paste text from clipboard", &MemoEditor::PasteText},
    {"Lowercase", "Makes all characters in text lowercase", &MemoEditor::MakeLowercase},
    {"Uppercase", "Makes all characters in text uppercase", &MemoEditor::MakeUppercase},
}};

QFont SystemFont() {
    QFont font(QStringLiteral("System"));
    // Where no font called "System" is installed, the hint and the fixed pitch steer Qt to a
    // monospaced one.
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

}  // namespace

MemoEditor::MemoEditor(Workspace& ws, UserInterface& ui, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      ws_(ws),
      ui_(ui) {
    setObjectName(QStringLiteral("TForm2"));
    setWindowTitle(QStringLiteral("Mp3 Memo Editor"));
    resize(535, 172);
    QPalette windowPalette = palette();
    windowPalette.setColor(QPalette::Window, kWindowColour);
    setPalette(windowPalette);
    setAutoFillBackground(true);

    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName(QStringLiteral("Memo1"));
    memo_->setFrameShape(QFrame::NoFrame);
    memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo_->setFont(SystemFont());
    memo_->viewport()->setCursor(Qt::ArrowCursor);
    QPalette memoPalette = memo_->palette();
    memoPalette.setColor(QPalette::Base, kTextBoxColour);
    memoPalette.setColor(QPalette::Text, Qt::white);
    memo_->setPalette(memoPalette);
    // setPlainText emits textChanged as well. Without the flag each refill would be read back as
    // if the user had typed it.
    connect(memo_, &QPlainTextEdit::textChanged, this, [this] {
        if (!syncing_) WriteBack();
    });

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFixedWidth(kPanelWidth);
    CreateButtons(*panel);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(memo_, 1);
    layout->addWidget(panel);

    // Last, because it needs memo_: takes over the lines the workspace already holds.
    Refresh();
}

void MemoEditor::CreateButtons(QWidget& panel) {
    // Where the classic dialog face is missing, a metric-compatible sans keeps the captions
    // inside the small buttons.
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("Arial")});
    font.setPixelSize(10);
    for (std::size_t i = 0; i < kButtons.size(); ++i) {
        const ButtonText& text = kButtons[i];
        auto* button = new QPushButton(QString::fromLatin1(text.caption), &panel);
        button->setToolTip(QString::fromLatin1(text.hint));
        QFont own = font;
        own.setBold(i == 0);
        button->setFont(own);
        // The last of the ten buttons starts at 2 + 9 * 16 = 146 and ends at 160, within the
        // window's initial height of 172.
        button->setGeometry(2, 2 + static_cast<int>(i) * kButtonPitch, kButtonWidth, kButtonHeight);
        // A click does not take the keyboard focus, so the user can go on typing in the text.
        button->setFocusPolicy(Qt::TabFocus);
        connect(button, &QPushButton::clicked, this, text.click);
        buttons_[i] = button;
    }
    // The names go by position in kButtons; reordering that table means reordering these lines
    // too.
    buttons_[0]->setObjectName(QStringLiteral("Button13"));
    buttons_[1]->setObjectName(QStringLiteral("Button3"));
    buttons_[2]->setObjectName(QStringLiteral("Button5"));
    buttons_[3]->setObjectName(QStringLiteral("Button4"));
    buttons_[4]->setObjectName(QStringLiteral("Button7"));
    buttons_[5]->setObjectName(QStringLiteral("Button10"));
    buttons_[6]->setObjectName(QStringLiteral("Button8"));
    buttons_[7]->setObjectName(QStringLiteral("Button9"));
    buttons_[8]->setObjectName(QStringLiteral("Button11"));
    buttons_[9]->setObjectName(QStringLiteral("Button12"));
}

void MemoEditor::Refresh() {
    // Lines put in one by one each end with a break, so the caret can stand below the last one.
    ShowLines(true);
}

// Refills the box from ws_.memoText. The lines do not record whether the last one ended with a
// break, so the caller says so: "a" and "b" become "a\nb\n" with it and "a\nb" without. No lines
// at all give an empty box either way.
void MemoEditor::ShowLines(bool endsWithBreak, int caret) {
    QStringList shown;
    shown.reserve(static_cast<qsizetype>(ws_.memoText.size()));
    for (const std::string& line : ws_.memoText) shown.push_back(ShownText(line));
    QString text = shown.join(QLatin1Char('\n'));
    if (endsWithBreak && !ws_.memoText.empty()) text += QLatin1Char('\n');
    syncing_ = true;
    memo_->setPlainText(text);
    QTextCursor cursor = memo_->textCursor();
    // The caret may come from an earlier, longer text; a position beyond the end would be refused
    // by QTextCursor.
    cursor.setPosition(std::clamp(caret, 0, static_cast<int>(text.size())));
    memo_->setTextCursor(cursor);
    syncing_ = false;
    synced_ = ws_.memoText;
}

void MemoEditor::WriteBack() {
    // A running command may be writing these lines into files one by one: they stay as they are
    // until it ends. The box is put back once the edit in progress has finished.
    if (ws_.commandRunning) {
        // Queued, because replacing the text inside its own textChanged signal would interfere
        // with the edit still under way.
        QMetaObject::invokeMethod(
            this, [this] { ShowLines(true); }, Qt::QueuedConnection);
        return;
    }
    const QString text = memo_->toPlainText();
    std::vector<std::string> lines;
    // Splitting an empty text would give one empty line where there should be none. "a\n\nb\n"
    // splits into four parts, of which the empty last one is dropped, leaving "a", "" and "b".
    if (!text.isEmpty()) {
        QStringList shown = text.split(QLatin1Char('\n'));
        // A break at the very end opens no line of its own.
        if (text.endsWith(QLatin1Char('\n'))) shown.removeLast();
        lines.reserve(static_cast<std::size_t>(shown.size()));
        for (const QString& line : shown) lines.push_back(line.toStdString());
    }
    // The box holds only the shown form of the lines, so the former bytes are handed over too and
    // not simply replaced by the new UTF-8.
    ws_.memoText = KeepUneditedLineBytes(ws_.memoText, std::move(lines));
    synced_ = ws_.memoText;
}

// Asks the box, as the list of lines cannot tell. Callers need the answer before they refill the
// box.
bool MemoEditor::EndsWithBreak() const {
    return memo_->toPlainText().endsWith(QLatin1Char('\n'));
}

void MemoEditor::setVisible(bool visible) {
    if (visible && !isVisible()) {
        // Other code may have changed the lines while the window was hidden. If they are the same,
        // the box keeps its caret and undo history.
        if (ws_.memoText != synced_) Refresh();
        if (std::optional<Placement> main = ui_.MainWindowPosition())
            move(main->left + 5, main->top + 105);
    }
    QWidget::setVisible(visible);
}

void MemoEditor::closeEvent(QCloseEvent* event) {
    event->accept();
    // Emitted for the window's own close button and for CloseEditor alike, since both go through
    // close handling; hide() would skip it.
    emit closed();
}

std::string MemoEditor::ChosenPath(const std::string& chosen) {
    std::string path = AbsolutePath(ws_.currentDirectory, chosen);
    std::string directory = DirectoryPart(path);
    // Drops the separator at the end, but leaves a root directory "/" whole.
    if (directory.size() > 1) directory.pop_back();
    // The next file dialog starts in this directory, even if the file itself then cannot be read
    // or written.
    ws_.currentDirectory = directory;
    return path;
}

// Returns nothing both on cancel and on a read error, but only the error shows a message. `path`
// is set as soon as a file was chosen.
std::optional<std::string> MemoEditor::ReadChosenFile(std::string& path) {
    const std::optional<std::string> chosen =
        ui_.ChooseFileToOpen({"", kTextFilter, "", ws_.currentDirectory});
    if (!chosen || chosen->empty()) return std::nullopt;
    path = ChosenPath(*chosen);
    Result<std::string> bytes = ReadTextFile(path);
    if (!bytes) {
        ui_.ShowMessage("Cannot open file " + path, MessageKind::Error);
        return std::nullopt;
    }
    return *std::move(bytes);
}

void MemoEditor::CloseEditor() {
    close();
}

void MemoEditor::LoadTextFile() {
    if (ws_.commandRunning) return;
    std::string path;
    const std::optional<std::string> bytes = ReadChosenFile(path);
    if (!bytes) return;
    ws_.memoText = SplitTextLines(*bytes);
    ShowLines(EndsWithLineBreak(*bytes));
    // Set only after a successful read, so that the save dialog then offers the loaded file's
    // name.
    saveName_ = path;
}

void MemoEditor::SaveTextFile() {
    // No check for a running command: saving only reads the lines.
    FileDialogRequest request{"", kTextFilter, "txt", ws_.currentDirectory, saveName_};
    const std::optional<std::string> chosen = ui_.ChooseFileToSave(request);
    if (!chosen || chosen->empty()) return;
    std::string name = *chosen;
    // The dialog adds its default extension to a name typed without one.
    if (const std::string base = FileNamePart(name);
        !base.empty() && base.find('.') == std::string::npos)
        name += "." + request.defaultExtension;
    const std::string path = ChosenPath(name);
    // Remembered before writing, so after a failure the dialog offers the same name again.
    saveName_ = path;
    if (!ReplaceFileContents(path, JoinTextLines(ws_.memoText)))
        ui_.ShowMessage("Cannot create file " + path, MessageKind::Error);
}

void MemoEditor::InsertTextFile() {
    if (ws_.commandRunning) return;
    // The file is read before the text is touched, so a file that cannot be opened leaves the
    // text and the clipboard as they were.
    std::string path;
    const std::optional<std::string> bytes = ReadChosenFile(path);
    if (!bytes) return;
    const QString former = memo_->toPlainText();
    // The former text goes by way of the clipboard, and stays there.
    if (!former.isEmpty()) QApplication::clipboard()->setText(former);
    std::string text;
    // Built from the stored lines and not from `former`, whose characters are only their shown
    // form.
    for (std::size_t i = 0; i < ws_.memoText.size(); ++i) {
        if (i > 0) text += "\r\n";
        text += ws_.memoText[i];
    }
    // Decides whether the file starts on a new line: "a", "b" and a file "c" give a last line "c"
    // with the break, "bc" without it.
    if (EndsWithBreak()) text += "\r\n";
    text += *bytes;
    ws_.memoText = SplitTextLines(text);
    // Puts the caret where the former text ended, which is where the file's text begins.
    ShowLines(EndsWithLineBreak(text), static_cast<int>(former.size()));
}

void MemoEditor::ClearAll() {
    if (ws_.commandRunning) return;
    // Needs no change to ws_.memoText here: the textChanged signal runs WriteBack, which stores an
    // empty list.
    memo_->clear();
}

void MemoEditor::CutText() {
    if (ws_.commandRunning) return;
    memo_->cut();
}

// Allowed during a running command, as it leaves the text alone.
void MemoEditor::CopyText() {
    memo_->copy();
}

void MemoEditor::PasteText() {
    if (ws_.commandRunning) return;
    memo_->paste();
}

void MemoEditor::MakeLowercase() {
    ChangeCase(AsciiLowerCase);
}

void MemoEditor::MakeUppercase() {
    ChangeCase(AsciiUpperCase);
}

// Works on the stored lines, not on the box. Caret and final break are noted first, because
// refilling the box puts the caret at the start and the lines do not hold the break.
void MemoEditor::ChangeCase(void (*change)(std::vector<std::string>&)) {
    if (ws_.commandRunning) return;
    const int caret = memo_->textCursor().position();
    const bool endsWithBreak = EndsWithBreak();
    change(ws_.memoText);
    ShowLines(endsWithBreak, caret);
}

}  // namespace trackfold
