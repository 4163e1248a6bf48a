#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "database/songrow.h"
#include "database/textarena.h"

namespace trackfold {

// The cells of one row as views, for building rows from texts that lie elsewhere.
using CellViews = std::array<std::string_view, kColumnCount>;

// The database table: row 0 is the title row, data rows are numbered from 1 and there is always at
// least one. Each row is a 12-byte record (where its texts lie, its Time cell when that holds
// four bytes, as it does in every catalogued row, and the flag byte), so the flags can never
// drift out of step with the rows; the other texts lie in one arena, a row's cells side by side
// behind the ends of its cells. A million rows thus cost a million small records and one block of
// text instead of millions of strings, moving rows (sorting, removing) moves only the records,
// and a pass over the flags and times (the statistics) reads 12 bytes a row.
//
// A cell whose length changes writes its row anew at the end of the arena (in place when the row
// is the arena's last). The bytes a row leaves behind are reclaimed when the arena runs out of
// room while they outweigh the live ones, so that removing rows costs no pass over the texts and
// the arena never grows past twice what it holds at its fullest; Clear gives everything back. A
// view returned by Cell stays valid until the table is next changed.
//
// Inserting before the last row (how added files arrive) costs O(1) amortised; other inserts and
// deletes shift the rows below them. Bulk removals should use RemoveRowsIf (one pass).
class SongTable {
  public:
    class TakenRows;

    SongTable();

    // Grid row count: the title row plus the data rows (at least 2).
    int RowCount() const { return static_cast<int>(rows_.size()); }
    int LastRow() const { return RowCount() - 1; }
    int DataRowCount() const { return RowCount() - 1; }
    bool IsDataRow(int row) const { return row >= 1 && row < RowCount(); }
    // Whether every cell of `row` is empty, whatever its flag. A row's record says so alone.
    bool IsEmptyRow(int row) const {
        const Record& record = rows_[Index(row)];
        return record.layout == Layout::Empty && !record.hasTime;
    }
    // The empty row the table ends with, where the grid takes new rows: the last data row when
    // every cell of it is empty. It is the grid's, not the catalogue's, so nothing counts,
    // lists, selects or exports it. A table may lack it (the last row then holds a song).
    bool IsInputRow(int row) const { return row == LastRow() && IsEmptyRow(row); }
    // The data rows before the input row, that is all of them when the table has none; they are
    // numbered 1 to this count.
    int CatalogueRowCount() const { return IsEmptyRow(LastRow()) ? LastRow() - 1 : LastRow(); }

