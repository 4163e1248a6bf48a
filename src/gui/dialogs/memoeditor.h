#pragma once

#include <QWidget>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "base/userinterface.h"
#include "database/workspace.h"

class QPlainTextEdit;
class QPushButton;

namespace trackfold {

// The memo editor window: a plain text box for the workspace's memo lines
// and a column of buttons to load, save and insert text files, clear, use the clipboard and change
// letter case. Its text is ws.memoText: every edit is written back at once, and a showing takes
// up whatever a command put there meanwhile. Made once and then only shown and hidden; closing
// keeps the text.
class MemoEditor : public QWidget {
    Q_OBJECT

  public:
    MemoEditor(Workspace& ws, UserInterface& ui, QWidget* parent = nullptr);

    // Shows ws.memoText again, for when a command has replaced it while the window is open.
    void Refresh();

    QPlainTextEdit& TextBox() { return *memo_; }

    // Each showing takes up the workspace's lines and places the window below the main window.
    void setVisible(bool visible) override;

  public slots:
    void CloseEditor();
    void LoadTextFile();
    void SaveTextFile();
    void InsertTextFile();
    void ClearAll();
    void CutText();
    void CopyText();
    void PasteText();
    void MakeLowercase();
    void MakeUppercase();

  signals:
    // The window was closed by its own button or close box (not hidden from outside): the main
    // window takes the check mark off its menu item and draws its button off.
    void closed();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void CreateButtons(QWidget& panel);
    // Shows `lines`, ending in a line break when `endsWithBreak` and there are lines; the caret
    // goes to `caret` (a character position, clamped).
    void ShowLines(bool endsWithBreak, int caret = 0);
    // Writes the box's text back into ws.memoText, keeping the bytes of the lines not edited.
    void WriteBack();
    bool EndsWithBreak() const;
    void ChangeCase(void (*change)(std::vector<std::string>&));
    // An open-dialog answer as a full path; its directory becomes the current one.
    std::string ChosenPath(const std::string& chosen);
    std::optional<std::string> ReadChosenFile(std::string& path);

    Workspace& ws_;
    UserInterface& ui_;
    QPlainTextEdit* memo_ = nullptr;
    std::array<QPushButton*, 10> buttons_{};
    // What the box last wrote into (or took from) ws.memoText; a showing that finds the lines
    // unchanged keeps the box as it is, caret and all.
    std::vector<std::string> synced_;
    bool syncing_ = false;
    // The save dialog offers the name of the file last loaded.
    std::string saveName_;
};

}  // namespace trackfold
