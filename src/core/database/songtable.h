#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "database/songrow.h"

namespace trackfold {

// The database table: row 0 is the title row, data rows are numbered from 1 and there is always at
// least one. Each row carries its nine cells and its flag byte together, so the flags can never
// drift out of step with the rows. The title row has no flag.
//
// Inserting before the last row (how added files arrive) costs O(1) amortised; other inserts and
// deletes shift the rows below them. Bulk removals should use RemoveRowsIf (one pass).
class SongTable {
public:
    SongTable();

    // Grid row count: the title row plus the data rows (at least 2).
    int RowCount() const { return static_cast<int>(rows_.size()); }
    int LastRow() const { return RowCount() - 1; }
    int DataRowCount() const { return RowCount() - 1; }
    bool IsDataRow(int row) const { return row >= 1 && row < RowCount(); }

    const std::string& Cell(int column, int row) const { return rows_[Index(row)].cells[column]; }
    void SetCell(int column, int row, std::string text) {
        rows_[Index(row)].cells[column] = std::move(text);
    }
    const SongRow& Row(int row) const { return rows_[Index(row)]; }
    SongRow& Row(int row) { return rows_[Index(row)]; }

    // The flag byte of a data row; 0 for the title row.
    std::uint8_t Flag(int row) const { return row == 0 ? 0 : rows_[Index(row)].flag; }
    void SetFlag(int row, std::uint8_t flag) {
        if (row != 0) rows_[Index(row)].flag = flag;
    }
    bool HasFlag(int row, RowFlag bit) const { return (Flag(row) & bit) != 0; }

    // Back to one empty data row with flag 0.
    void Clear();
    // Inserts `row` at position `at` (1 … RowCount()), moving the rows from `at` down.
    void Insert(int at, SongRow row);
    // Removes data row `at`; removing the only data row leaves the empty table.
    void Remove(int at);
    void Append(SongRow row) { rows_.push_back(std::move(row)); }
    // Sets the number of data rows (at least 1); new rows are empty with flag 0.
    void ResizeDataRows(int count);
    // Removes every data row for which remove(row) is true in one pass, keeping the order of the
    // others; the empty table remains when none is kept. Returns the number removed.
    template <typename Predicate>
    int RemoveRowsIf(Predicate remove);
    void SwapRows(int a, int b) { std::swap(rows_[Index(a)], rows_[Index(b)]); }
    // Reorders the data rows: afterwards data row i is the old data row number order[i - 1].
    void Permute(const std::vector<int>& order);

    void Reserve(int dataRows) { rows_.reserve(static_cast<std::size_t>(dataRows) + 1); }

private:
    static std::size_t Index(int row) { return static_cast<std::size_t>(row); }
    static SongRow TitleRow();

    std::vector<SongRow> rows_;
};

template <typename Predicate>
int SongTable::RemoveRowsIf(Predicate remove) {
    std::size_t out = 1;
    for (std::size_t in = 1; in < rows_.size(); ++in) {
        if (remove(rows_[in])) continue;
        if (out != in) rows_[out] = std::move(rows_[in]);
        ++out;
    }
    int removed = static_cast<int>(rows_.size() - out);
    rows_.resize(out);
    if (rows_.size() == 1) rows_.emplace_back();
    return removed;
}

}  // namespace trackfold
