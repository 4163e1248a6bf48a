#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "database/songrow.h"

namespace trackfold {

// The database table: row 0 is the title row, data rows are numbered from 1 and there is always at
// least one. Each row is a small fixed record (where each cell's text lies and the flag byte), so
// the flags can never drift out of step with the rows; the texts of all cells lie in one arena.
// A million rows thus cost a million small records and one block of text instead of millions of
// strings, and moving rows (sorting, removing) moves only the records. The title row has no flag.
//
// A cell that grows is written anew at the end of the arena; the bytes it leaves behind are
// reclaimed once they outweigh the live ones, or by Clear. A view returned by Cell stays valid
// until the table is next changed.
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

    std::string_view Cell(int column, int row) const {
        const Record& record = rows_[Index(row)];
        return {arena_.data() + record.offset[column], record.length[column]};
    }
    void SetCell(int column, int row, std::string_view text) {
        Record& record = rows_[Index(row)];
        const std::uint32_t old = record.length[column];
        // How a load fills the table: the text goes behind the others into room already there,
        // so nothing moves, not even a text that is the arena's own.
        if (text.size() > old && text.size() <= arena_.capacity() - arena_.size() &&
            arena_.size() + text.size() <= kArenaLimit) {
            record.offset[column] = static_cast<std::uint32_t>(arena_.size());
            record.length[column] = static_cast<std::uint32_t>(text.size());
            arena_.append(text);
            garbage_ += old;
            if (old != 0) CompactIfWasteful();
            return;
        }
        SetCellElsewhere(column, row, text);
    }
    // A copy of the row's cells and flag; const, so that a change to the copy cannot be mistaken
    // for a change to the table.
    const SongRow Row(int row) const;
    // Sets every cell and the flag of `row` (the flag only for a data row).
    void SetRow(int row, const SongRow& cells);

    // The flag byte of a data row; 0 for the title row.
    std::uint8_t Flag(int row) const { return row == 0 ? 0 : rows_[Index(row)].flag; }
    void SetFlag(int row, std::uint8_t flag) {
        if (row != 0) rows_[Index(row)].flag = flag;
    }
    bool HasFlag(int row, RowFlag bit) const { return (Flag(row) & bit) != 0; }

    // Back to one empty data row with flag 0.
    void Clear();
    // Inserts `row` at position `at` (1 … RowCount()), moving the rows from `at` down.
    void Insert(int at, const SongRow& row);
    // Removes data row `at`; removing the only data row leaves the empty table.
    void Remove(int at);
    void Append(const SongRow& row);
    // Appends an empty row with flag 0, to be filled with SetCell and SetFlag.
    void AppendEmptyRow() { rows_.emplace_back(); }
    // Sets the number of data rows (at least 1); new rows are empty with flag 0.
    void ResizeDataRows(int count);
    // Removes every data row for which remove(row) is true in one pass, keeping the order of the
    // others; `row` is the row's number before the removal, and the predicate may read the table
    // at that row. The empty table remains when none is kept. Returns the number removed.
    template <typename Predicate>
    int RemoveRowsIf(Predicate remove);
    void SwapRows(int a, int b) { std::swap(rows_[Index(a)], rows_[Index(b)]); }
    // Reorders the data rows: afterwards data row i is the old data row number order[i - 1].
    void Permute(const std::vector<int>& order);

    void Reserve(int dataRows) { rows_.reserve(static_cast<std::size_t>(dataRows) + 1); }
    // Room for this many more bytes of cell text, so that a load fills the arena without moving it.
    void ReserveText(std::size_t bytes) { arena_.reserve(arena_.size() + bytes); }

private:
    // 76 bytes: the offsets and lengths address the arena, which stays below 4 GiB.
    struct Record {
        std::array<std::uint32_t, kColumnCount> offset{};
        std::array<std::uint32_t, kColumnCount> length{};
        std::uint8_t flag = 0;
    };

    static constexpr std::size_t kArenaLimit = 0xFFFFFFFF;

    static std::size_t Index(int row) { return static_cast<std::size_t>(row); }
    void SetCellElsewhere(int column, int row, std::string_view text);
    Record MakeRecord(const SongRow& row);
    std::uint32_t Store(std::string_view text);
    void Discard(const Record& record);
    void CompactIfWasteful() {
        if (garbage_ > arena_.size() - garbage_) Compact();
    }
    void Compact();

    std::vector<Record> rows_;
    std::string arena_;
    // Bytes of the arena no cell addresses any more.
    std::size_t garbage_ = 0;
};

template <typename Predicate>
int SongTable::RemoveRowsIf(Predicate remove) {
    std::size_t out = 1;
    const std::size_t count = rows_.size();
    for (std::size_t in = 1; in < count; ++in) {
        if (remove(static_cast<int>(in))) {
            Discard(rows_[in]);
            continue;
        }
        if (out != in) rows_[out] = rows_[in];
        ++out;
    }
    const int removed = static_cast<int>(count - out);
    rows_.resize(out);
    if (rows_.size() == 1) rows_.emplace_back();
    CompactIfWasteful();
    return removed;
}

}  // namespace trackfold
