#pragma once

#include <QAction>
#include <QLineEdit>
#include <QObject>
#include <QPalette>

#include "base/userinterface.h"
#include "database/workspace.h"

namespace trackfold {

class SongGrid;

// The search box's filter mode: a toggle inside the box (and Ctrl+F) makes the grid show only
// the rows that contain the typed text, found again at each change of the text; the box turns red
// when nothing matches, and Esc empties it and shows every row again. Without it the box jumps
// to a row as it always did.
class SearchFilter : public QObject {
    Q_OBJECT

  public:
    SearchFilter(Workspace& ws, UserInterface& ui, QLineEdit& box, SongGrid& grid,
                 QWidget& window);

    bool Filtering() const { return ws_.rowFilter.active; }
    QAction* Toggle() const { return toggle_; }
    // Ctrl+F: turns filtering on and puts the typing into the box, or turns it off.
    void ToggleFromKeyboard();
    // Esc in the box, while filtering: empties the box and shows every row.
    void Clear();

  private:
    void SetFiltering(bool on);
    void Filter();
    void ShowMatchLook(bool noMatch);

    Workspace& ws_;
    UserInterface& ui_;
    QLineEdit& box_;
    SongGrid& grid_;
    QAction* toggle_;
    QPalette normalLook_;
};

}  // namespace trackfold
