#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace trackfold {

class SongGrid;
struct Workspace;

// What an empty catalogue shows in the grid: how to fill it, and a button that opens the
// folder dialog. It sits in the middle of the grid's rows and hides as soon as a row exists.
class EmptyCatalogueHint : public QWidget {
    Q_OBJECT

  public:
    EmptyCatalogueHint(SongGrid& grid, const Workspace& ws, int zoom);

    QPushButton* AddFolderButton() const { return button_; }

  signals:
    void addFolderRequested();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Shown while the table has no song, in the middle of whatever the grid shows now.
    void Follow();

    SongGrid& grid_;
    const Workspace& ws_;
    QLabel* label_ = nullptr;
    QPushButton* button_ = nullptr;
};

}  // namespace trackfold