    std::string_view Cell(int row, Column column) const {
        const Record& record = rows_[Index(row)];
        if (column == kTime && record.hasTime) return {record.time, kTimeSize};
        if (record.layout == Layout::Narrow)
            return CellOf<std::uint16_t>(arena_.data() + record.offset, column);
        if (record.layout == Layout::Empty) return kNoText;
        return CellOf<std::uint32_t>(arena_.data() + record.offset, column);
    }
    void SetCell(int row, Column column, std::string_view text);
    // A copy of the row's cells and flag; const, so that a change to the copy cannot be mistaken
    // for a change to the table.
    const SongRow Row(int row) const;
    // Views of the row's cells, valid until the table is next changed.
    CellViews Cells(int row) const {
        CellViews views;
        views.fill(kNoText);
        const Record& record = rows_[Index(row)];
        if (record.layout == Layout::Narrow)
            StoredViews<std::uint16_t>(arena_.data() + record.offset, views);
        else if (record.layout == Layout::Wide)
            StoredViews<std::uint32_t>(arena_.data() + record.offset, views);
        if (record.hasTime) views[kTime] = {record.time, kTimeSize};
        return views;
    }
    // Sets every cell and the flag of `row` (the flag only for a data row).
    void SetRow(int row, const SongRow& cells);
    void SetRow(int row, const CellViews& cells, std::uint8_t flag);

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
    // Appends a row of texts that lie outside the table, each copied once.
    void Append(const CellViews& cells, std::uint8_t flag);
    // For a reader that copies a row's texts straight into the table: RowRoom makes room for a
    // row of at most `textBytes` (≤ kMaxWrittenText) bytes of text, and 16 bytes more that the
    // copy may overwrite, and answers where the texts go; the reader writes them there in column
    // order (all but the Time cell) and then appends the row with AppendWritten, giving where
    // each cell's text ends and the Time cell's four bytes, if any. Nothing else may change the
    // table in between.
    static constexpr std::size_t kMaxWrittenText = 0xFFFF;
    using TextEnds = std::array<std::uint16_t, kColumnCount>;
    char* RowRoom(std::size_t textBytes) {
        const std::size_t room = 2 * kColumnCount + textBytes + 16;
        if (arena_.capacity() - arena_.size() < room) MakeRoom(room);
        return arena_.data() + arena_.size() + 2 * kColumnCount;
    }
    void AppendWritten(const TextEnds& ends, std::uint8_t flag, const char* time) {
        Record record;
        record.flag = flag;
        if (time != nullptr) {
            std::memcpy(record.time, time, kTimeSize);
            record.hasTime = true;
        }
        if (ends[kColumnCount - 1] != 0) {
            record.offset = static_cast<std::uint32_t>(arena_.size());
            record.layout = Layout::Narrow;
            std::memcpy(arena_.Extend(2 * kColumnCount + ends[kColumnCount - 1]), ends.data(),
                        2 * kColumnCount);
        }
        rows_.push_back(record);
    }
    // Appends an empty row with flag 0, to be filled with SetCell and SetFlag.
    void AppendEmptyRow() { rows_.emplace_back(); }
    // Sets the number of data rows (at least 1); new rows are empty with flag 0.
    void ResizeDataRows(int count);
    // Removes every data row for which remove(row) is true in one pass, keeping the order of the
    // others; `row` is the row's number before the removal, and the predicate may read the table
    // at that row. The empty table remains when none is kept. Returns the number removed.
    template <typename Predicate>
    int RemoveRowsIf(Predicate remove);
    // RemoveRowsIf that keeps the removed rows in `taken`, so that PutBack can bring them back
    // to their places. Their texts stay where they lie (a compaction keeps them while `taken`
    // lives), so this costs what RemoveRowsIf does.
    template <typename Predicate>
    int TakeRowsIf(Predicate take, TakenRows& taken);
    // Puts the rows `taken` holds back where they stood when they were taken, the table being as
    // the taking left it; `taken` keeps their places for the next TakeRowsAt.
    void PutBack(TakenRows& taken);
    // Takes the rows at the places `taken` remembers once more.
    int TakeRowsAt(TakenRows& taken);
    void SwapRows(int a, int b) { std::swap(rows_[Index(a)], rows_[Index(b)]); }
    // Reorders the data rows: afterwards data row i is the old data row number order[i - 1].
    void Permute(const std::vector<int>& order);

    // About what the table holds in memory: its records and its arena.
    std::size_t MemoryBytes() const {
        return rows_.capacity() * sizeof(Record) + arena_.capacity();
    }

    void Reserve(int dataRows);
    // Room for this many more bytes of rows, so that a load fills the arena without moving it.
    void ReserveText(std::size_t bytes);

  private:
    // How a row's texts are stored: none at all, or behind the 16-bit or 32-bit ends of its
    // cells (16 bits while the row's texts fit in 64 KiB, nearly always).
    enum class Layout : std::uint8_t { Empty, Narrow, Wide };
    // The Time cell of a row is kept here when it holds four bytes (its arena cell is then
    // empty), otherwise in the arena with the others.
    static constexpr std::size_t kTimeSize = 4;
    struct Record {
        std::uint32_t offset = 0;
        char time[kTimeSize] = {};
        std::uint8_t flag = 0;
        Layout layout = Layout::Empty;
        bool hasTime = false;
    };

    static constexpr std::size_t kArenaLimit = 0xFFFFFFFF;
    // The cells of a row with no texts: empty, but like every other cell somewhere in memory,
    // so that copying from it is well-defined.
    static constexpr std::string_view kNoText{""};

