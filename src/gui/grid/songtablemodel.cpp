/*
 * Serves the workspace table to Qt's views without keeping a copy of the cells. Reads turn a shown
 * place into a table row and take the text from there. Edits from a view arrive through setData,
 * which finds the row and leaves the rest to SetCellText. The one state kept here is the row count
 * last announced, so after the table changes a refresh must run before the views see a new count.
 */
#include "grid/songtablemodel.h"

#include <string>

#include "database/celledit.h"
#include "database/rowfilter.h"
#include "database/timecell.h"
#include "skin/widgetlook.h"

namespace trackfold {

namespace {

// Display, editing and the unchanged check in SetCellText share this conversion, so an untouched
// editor's text compares equal to the cell.
QString CellText(std::string_view bytes, int column) {
    if (column == kTime) return QString::fromStdString(TimeCellDisplayText(bytes));
    return ShownText(bytes);
}

}  // namespace

SongTableModel::SongTableModel(Workspace& ws, UserInterface& ui, QObject* parent)
    : QAbstractTableModel(parent), ws_(ws), ui_(ui), rows_(ShownRowCount(ws)) {}

int SongTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int SongTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant SongTableModel::data(const QModelIndex& index, int role) const {
    const int row = DataRowAtShownPlace(ws_, index.row());
    // The table may already have fewer rows than the views were told, so a place they still ask
    // for can lack a data row; it gets an empty answer.
    if (!index.isValid() || !ws_.table.IsDataRow(row)) return {};
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return CellText(ws_.table.Cell(row, static_cast<Column>(index.column())),
                            index.column());
        case kDataRowRole:
            return row;
        case kFlagRole:
            return static_cast<int>(ws_.table.Flag(row));
        default:
            return {};
    }
}

QVariant SongTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= kColumnCount)
        return {};
    // Table row 0 holds the titles.
    return ShownText(ws_.table.Cell(0, static_cast<Column>(section)));
}

Qt::ItemFlags SongTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

bool SongTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid()) return false;
    return SetCellText(DataRowAtShownPlace(ws_, index.row()), index.column(), value.toString());
}

bool SongTableModel::SetCellText(int row, int column, const QString& text, CellEditKind kind) {
    if (!ws_.table.IsDataRow(row) || column < 0 || column >= kColumnCount) return false;
    const std::string old(ws_.table.Cell(row, static_cast<Column>(column)));
    // An editor opened and closed without a change must not rewrite Windows-1252 bytes as UTF-8.
    if (text == CellText(old, column)) return true;
    std::string bytes = text.toStdString();
    if (column == kTime) {
        auto cell = TimeCellFromText(bytes);
        // Text that is no length returns before EditCell, so the cell keeps its old bytes.
        if (!cell) {
            ui_.Beep();
            return false;
        }
        bytes = std::move(*cell);
    }
    EditCell(ws_, row, static_cast<Column>(column), std::move(bytes), kind);
    NoteCellEditedWhileFiltering(ws_);
    const QModelIndex shown = index(ShownPlaceOfDataRow(ws_, row), column);
    emit dataChanged(shown, shown, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

void SongTableModel::TableReset() {
    RefilterRows(ws_);
    ShowTheRowsShown();
}

void SongTableModel::ShowTheRowsShown() {
    const int rows = ShownRowCount(ws_);
    // Going from 10 rows to 7 resets, which makes views drop their selection and current cell; 10
    // to 10 keeps both. The count changes between the begin and end calls, as Qt requires.
    if (rows != rows_) {
        beginResetModel();
        rows_ = rows;
        endResetModel();
    } else {
        emit dataChanged(index(0, 0), index(rows_ - 1, kColumnCount - 1));
    }
}

}  // namespace trackfold
