#pragma once

#include <QObject>
#include <array>

#include "mainwindow/windowcontext.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace trackfold {

class SongGrid;

// The field column left of the grid: the seven edit boxes that show and write the current row,
// the genre drop-down over the style box with its toggle `Image3`, and the genre list that the
// small button over the grid's "Music style" title opens.
class FieldBoxes : public QObject {
    Q_OBJECT

  public:
    FieldBoxes(WindowContext ctx, SongGrid& grid);

    // Artist … Comment, in column order.
    const std::array<QLineEdit*, 7>& Edits() const { return edits_; }
    QPushButton& GenreButton() { return *genreButton_; }

    // The drop-down gets the genre list's entries; without a working decoder the window leaves
    // it empty.
    void FillGenreDropDown();
    void HideGenreList();
    // A database load keeps the genre button hidden; shown again, it goes back to where the grid
    // last placed it (or stays hidden when the grid had hidden it).
    void SetGenreButtonShown(bool shown);
    bool DropDownShown() const { return dropDownShown_; }
    void SetDropDownShown(bool shown);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void CreateEdits();
    void CreateGenreList();
    void CreateDropDown();
    // Writes the box's whole text into its column of the current row.
    void WriteColumn(int column);
    void WriteGenre(const QString& genre);
    // Enter in box `from` moves on to the next box that takes input.
    void FocusNextBox(std::size_t from);
    void ShowGenreList();
    void ToggleDropDown();

    WindowContext ctx_;
    SongGrid& grid_;
    std::array<QLineEdit*, 7> edits_{};
    QListWidget* genreList_ = nullptr;
    QComboBox* dropDown_ = nullptr;
    QPushButton* genreButton_ = nullptr;
    bool dropDownShown_ = false;
    bool genreButtonPlaced_ = false;  // the grid shows the "Music style" title where it fits
    bool genreButtonAllowed_ = true;
};

}  // namespace trackfold
