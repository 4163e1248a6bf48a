#include "database/songtable.h"

#include <cassert>
#include <stdexcept>

namespace trackfold {

SongTable::SongTable() {
    Clear();
}

std::uint32_t SongTable::Store(std::string_view text) {
    if (text.empty()) return 0;
    if (arena_.size() + text.size() > kArenaLimit)
        throw std::length_error("the table's texts exceed 4 GiB");
    const auto offset = static_cast<std::uint32_t>(arena_.size());
    arena_.append(text);
    return offset;
}

void SongTable::SetCellElsewhere(int column, int row, std::string_view text) {
    Record& record = rows_[Index(row)];
    const std::uint32_t old = record.length[column];
    if (text.size() <= old) {
        // memmove: the text may be this very cell, or part of it.
        if (!text.empty())
            std::char_traits<char>::move(arena_.data() + record.offset[column], text.data(),
                                         text.size());
        if (text.empty()) record.offset[column] = 0;
        record.length[column] = static_cast<std::uint32_t>(text.size());
        garbage_ += old - text.size();
        return;
    }
    // Appending may move the arena, and with it a text taken from it.
    const bool fromArena =
        text.data() >= arena_.data() && text.data() < arena_.data() + arena_.size();
    std::string copy;
    if (fromArena) {
        copy.assign(text);
        text = copy;
    }
    garbage_ += old;
    record.offset[column] = Store(text);
    record.length[column] = static_cast<std::uint32_t>(text.size());
    CompactIfWasteful();
}

const SongRow SongTable::Row(int row) const {
    SongRow copy;
    for (int c = 0; c < kColumnCount; ++c) copy.cells[c] = Cell(c, row);
    copy.flag = Flag(row);
    return copy;
}

void SongTable::SetRow(int row, const SongRow& cells) {
    for (int c = 0; c < kColumnCount; ++c) SetCell(c, row, cells.cells[c]);
    SetFlag(row, cells.flag);
}

SongTable::Record SongTable::MakeRecord(const SongRow& row) {
    Record record;
    for (int c = 0; c < kColumnCount; ++c) {
        record.offset[c] = Store(row.cells[c]);
        record.length[c] = static_cast<std::uint32_t>(row.cells[c].size());
    }
    record.flag = row.flag;
    return record;
}

void SongTable::Discard(const Record& record) {
    for (const std::uint32_t length : record.length) garbage_ += length;
}

void SongTable::Compact() {
    std::string live;
    live.reserve(arena_.size() - garbage_);
    for (Record& record : rows_) {
        for (int c = 0; c < kColumnCount; ++c) {
            if (record.length[c] == 0) continue;
            const auto offset = static_cast<std::uint32_t>(live.size());
            live.append(arena_, record.offset[c], record.length[c]);
            record.offset[c] = offset;
        }
    }
    arena_ = std::move(live);
    garbage_ = 0;
}

void SongTable::Clear() {
    rows_.clear();
    arena_.clear();
    arena_.shrink_to_fit();
    garbage_ = 0;
    SongRow title;
    for (int c = 0; c < kColumnCount; ++c) title.cells[c] = kColumnTitles[c];
    rows_.push_back(MakeRecord(title));
    rows_.emplace_back();
}

void SongTable::Insert(int at, const SongRow& row) {
    assert(at >= 1 && at <= RowCount());
    const Record record = MakeRecord(row);
    rows_.insert(rows_.begin() + at, record);
}

void SongTable::Append(const SongRow& row) {
    const Record record = MakeRecord(row);
    rows_.push_back(record);
}

void SongTable::Remove(int at) {
    assert(IsDataRow(at));
    Discard(rows_[Index(at)]);
    if (DataRowCount() == 1)
        rows_[1] = Record{};
    else
        rows_.erase(rows_.begin() + at);
    CompactIfWasteful();
}

void SongTable::ResizeDataRows(int count) {
    const std::size_t size = static_cast<std::size_t>(count < 1 ? 1 : count) + 1;
    for (std::size_t r = size; r < rows_.size(); ++r) Discard(rows_[r]);
    rows_.resize(size);
    CompactIfWasteful();
}

void SongTable::Permute(const std::vector<int>& order) {
    assert(static_cast<int>(order.size()) == DataRowCount());
    // Follows each cycle of the permutation, so every record moves once and no second table is
    // needed.
    std::vector<bool> placed(order.size(), false);
    for (std::size_t start = 0; start < order.size(); ++start) {
        if (placed[start]) continue;
        const Record held = rows_[start + 1];
        std::size_t at = start;
        for (;;) {
            placed[at] = true;
            const auto from = static_cast<std::size_t>(order[at] - 1);
            if (from == start) break;
            // The next record of the cycle is known a step ahead; asking for it now hides most
            // of the wait for memory, which is nearly all a move costs in a large table.
            __builtin_prefetch(&rows_[static_cast<std::size_t>(order[from])], 1);
            rows_[at + 1] = rows_[from + 1];
            at = from;
        }
        rows_[at + 1] = held;
    }
}

}  // namespace trackfold
