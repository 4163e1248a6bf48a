#pragma once

#include <QString>
#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "base/userinterface.h"
#include "inputshutter.h"

class QDialog;
class QLabel;
class QLineEdit;
class QWidget;

namespace trackfold {

class DriveAskForm;
class Id3Editor;
class MemoEditor;
class SongGrid;
class SplashWindow;
class StatusDisplay;
class ValuePrompt;

// "Desc|*.a;*.b|Desc|*.c" as Qt's "Desc (*.a *.b);;Desc (*.c)". A description without its
// patterns keeps the patterns empty.
QString QtFileFilter(std::string_view filter);

// Shows a modal dialog that is ready to run and returns its exec() result. Tests replace it so
// that no dialog ever blocks them.
using DialogRunner = std::function<int(QDialog&)>;
int ExecDialog(QDialog& dialog);

// The widgets the port talks to. Pieces a window does not have yet stay null; the port skips them.
struct QtSurfaces {
    QWidget* window = nullptr;
    StatusDisplay* status = nullptr;
    SongGrid* grid = nullptr;
    QLineEdit* searchBox = nullptr;
    // The seven field boxes show the current row's texts.
    std::function<void(const std::vector<std::string>& texts)> showFieldTexts;
    // In StatisticLabel order.
    std::array<QLabel*, 4> statistics{};
    std::function<void()> sortIndicatorsChanged;
    std::function<void(int column, bool on)> rememberToggleChanged;
    std::function<void(bool visible)> genreButtonShown;
};

// The program's other windows that commands reach through the port; null ones are skipped.
struct QtDialogs {
    ValuePrompt* valuePrompt = nullptr;
    DriveAskForm* driveAsk = nullptr;
    SplashWindow* splash = nullptr;
    Id3Editor* id3Editor = nullptr;
    // Shows the memo editor with the workspace's memo lines and checks its menu item.
    std::function<void()> showMemoEditor;
    std::function<void()> filePanelChanged;
};

// The UserInterface of the desktop program: the commands' messages, questions and redraws as Qt
// widgets and dialogs. Cell bytes are shown converted; typed text comes back as UTF-8.
class QtUserInterface : public UserInterface {
  public:
    explicit QtUserInterface(DialogRunner runDialog = ExecDialog);

    void SetSurfaces(QtSurfaces surfaces) {
        surfaces_ = std::move(surfaces);
        shutter_.SetWindow(surfaces_.window);
    }
    const QtSurfaces& Surfaces() const { return surfaces_; }
    void SetDialogs(QtDialogs dialogs) { dialogs_ = std::move(dialogs); }
    int BusyDepth() const { return busyDepth_; }

    // For its lifetime messages go to the status line and questions take the answer that changes
    // nothing: a call from the session bus must never wait on a box that nobody at the window
    // asked for.
    class StatusLineOnly {
      public:
        explicit StatusLineOnly(QtUserInterface& ui) : ui_(ui) { ++ui_.statusLineOnly_; }
        ~StatusLineOnly() { --ui_.statusLineOnly_; }
        StatusLineOnly(const StatusLineOnly&) = delete;
        StatusLineOnly& operator=(const StatusLineOnly&) = delete;

      private:
        QtUserInterface& ui_;
    };

    void ShowStatus(const std::string& text) override;
    void SetStatusLine(int line, const std::string& text) override;
    void ShowMessage(const std::string& text, MessageKind kind) override;
    bool AskYesNo(const std::string& text, std::optional<Placement> where) override;
    int AskThreeWay(const std::string& text, const std::array<std::string, 3>& answers,
                    std::optional<Placement> where) override;
    std::optional<std::string> AskValue(std::optional<Placement> where) override;
    std::optional<std::string> AskDriveName(const std::string& volumeLabel) override;
    void SetSplashProgress(const std::string& text) override;
    void ShowMemoEditor() override;
    void ShowId3Editor(const std::string& path) override;
    void FilePanelChanged() override;
    std::optional<std::string> ChooseFileToOpen(const FileDialogRequest& request) override;
    std::optional<std::string> ChooseFileToSave(const FileDialogRequest& request) override;
    // A folder dialog starting at `initialDirectory`; the chosen folder, or nothing.
    std::optional<std::string> ChooseDirectory(const std::string& title,
                                               const std::string& initialDirectory);
    void Beep() override;

    void ShowFieldTexts(const std::vector<std::string>& texts) override;
    void RepaintGrid() override;
    void ShownRowsChanged() override;
    void CursorMoved() override;
    void SortIndicatorsChanged() override;
    void SetSearchBoxVisible(bool visible) override;
    void SetGenreButtonVisible(bool visible) override;
    void ShowStatistic(StatisticLabel label, const std::string& text) override;
    std::optional<Placement> MainWindowPosition() override;
    void RememberToggleChanged(int column, bool on) override;
    void CloseCellEditor() override;
    void EndCellEdit() override;
    // The window's events run; the user's input to it waits for nothing and is dropped.
    void ProcessPendingEvents() override;

    void BeginBusyCursor() override;
    void EndBusyCursor() override;
    void SuspendGridPainting() override;
    void ResumeGridPainting() override;

  private:
    std::optional<std::string> ChooseFile(const FileDialogRequest& request, bool save);

    DialogRunner runDialog_;
    QtSurfaces surfaces_;
    QtDialogs dialogs_;
    int busyDepth_ = 0;
    int statusLineOnly_ = 0;
    int paintSuspensions_ = 0;
    InputShutter shutter_;
};

}  // namespace trackfold
