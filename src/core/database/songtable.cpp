#include "database/songtable.h"

#include <cassert>

namespace trackfold {

SongRow SongTable::TitleRow() {
    SongRow title;
    for (int c = 0; c < kColumnCount; ++c) title.cells[c] = kColumnTitles[c];
    return title;
}

SongTable::SongTable() { Clear(); }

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

void SongTable::Permute(const std::vector<int>& order) {
    assert(static_cast<int>(order.size()) == DataRowCount());
    std::vector<SongRow> sorted;
    sorted.reserve(rows_.size());
    sorted.push_back(std::move(rows_[0]));
    for (int from : order) sorted.push_back(std::move(rows_[Index(from)]));
    rows_ = std::move(sorted);
}

}  // namespace trackfold
