#include "database/songtable.h"

#include <cassert>

namespace trackfold {

SongRow SongTable::TitleRow() {
    SongRow title;
    for (int c = 0; c < kColumnCount; ++c) title.cells[c] = kColumnTitles[c];
    return title;
}

SongTable::SongTable() {
    Clear();
}

void SongTable::Clear() {
    rows_.clear();
    rows_.push_back(TitleRow());
    rows_.emplace_back();
}

void SongTable::Insert(int at, SongRow row) {
    assert(at >= 1 && at <= RowCount());
    rows_.insert(rows_.begin() + at, std::move(row));
}

void SongTable::Remove(int at) {
    assert(IsDataRow(at));
    if (DataRowCount() == 1) {
        rows_[1] = SongRow{};
        return;
    }
    rows_.erase(rows_.begin() + at);
}

void SongTable::ResizeDataRows(int count) {
    rows_.resize(static_cast<std::size_t>(count < 1 ? 1 : count) + 1);
}

namespace {

void Prefetch(const SongRow& row) {
    const char* bytes = reinterpret_cast<const char*>(&row);
    for (std::size_t line = 0; line < sizeof(SongRow); line += 64)
        __builtin_prefetch(bytes + line, 1);
}

}  // namespace

void SongTable::Permute(const std::vector<int>& order) {
    assert(static_cast<int>(order.size()) == DataRowCount());
    // Follows each cycle of the permutation, so every row moves once and no second table is
    // needed: at a million rows a copy would be a third of a gigabyte.
    std::vector<bool> placed(order.size(), false);
    for (std::size_t start = 0; start < order.size(); ++start) {
        if (placed[start]) continue;
        SongRow held = std::move(rows_[start + 1]);
        std::size_t at = start;
        for (;;) {
            placed[at] = true;
            const auto from = static_cast<std::size_t>(order[at] - 1);
            if (from == start) break;
            // The next row of the cycle is known a step ahead; asking for it now hides most of
            // the wait for memory, which is nearly all a move costs in a large table.
            Prefetch(rows_[static_cast<std::size_t>(order[from])]);
            rows_[at + 1] = std::move(rows_[from + 1]);
            at = from;
        }
        rows_[at + 1] = std::move(held);
    }
}

}  // namespace trackfold
