/*
 * Turns the commands' calls into Qt widgets and dialogs, and what the user picks back into plain
 * C++ values. Calls about the window go to the pointers and callbacks in surfaces_, calls about
 * other windows to those in dialogs_, so both have to be set before such a call has an effect. The
 * boxes and file dialogs built here run through runDialog_, which returns once the dialog is
 * closed. While statusLineOnly_ is above zero, the overrides that wait for an answer return at
 * once with the one that changes nothing. Busy cursor and grid painting are counted too, so nested
 * callers can overlap.
 */
#include "qtuserinterface.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

#include "dialogs/driveaskform.h"
#include "dialogs/id3editor.h"
#include "dialogs/splashwindow.h"
#include "dialogs/valueprompt.h"
#include "grid/songgrid.h"
#include "skin/statusdisplay.h"
#include "skin/widgetlook.h"

namespace trackfold {

namespace {

// Message boxes carry the application title, which is the main window's.
QString BoxCaption(const QWidget* window) {
    // The application name stands in as long as no window is set.
    return window ? window->windowTitle() : QApplication::applicationName();
}

// Has to be called before the dialog runs, since running it returns only after it is closed.
// Without a placement Qt chooses the spot.
void PlaceAt(QWidget& widget, std::optional<Placement> where) {
    if (where) widget.move(where->left, where->top);
}

}  // namespace

// The parts are read in pairs, description then patterns. "Audio|*.mp3;*.*" splits into "Audio"
// and "*.mp3;*.*" and becomes "Audio (*.mp3 *)".
QString QtFileFilter(std::string_view filter) {
    QStringList parts = QString::fromStdString(std::string(filter)).split(QLatin1Char('|'));
    QStringList entries;
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        // A bar at the end of the filter leaves one empty last part, which must not become an
        // entry " ()".
        if (parts[i].isEmpty() && i + 1 >= parts.size()) break;
        QString patterns = i + 1 < parts.size() ? parts[i + 1] : QString();
        // "*.*" meant every file where names always had an extension; here it would hide
        // the files without one.
        QStringList list = patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& pattern : list) {
            pattern = pattern.trimmed();
            if (pattern == QStringLiteral("*.*")) pattern = QStringLiteral("*");
        }
        // A pattern of blanks alone is trimmed to nothing but stays in the list, so the join
        // leaves two spaces there; simplified() reduces them to one.
        entries.push_back(parts[i] + QStringLiteral(" (") +
                          list.join(QLatin1Char(' ')).simplified() + QLatin1Char(')'));
    }
    return entries.join(QStringLiteral(";;"));
}

int ExecDialog(QDialog& dialog) {
    return dialog.exec();
}

// An empty runner would throw std::bad_function_call at the first dialog, so a replacement must be
// callable.
QtUserInterface::QtUserInterface(DialogRunner runDialog) : runDialog_(std::move(runDialog)) {}

void QtUserInterface::ShowStatus(const std::string& text) {
    if (surfaces_.status) surfaces_.status->ShowStatus(text);
}

void QtUserInterface::SetStatusLine(int line, const std::string& text) {
    if (surfaces_.status) surfaces_.status->SetLine(line, text);
}

void QtUserInterface::ShowMessage(const std::string& text, MessageKind kind) {
    // The kind is lost here: an error and a plain message look the same on the status line.
    if (statusLineOnly_) {
        ShowStatus(text);
        return;
    }
    const bool error = kind == MessageKind::Error;
    QMessageBox box(error ? QMessageBox::Critical : QMessageBox::Information,
                    BoxCaption(surfaces_.window), ShownText(text), QMessageBox::Ok,
                    surfaces_.window);
    // By default Qt guesses the format, and a text with something like a tag in it could be
    // rendered as rich text.
    box.setTextFormat(Qt::PlainText);
    runDialog_(box);
}

bool QtUserInterface::AskYesNo(const std::string& text, std::optional<Placement> where) {
    if (statusLineOnly_) {
        ShowStatus(text);
        return false;
    }
    QMessageBox box(QMessageBox::Question, BoxCaption(surfaces_.window), ShownText(text),
                    QMessageBox::Yes | QMessageBox::No, surfaces_.window);
    box.setTextFormat(Qt::PlainText);
    PlaceAt(box, where);
    // Whatever result is not Yes counts as no, also when the box is closed without a button.
    return runDialog_(box) == QMessageBox::Yes;
}