    template <typename End>
    static std::string_view CellOf(const char* stored, int column) {
        End end;
        End begin = 0;
        std::memcpy(&end, stored + sizeof(End) * static_cast<std::size_t>(column), sizeof(End));
        if (column > 0)
            std::memcpy(&begin, stored + sizeof(End) * static_cast<std::size_t>(column - 1),
                        sizeof(End));
        return {stored + sizeof(End) * kColumnCount + begin, static_cast<std::size_t>(end - begin)};
    }
    template <typename End>
    static void StoredViews(const char* stored, CellViews& views) {
        End ends[kColumnCount];
        std::memcpy(ends, stored, sizeof ends);
        const char* texts = stored + sizeof ends;
        End begin = 0;
        for (std::size_t c = 0; c < kColumnCount; ++c) {
            views[c] = {texts + begin, static_cast<std::size_t>(ends[c] - begin)};
            begin = ends[c];
        }
    }
    static std::size_t Index(int row) { return static_cast<std::size_t>(row); }
    std::size_t StoredSize(const Record& record) const;
    bool InArena(std::string_view text) const {
        return text.data() >= arena_.data() && text.data() < arena_.data() + arena_.size();
    }
    // Writes the cells behind the arena's last byte; the views may lie in the arena.
    Record Store(const CellViews& cells);
    void Discard(const Record& record) { garbage_ += StoredSize(record); }
    // Puts `stored` in the place of row `row`'s record, reclaiming or counting the old bytes.
    void Replace(int row, Record stored);
    // Room for `room` more bytes: by leaving the dead bytes behind when they outweigh the live
    // ones, else by growing.
    void MakeRoom(std::size_t room);
    void Compact(std::size_t room);

    // What a TakenRows holds: shared with the table, which moves the texts of rows that are out
    // when it compacts its arena, as long as the TakenRows lives.
    struct Kept {
        std::vector<Record> records;  // while the rows are out
        std::vector<int> places;      // the row numbers they had, ascending
        std::size_t textBytes = 0;
        // Their bytes are in garbage_ (until a compaction counts them as live).
        bool countedAsGarbage = false;
        // Taking every row left the empty row of an emptied table, which putting back removes.
        bool emptyRowAdded = false;
    };
    // The Kept of the rows that are out now. A copy of the table keeps none: the rows were taken
    // out of the original.
    struct KeptList {
        std::vector<std::weak_ptr<Kept>> entries;
        KeptList() = default;
        KeptList(const KeptList&) {}
        KeptList& operator=(const KeptList& other) {
            if (this != &other) entries.clear();
            return *this;
        }
        KeptList(KeptList&&) noexcept = default;
        KeptList& operator=(KeptList&&) noexcept = default;
    };
    void StartTaking(TakenRows& taken);
    void EndTaking(TakenRows& taken, bool emptyRowAdded);

    std::vector<Record> rows_;
    TextArena arena_;
    // Bytes of the arena no row addresses any more.
    std::size_t garbage_ = 0;
    KeptList kept_;
};

// Rows TakeRowsIf took out of a table, to go back with PutBack.
class SongTable::TakenRows {
  public:
    // The rows taken out last time, or to be taken out.
    int Count() const { return kept_ ? static_cast<int>(kept_->places.size()) : 0; }
    // What holding them costs beside the table: their records and places (room reserved but
    // never written costs no memory), and while they are out their texts, which the table keeps
    // for them.
    std::size_t MemoryBytes() const {
        if (!kept_) return 0;
        return kept_->places.size() * sizeof(int) + kept_->records.size() * sizeof(Record) +
               (kept_->records.empty() ? 0 : kept_->textBytes);
    }
    // Rows to be taken out by TakeRowsAt, at these places (ascending).
    static TakenRows At(std::vector<int> places) {
        TakenRows rows;
        rows.kept_ = std::make_shared<Kept>();
        rows.kept_->places = std::move(places);
        return rows;
    }

  private:
    friend class SongTable;
    std::shared_ptr<Kept> kept_;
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
    return removed;
}

template <typename Predicate>
int SongTable::TakeRowsIf(Predicate take, TakenRows& taken) {
    StartTaking(taken);
    Kept& kept = *taken.kept_;
    std::size_t out = 1;
    const std::size_t count = rows_.size();
    for (std::size_t in = 1; in < count; ++in) {
        if (take(static_cast<int>(in))) {
            kept.records.push_back(rows_[in]);
            kept.places.push_back(static_cast<int>(in));
            kept.textBytes += StoredSize(rows_[in]);
            continue;
        }
        if (out != in) rows_[out] = rows_[in];
        ++out;
    }
    rows_.resize(out);
    const bool emptied = rows_.size() == 1;
    if (emptied) rows_.emplace_back();
    EndTaking(taken, emptied);
    return static_cast<int>(kept.records.size());
}

}  // namespace trackfold
