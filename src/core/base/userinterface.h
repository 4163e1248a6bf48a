#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace trackfold {

// Where a question box is placed: its top-left corner in screen pixels, or centred when empty.
struct Placement {
    int left = 0;
    int top = 0;

    bool operator==(const Placement&) const = default;
};

// A file dialog's request. The filter is "Description|patterns|Description|patterns" with
// patterns separated by ";".
struct FileDialogRequest {
    std::string title;
    std::string filter;
    std::string defaultExtension;
    std::string initialDirectory;
    // The name the dialog offers before the user types one.
    std::string initialFileName = {};
};

enum class MessageKind {
    Information,  // a plain message box
    Error,        // the standard error box: the running command failed
};

// The labels whose texts the statistics keep current.
enum class StatisticLabel { TotalRows, SelectedCount, TotalTime, SelectedTime };

// Everything a command does to the user goes through this port. The desktop program implements it
// with widgets, the command-line front end with stderr, the tests with a recording fake. Every
// method has a harmless default so a front end only implements what it shows.
class UserInterface {
  public:
    virtual ~UserInterface() = default;

    // Pushes one line onto the five-line status display.
    virtual void ShowStatus(const std::string& text) { (void)text; }
    // Writes one line (1 to 5, top to bottom) of the status display without scrolling.
    virtual void SetStatusLine(int line, const std::string& text) { (void)line, (void)text; }
    // The splash window's second (progress) label.
    virtual void SetSplashProgress(const std::string& text) { (void)text; }
    virtual void ShowMessage(const std::string& text, MessageKind kind = MessageKind::Information) {
        (void)text, (void)kind;
    }
    // A Yes/No question; true for Yes.
    virtual bool AskYesNo(const std::string& text, std::optional<Placement> where = std::nullopt) {
        (void)text, (void)where;
        return false;
    }
    // A question with three answers, the last of them the one that changes nothing (closing the
    // box gives it too); the index (0-2) of the answer.
    virtual int AskThreeWay(const std::string& text, const std::array<std::string, 3>& answers,
                            std::optional<Placement> where = std::nullopt) {
        (void)text, (void)answers, (void)where;
        return 2;
    }
    // The value prompt ("Enter value:"); empty when cancelled.
    virtual std::optional<std::string> AskValue(std::optional<Placement> where = std::nullopt) {
        (void)where;
        return std::nullopt;
    }
    virtual std::optional<std::string> ChooseFileToOpen(const FileDialogRequest& request) {
        (void)request;
        return std::nullopt;
    }
    virtual std::optional<std::string> ChooseFileToSave(const FileDialogRequest& request) {
        (void)request;
        return std::nullopt;
    }
    virtual void Beep() {}

    // The seven field edit boxes (Artist … Comment) show these texts.
    virtual void ShowFieldTexts(const std::vector<std::string>& texts) { (void)texts; }
    virtual void RepaintGrid() {}
    // The rows a filtering grid shows were just found anew (the table itself is as it was): the
    // grid shows them without looking for them again.
    virtual void ShownRowsChanged() {}
    // The current cell moved (the grid scrolls it into view).
    virtual void CursorMoved() {}
    virtual void SortIndicatorsChanged() {}
    virtual void SetSearchBoxVisible(bool visible) { (void)visible; }
    virtual void SetGenreButtonVisible(bool visible) { (void)visible; }
    virtual void ShowStatistic(StatisticLabel label, const std::string& text) {
        (void)label, (void)text;
    }
    // The drive-name prompt, showing `volumeLabel` for the user to keep or change; the typed text
    // (possibly empty), or nothing when cancelled. The front end places the prompt itself.
    virtual std::optional<std::string> AskDriveName(const std::string& volumeLabel) {
        (void)volumeLabel;
        return std::nullopt;
    }
    // The main window's top-left corner on the screen, for prompts placed relative to it; empty
    // when the front end has no window.
    virtual std::optional<Placement> MainWindowPosition() { return std::nullopt; }
    // A "Remember when inserting" toggle (column 0-6) was switched; its image and menu item follow.
    virtual void RememberToggleChanged(int column, bool on) { (void)column, (void)on; }
    // Closes the grid's cell editor if one is open (a Ctrl-click must not type into a cell).
    virtual void CloseCellEditor() {}
    // Stores the text of an open cell editor into its cell and closes the editor. Commands that
    // reorder, replace or delete rows call it first, so the text lands in the row it was typed
    // into and no editor is left open over another row.
    virtual void EndCellEdit() {}
    // Lets queued window events run during a long command.
    virtual void ProcessPendingEvents() {}
    // The file-manager panel's directory and file lists read the disk again.
    virtual void FilePanelChanged() {}
    // Shows the memo editor with the workspace's memo lines and checks its main-menu item.
    virtual void ShowMemoEditor() {}
    // Shows the ID3 tag editor with its boxes filled from the workspace's tag fields and its
    // file-name box showing `path`.
    virtual void ShowId3Editor(const std::string& path) { (void)path; }

    // A long command (adding, refreshing, renaming, copying, writing tags) finished its
    // `done`-th file, `path`.
    virtual void ShowProgress(int done, const std::string& path) { (void)done, (void)path; }
    // True once the user asked the running long command to stop; it ends after the current
    // file and keeps what it did.
    virtual bool StopRequested() { return false; }

    // Use the guards below rather than these.
    virtual void BeginBusyCursor() {}
    virtual void EndBusyCursor() {}
    virtual void SuspendGridPainting() {}
    virtual void ResumeGridPainting() {}
};

// A long command's report of one more file done; false when it is to stop now.
inline bool ReportFileDone(UserInterface& ui, int done, const std::string& path) {
    ui.ShowProgress(done, path);
    return !ui.StopRequested();
}

// Shows the hourglass for the guard's lifetime.
class BusyCursor {
  public:
    explicit BusyCursor(UserInterface& ui) : ui_(ui) { ui_.BeginBusyCursor(); }
    ~BusyCursor() { ui_.EndBusyCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

  private:
    UserInterface& ui_;
};

// Suspends the grid's painting for the guard's lifetime and repaints it once at the end.
class GridPaintSuspension {
  public:
    explicit GridPaintSuspension(UserInterface& ui) : ui_(ui) { ui_.SuspendGridPainting(); }
    ~GridPaintSuspension() {
        ui_.ResumeGridPainting();
        ui_.RepaintGrid();
    }
    GridPaintSuspension(const GridPaintSuspension&) = delete;
    GridPaintSuspension& operator=(const GridPaintSuspension&) = delete;

  private:
    UserInterface& ui_;
};

}  // namespace trackfold