// Returns the index into `answers`: 0 for Yes, 1 for No, 2 for Cancel. The caller must therefore
// put the harmless answer last, because 2 is also what it gets when no box is shown.
int QtUserInterface::AskThreeWay(const std::string& text, const std::array<std::string, 3>& answers,
                                 std::optional<Placement> where) {
    if (statusLineOnly_) {
        ShowStatus(text);
        return 2;
    }
    // Standard buttons with our own captions: Escape and the close button give Cancel, the
    // answer that changes nothing.
    constexpr QMessageBox::StandardButton kButtons[] = {QMessageBox::Yes, QMessageBox::No,
                                                        QMessageBox::Cancel};
    QMessageBox box(QMessageBox::Warning, BoxCaption(surfaces_.window), ShownText(text),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, surfaces_.window);
    box.setTextFormat(Qt::PlainText);
    // kButtons and `answers` run in the same order; the loop after the dialog relies on it to turn
    // the button back into an index.
    for (std::size_t i = 0; i < answers.size(); ++i)
        box.button(kButtons[i])->setText(ShownText(answers[i]));
    box.setDefaultButton(QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
    PlaceAt(box, where);
    const int answer = runDialog_(box);
    for (int i = 0; i < 2; ++i)
        if (answer == kButtons[i]) return i;
    // Cancel and results that match neither button end here.
    return 2;
}

std::optional<std::string> QtUserInterface::AskValue(std::optional<Placement> where) {
    // No value means the same to the caller whether the prompt is absent, held back or cancelled.
    if (!dialogs_.valuePrompt || statusLineOnly_) return std::nullopt;
    return dialogs_.valuePrompt->Ask(where);
}

// The form is given the main window's corner, or no placement when there is no window.
std::optional<std::string> QtUserInterface::AskDriveName(const std::string& volumeLabel) {
    if (!dialogs_.driveAsk || statusLineOnly_) return std::nullopt;
    return dialogs_.driveAsk->Ask(volumeLabel, MainWindowPosition());
}

void QtUserInterface::SetSplashProgress(const std::string& text) {
    if (dialogs_.splash) dialogs_.splash->SetProgress(ShownText(text));
}

void QtUserInterface::ShowMemoEditor() {
    if (dialogs_.showMemoEditor) dialogs_.showMemoEditor();
}

void QtUserInterface::ShowId3Editor(const std::string& path) {
    if (dialogs_.id3Editor) dialogs_.id3Editor->ShowFor(path);
}

void QtUserInterface::FilePanelChanged() {
    if (dialogs_.filePanelChanged) dialogs_.filePanelChanged();
}

std::optional<std::string> QtUserInterface::ChooseFile(const FileDialogRequest& request,
                                                       bool save) {
    if (statusLineOnly_) return std::nullopt;
    QFileDialog dialog(surfaces_.window, ShownText(request.title));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!request.filter.empty()) dialog.setNameFilter(QtFileFilter(request.filter));
    std::string suffix = request.defaultExtension;
    // Drops one leading dot, so ".m3u" and "m3u" give the same suffix.
    if (!suffix.empty() && suffix.front() == '.') suffix.erase(0, 1);
    dialog.setDefaultSuffix(QString::fromStdString(suffix));
    // The folder is set before the file name, since a bare name is taken relative to the dialog's
    // folder.
    if (!request.initialDirectory.empty())
        dialog.setDirectory(QFile::decodeName(request.initialDirectory.c_str()));
    if (!request.initialFileName.empty())
        dialog.selectFile(QFile::decodeName(request.initialFileName.c_str()));
    if (runDialog_(dialog) != QDialog::Accepted) return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    // front() on an empty list is undefined, so an accepted dialog without a selection counts as
    // cancelled.
    if (chosen.isEmpty()) return std::nullopt;
    // encodeName reverses the decodeName used for the initial paths, so the caller gets the path
    // in the file system's encoding.
    return QFile::encodeName(chosen.front()).toStdString();
}

