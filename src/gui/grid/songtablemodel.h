#pragma once

#include <QAbstractTableModel>

#include "base/userinterface.h"
#include "database/celledit.h"
#include "database/workspace.h"

namespace trackfold {

// The grid's view of the workspace table: model row r is data row r + 1, the title row is the
// horizontal header. Every answer is read from the table when asked, so a million rows cost
// nothing until they are on screen.
class SongTableModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    // The row's flag byte, for painting.
    static constexpr int kFlagRole = Qt::UserRole + 1;

    SongTableModel(Workspace& ws, UserInterface& ui, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Typed text is stored as UTF-8; Time text must be a length (else a beep and no change).
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // setData for a field box, which writes at every key: what is typed into one cell is one
    // change to take back.
    bool setTypedData(const QModelIndex& index, const QString& text);

  public slots:
    // The table changed behind the model's back. Rows are addressed by number, as the table does,
    // so a change that keeps the row count only needs repainting; a change of count resets.
    void TableReset();

  private:
    Workspace& ws_;
    UserInterface& ui_;
    // The data-row count the views were last told about; the table may already differ.
    int rows_;
    CellEditKind editKind_ = CellEditKind::Whole;
};

}  // namespace trackfold
