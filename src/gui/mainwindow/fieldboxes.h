#pragma once

#include <QObject>
#include <array>
#include <string>
#include <vector>

#include "mainwindow/windowcontext.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace trackfold {

class SongGrid;

// The field column left of the grid: the seven edit boxes that show and write the current row,
// the genre drop-down over the style box with its skinned toggle, and the genre list that the
// small button over the grid's "Music style" title opens.
class FieldBoxes : public QObject {
    Q_OBJECT

  public:
    FieldBoxes(WindowContext ctx, SongGrid& grid);

    // Artist … Comment, in column order.
    const std::array<QLineEdit*, 7>& Edits() const { return edits_; }
    QPushButton& GenreButton() { return *genreButton_; }

    // Shows the current row's cells; the boxes write to that row until they are filled again.
    void Fill(const std::vector<std::string>& texts);
    // Fills the boxes from the current row when it is another row than the one they show, or
    // whenever `tableChanged` (a sort or a load may put another record under the same number).
    void FollowCurrentRow(bool tableChanged);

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
    int Zoom() const { return ctx_.skin.Zoom(); }
    void CreateEdits();
    void CreateGenreList();
    void CreateDropDown();
    // Writes the box's whole text into its column of the row the boxes were filled from.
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
    // The row the boxes show and write to; 0 before the first fill.
    int filledRow_ = 0;
};

}  // namespace trackfold
