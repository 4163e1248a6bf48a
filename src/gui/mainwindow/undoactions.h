#pragma once

#include <QObject>
#include <cstdint>
#include <string>

#include "mainwindow/windowcontext.h"

class QAction;
class QMenu;

namespace trackfold {

// "Undo WHAT" and "Redo WHAT" at the top of the grid's menu, and their keys in the main window:
// Ctrl+Z, and Ctrl+Shift+Z for redo (Ctrl+Y sorts by release year). A text box with the focus
// (a field box, a cell's editor) keeps the keys for its own undo.
class UndoActions : public QObject {
    Q_OBJECT

  public:
    UndoActions(WindowContext ctx, QMenu* gridMenu, QObject* parent = nullptr);
    ~UndoActions() override;
    UndoActions(const UndoActions&) = delete;
    UndoActions& operator=(const UndoActions&) = delete;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Names the steps the items would take, or disables them, while the menu is open.
    void Refresh();
    void EnableKeys();
    void Take(bool back);

    WindowContext ctx_;
    QAction* undo_;
    QAction* redo_;
};

// After a command that changed many rows: "DONE — Ctrl+Z undoes it" on the status line, when the
// command recorded a change since the history counted `appliedBefore` (UndoHistory::AppliedCount).
void ShowHowToUndo(const Workspace& ws, UserInterface& ui, std::int64_t appliedBefore,
                   const std::string& done);

}  // namespace trackfold
