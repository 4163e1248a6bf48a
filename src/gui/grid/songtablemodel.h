#pragma once

#include <QAbstractTableModel>

#include "base/userinterface.h"
#include "database/celledit.h"
#include "database/workspace.h"

namespace trackfold {

// The grid's view of the workspace table: model row r is the r-th data row the grid shows (all of
// them unless it filters, database/rowfilter.h), the title row is the horizontal header. Every answer is read from the table when asked, so a million rows cost
// nothing until they are on screen.
class SongTableModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    // The row's flag byte, for painting.
    static constexpr int kFlagRole = Qt::UserRole + 1;
    // The data row's number in the table, which a filtering grid shows at another place.
    static constexpr int kDataRowRole = Qt::UserRole + 2;

    SongTableModel(Workspace& ws, UserInterface& ui, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Typed text is stored as UTF-8; Time text must be a length (else a beep and no change).
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // The same for a data row by its number, shown or not. A field box writes at every key, as
    // CellEditKind::Typing: what is typed into one cell is one change to take back.
    bool SetCellText(int row, int column, const QString& text,
                     CellEditKind kind = CellEditKind::Whole);

  public slots:
    // The table changed behind the model's back: a filter finds its rows anew. Rows are
    // addressed by place, so a change that keeps the count only needs repainting; a change of
    // count resets.
    void TableReset();
    // The rows a filter found, on a table that did not change.
    void ShowTheRowsShown();

  private:
    Workspace& ws_;
    UserInterface& ui_;
    // The data-row count the views were last told about; the table may already differ.
    int rows_;
};

}  // namespace trackfold