// Not an override: callers need this class itself, not just the UserInterface.
std::optional<std::string> QtUserInterface::ChooseDirectory(const std::string& title,
                                                            const std::string& initialDirectory) {
    QFileDialog dialog(surfaces_.window, ShownText(title));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (!initialDirectory.empty()) dialog.setDirectory(QFile::decodeName(initialDirectory.c_str()));
    if (runDialog_(dialog) != QDialog::Accepted) return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return std::nullopt;
    return QFile::encodeName(chosen.front()).toStdString();
}

std::optional<std::string> QtUserInterface::ChooseFileToOpen(const FileDialogRequest& request) {
    return ChooseFile(request, false);
}

std::optional<std::string> QtUserInterface::ChooseFileToSave(const FileDialogRequest& request) {
    return ChooseFile(request, true);
}

void QtUserInterface::Beep() {
    QApplication::beep();
}

void QtUserInterface::ShowFieldTexts(const std::vector<std::string>& texts) {
    if (surfaces_.showFieldTexts) surfaces_.showFieldTexts(texts);
}

void QtUserInterface::RepaintGrid() {
    if (surfaces_.grid) surfaces_.grid->TableReset();
}

void QtUserInterface::ShownRowsChanged() {
    if (surfaces_.grid) surfaces_.grid->ShowFilteredRows();
}

void QtUserInterface::CursorMoved() {
    if (surfaces_.grid) surfaces_.grid->CursorMoved();
}

void QtUserInterface::SortIndicatorsChanged() {
    if (surfaces_.sortIndicatorsChanged) surfaces_.sortIndicatorsChanged();
}

void QtUserInterface::SetSearchBoxVisible(bool visible) {
    if (surfaces_.searchBox) surfaces_.searchBox->setVisible(visible);
}

void QtUserInterface::SetGenreButtonVisible(bool visible) {
    if (surfaces_.genreButtonShown) surfaces_.genreButtonShown(visible);
}

void QtUserInterface::ShowStatistic(StatisticLabel label, const std::string& text) {
    // The label's numeric value is the array index; at() throws std::out_of_range for a label
    // beyond the four slots.
    QLabel* shown = surfaces_.statistics.at(static_cast<std::size_t>(label));
    if (shown) shown->setText(ShownText(text));
}

std::optional<Placement> QtUserInterface::MainWindowPosition() {
    if (!surfaces_.window) return std::nullopt;
    // The corner includes the window frame, as does move() for a top-level dialog, so PlaceAt can
    // use such coordinates unchanged.
    const QPoint corner = surfaces_.window->frameGeometry().topLeft();
    return Placement{corner.x(), corner.y()};
}

void QtUserInterface::RememberToggleChanged(int column, bool on) {
    if (surfaces_.rememberToggleChanged) surfaces_.rememberToggleChanged(column, on);
}

void QtUserInterface::CloseCellEditor() {
    if (surfaces_.grid) surfaces_.grid->CloseCellEditor();
}

void QtUserInterface::EndCellEdit() {
    if (surfaces_.grid) surfaces_.grid->EndCellEdit();
}

void QtUserInterface::ProcessPendingEvents() {
    shutter_.ProcessEventsShut();
}

void QtUserInterface::BeginBusyCursor() {
    // Qt stacks override cursors, so just the step from 0 to 1 sets one. Two nested begins set it
    // once, and the second end, from 1 to 0, restores it.
    if (busyDepth_++ == 0) QApplication::setOverrideCursor(Qt::WaitCursor);
}

void QtUserInterface::EndBusyCursor() {
    // An end without a begin is ignored and cannot push the depth below zero, which would make the
    // next begin miss its step from 0.
    if (busyDepth_ > 0 && --busyDepth_ == 0) QApplication::restoreOverrideCursor();
}

void QtUserInterface::SuspendGridPainting() {
    // The count goes up before the grid is checked, so pairs stay balanced without a grid too.
    if (paintSuspensions_++ == 0 && surfaces_.grid) surfaces_.grid->setUpdatesEnabled(false);
}

void QtUserInterface::ResumeGridPainting() {
    // Updates come back with the outermost resume; an inner one just lowers the count.
    if (paintSuspensions_ > 0 && --paintSuspensions_ == 0 && surfaces_.grid)
        surfaces_.grid->setUpdatesEnabled(true);
}

}  // namespace trackfold
