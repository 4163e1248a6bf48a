/*
 * Keeps the rows as small records that point into one arena of text, so that removing, sorting and
 * putting back rows moves records and not texts. Store appends a row's texts to the arena and
 * answers a record, which the callers insert, append or pass to Replace. Bytes left behind are
 * counted in garbage_, and MakeRoom weighs that count to choose between Compact and growth. Rows
 * taken out stay listed in kept_, so that Compact carries their texts along until PutBack returns
 * them.
 */
#include "database/songtable.h"

#include <algorithm>
#include <cassert>
#include <stdexcept>

#include "base/hugepages.h"

namespace trackfold {

namespace {

// Writes running totals, not lengths: cells of 3, 0 and 5 bytes give the ends 3, 3 and 8. The
// bytes are copied because `out` need not be aligned for End.
template <typename End>
void WriteEnds(char* out, const CellViews& cells) {
    End end = 0;
    for (std::size_t c = 0; c < kColumnCount; ++c) {
        end = static_cast<End>(end + cells[c].size());
        std::memcpy(out + sizeof(End) * c, &end, sizeof(End));
    }
}

CellViews ViewsOf(const SongRow& row) {
    CellViews views;
    for (std::size_t c = 0; c < kColumnCount; ++c) views[c] = row.cells[c];
    return views;
}

}  // namespace

SongTable::SongTable() {
    Clear();
}

std::size_t SongTable::StoredSize(const Record& record) const {
    switch (record.layout) {
        case Layout::Empty:
            return 0;
        case Layout::Narrow: {
            std::uint16_t texts;
            // The last cell's end is the length of all texts together, so one read gives the size:
            // 40 bytes of text behind narrow ends take 18 + 40 = 58.
            std::memcpy(&texts, arena_.data() + record.offset + 2 * (kColumnCount - 1), 2);
            return 2 * kColumnCount + texts;
        }
        case Layout::Wide: {
            std::uint32_t texts;
            std::memcpy(&texts, arena_.data() + record.offset + 4 * (kColumnCount - 1), 4);
            return 4 * kColumnCount + texts;
        }
    }
    return 0;
}

// The record comes back with flag 0 and belongs to no row yet; the caller sets the flag and places
// it.
SongTable::Record SongTable::Store(const CellViews& given) {
    Record record;
    CellViews cells = given;
    if (cells[kTime].size() == kTimeSize) {
        std::memcpy(record.time, cells[kTime].data(), kTimeSize);
        record.hasTime = true;
        // Emptied so that the four bytes are neither counted nor written to the arena a second
        // time.
        cells[kTime] = {};
    }
    std::size_t texts = 0;
    for (const std::string_view cell : cells) texts += cell.size();
    // A row with nothing but a four-byte Time takes no arena space and keeps the Empty layout.
    if (texts == 0) return record;
    // No end exceeds the total, so 0xFFFF bytes of text is the most that 16-bit ends can describe.
    const bool narrow = texts <= 0xFFFF;
    const std::size_t size = (narrow ? 2 : 4) * kColumnCount + texts;
    if (arena_.capacity() - arena_.size() < size) {
        // Making room moves the arena, and with it the texts of cells taken from it.
        bool fromArena = false;
        for (const std::string_view cell : cells) fromArena = fromArena || InArena(cell);
        if (fromArena) {
            SongRow copy;
            // Copied from `given`, as `cells` may have lost its Time by now. The copy lies outside
            // the arena, so the second call goes on to MakeRoom.
            for (std::size_t c = 0; c < kColumnCount; ++c) copy.cells[c] = given[c];
            return Store(ViewsOf(copy));
        }
        MakeRoom(size);
    }
    const std::size_t offset = arena_.size();
    // No cell's text can lie in the bytes added: they were beyond the arena's end.
    char* out = arena_.Extend(size);
    if (narrow)
        WriteEnds<std::uint16_t>(out, cells);
    else
        WriteEnds<std::uint32_t>(out, cells);
    out += (narrow ? 2 : 4) * kColumnCount;
    for (const std::string_view cell : cells) {
        // An emptied Time view has a null pointer, which memcpy must not be given even for no
        // bytes.
        if (cell.empty()) continue;
        std::memcpy(out, cell.data(), cell.size());
        out += cell.size();
    }
    record.offset = static_cast<std::uint32_t>(offset);
    record.layout = narrow ? Layout::Narrow : Layout::Wide;
    return record;
}

void SongTable::Replace(int row, Record stored) {
    Record& record = rows_[Index(row)];
    // Store knows no flag, so the row's own is carried over.
    stored.flag = record.flag;
    const std::size_t oldSize = StoredSize(record);
    const std::size_t newSize = StoredSize(stored);
    // The old bytes can be reused if nothing lies between them and the new ones or, when the new
    // row has no texts, the arena's end.
    const std::size_t after = newSize == 0 ? arena_.size() : stored.offset;
    // An old row of 30 bytes at 100 and its new 50 bytes at 130: the new ones move down to 100 and
    // the arena ends at 150. The two ranges overlap, hence a move and not a copy.
    if (oldSize != 0 && record.offset + oldSize == after) {
        // The row was the arena's last: its new bytes take the place of the old.
        std::char_traits<char>::move(arena_.data() + record.offset, arena_.data() + stored.offset,
                                     newSize);
        arena_.Truncate(record.offset + newSize);
        if (newSize != 0) stored.offset = record.offset;
        record = stored;
        return;
    }
    garbage_ += oldSize;
    record = stored;
}

void SongTable::SetCell(int row, Column column, std::string_view text) {
    const std::string_view old = Cell(row, column);
    // With an equal length the stored ends stay right, so the bytes are overwritten where they
    // lie, be it in the arena or in the record.
    if (text.size() == old.size()) {
        // memmove: the text may be this very cell, or part of it.
        if (!text.empty())
            std::char_traits<char>::move(const_cast<char*>(old.data()), text.data(), text.size());
        return;
    }
    if (column == kTime) {
        // A Time cell of four bytes, or none, where there was none or one of four bytes, lies in
        // the record alone.
        Record& record = rows_[Index(row)];
        if (text.size() == kTimeSize && old.empty()) {
            std::memmove(record.time, text.data(), kTimeSize);
            record.hasTime = true;
            return;
        }
        if (text.empty() && record.hasTime) {
            record.hasTime = false;
            return;
        }
    }
    // A new length shifts the end of this cell and of those behind it, so the whole row is stored
    // again.
    CellViews cells = Cells(row);
    cells[static_cast<std::size_t>(column)] = text;
    Replace(row, Store(cells));
}

const SongRow SongTable::Row(int row) const {
    SongRow copy;
    const CellViews cells = Cells(row);
    for (std::size_t c = 0; c < kColumnCount; ++c) copy.cells[c] = cells[c];
    copy.flag = Flag(row);
    return copy;
}

void SongTable::SetRow(int row, const CellViews& cells, std::uint8_t flag) {
    Replace(row, Store(cells));
    // Has to follow Replace, which keeps the old flag.
    SetFlag(row, flag);
}

void SongTable::SetRow(int row, const SongRow& cells) {
    SetRow(row, ViewsOf(cells), cells.flag);
}

void SongTable::MakeRoom(std::size_t room) {
    const std::size_t live = arena_.size() - garbage_;
    if (live + room > kArenaLimit) throw std::length_error("the table's texts exceed 4 GiB");
    // Of 100 bytes with 60 dead, 40 are live and the arena is compacted; with 50 dead it grows.
    // Growing at least doubles the capacity, so that a run of appends seldom moves the texts.
    if (garbage_ > live || arena_.size() + room > kArenaLimit)
        Compact(room);
    else
        arena_.Reserve(std::max(arena_.size() + room, 2 * arena_.capacity()));
}

void SongTable::Compact(std::size_t room) {
    // The rows taken out and still kept move with the others; forgotten ones are garbage now.
    std::vector<std::shared_ptr<Kept>> kept;
    std::size_t live = arena_.size() - garbage_;
    for (const std::weak_ptr<Kept>& entry : kept_.entries) {
        std::shared_ptr<Kept> held = entry.lock();
        if (!held || held->records.empty()) continue;
        // EndTaking counted these texts as dead, but they have to be copied too.
        if (held->countedAsGarbage) live += held->textBytes;
        kept.push_back(std::move(held));
    }
    // MakeRoom left the kept texts out of its sum, so the limit is tested again, while the table
    // is still unchanged.
    if (live + room > kArenaLimit) throw std::length_error("the table's texts exceed 4 GiB");
    TextArena compacted;
    compacted.Reserve(std::min(kArenaLimit, 2 * live + room));
    auto move = [&](Record& record) {
        const std::size_t size = StoredSize(record);
        if (size == 0) return;
        const auto offset = static_cast<std::uint32_t>(compacted.size());
        std::memcpy(compacted.Extend(size), arena_.data() + record.offset, size);
        record.offset = offset;
    };
    // Texts are copied in row order, so after a sort they lie in the table's order again.
    for (Record& record : rows_) move(record);
    kept_.entries.clear();
    for (const std::shared_ptr<Kept>& held : kept) {
        for (Record& record : held->records) move(record);
        // garbage_ drops to 0 below and no longer includes these bytes; PutBack subtracting them
        // would wrap it around.
        held->countedAsGarbage = false;
        kept_.entries.push_back(held);
    }
    arena_ = std::move(compacted);
    garbage_ = 0;
}

void SongTable::StartTaking(TakenRows& taken) {
    if (!taken.kept_) taken.kept_ = std::make_shared<Kept>();
    Kept& kept = *taken.kept_;
    // Rows still out would be lost if the same TakenRows were filled again.
    assert(kept.records.empty());
    kept.places.clear();
    kept.textBytes = 0;
    // Room for every row, so that taking half a million rows never moves what it took; pages
    // never written cost nothing, and huge pages spare most of the faults of those written.
    const std::size_t most = rows_.size() - 1;
    kept.records.reserve(most);
    kept.places.reserve(most);
    AdviseHugePages(kept.records.data(), most * sizeof(Record));
    AdviseHugePages(kept.places.data(), most * sizeof(int));
}

void SongTable::EndTaking(TakenRows& taken, bool emptyRowAdded) {
    Kept& kept = *taken.kept_;
    // A few rows taken from many keep no room for the rest.
    if (kept.records.size() < kept.records.capacity() / 8) {
        kept.records.shrink_to_fit();
        kept.places.shrink_to_fit();
    }
    kept.emptyRowAdded = emptyRowAdded;
    kept.countedAsGarbage = true;
    // Counted as dead although the rows may return; PutBack and Compact undo this.
    garbage_ += kept.textBytes;
    if (kept.records.empty()) return;
    // Drops the entries whose TakenRows is gone, so the list does not grow with every removal.
    std::erase_if(kept_.entries, [](const std::weak_ptr<Kept>& entry) { return entry.expired(); });
    kept_.entries.push_back(taken.kept_);
}

int SongTable::TakeRowsAt(TakenRows& taken) {
    // Moved out first: taking starts by forgetting the places.
    std::vector<int> places = std::move(taken.kept_->places);
    std::size_t next = 0;
    return TakeRowsIf(
        [&](int row) {
            // Rows are asked for in ascending order, so one index into the ascending places is
            // enough. A place out of order would never match and would hold up those after it.
            if (next == places.size() || places[next] != row) return false;
            ++next;
            return true;
        },
        taken);
}

void SongTable::PutBack(TakenRows& taken) {
    Kept& kept = *taken.kept_;
    if (kept.records.empty()) return;
    if (kept.emptyRowAdded) rows_.pop_back();
    if (kept.countedAsGarbage) garbage_ -= kept.textBytes;
    std::vector<Record> merged;
    merged.reserve(rows_.size() + kept.records.size());
    merged.push_back(rows_[0]);
    std::size_t from = 1;
    std::size_t next = 0;
    const std::size_t total = rows_.size() + kept.records.size();
    for (std::size_t row = 1; row < total; ++row) {
        // Places are row numbers of the full table, so they compare directly with the row being
        // filled. With B taken from place 2 of A, B, C, row 1 comes from rows_, row 2 from the
        // kept records and row 3 from rows_.
        if (next < kept.places.size() && static_cast<std::size_t>(kept.places[next]) == row)
            merged.push_back(kept.records[next++]);
        else
            merged.push_back(rows_[from++]);
    }
    rows_ = std::move(merged);
    kept.records.clear();
    kept.records.shrink_to_fit();
    std::erase_if(kept_.entries, [&](const std::weak_ptr<Kept>& entry) {
        return entry.expired() || entry.lock() == taken.kept_;
    });
}

void SongTable::Clear() {
    rows_.clear();
    arena_.Release();
    garbage_ = 0;
    // The rows that are out address the released arena, so a TakenRows from before must not be put
    // back after this.
    kept_.entries.clear();
    CellViews titles;
    for (std::size_t c = 0; c < kColumnCount; ++c) titles[c] = kColumnTitles[c];
    // The titles occupy index 0, which makes a data row's number its index in rows_.
    rows_.push_back(Store(titles));
    rows_.emplace_back();
}

void SongTable::Insert(int at, const SongRow& row) {
    assert(at >= 1 && at <= RowCount());
    // Stored before rows_ changes, so a length_error leaves the rows as they were.
    Record record = Store(ViewsOf(row));
    record.flag = row.flag;
    rows_.insert(rows_.begin() + at, record);
}

void SongTable::Append(const CellViews& cells, std::uint8_t flag) {
    Record record = Store(cells);
    record.flag = flag;
    rows_.push_back(record);
}

void SongTable::Append(const SongRow& row) {
    Append(ViewsOf(row), row.flag);
}

void SongTable::Remove(int at) {
    assert(IsDataRow(at));
    // Has to read the record before it is overwritten or erased.
    Discard(rows_[Index(at)]);
    if (DataRowCount() == 1)
        rows_[1] = Record{};
    else
        rows_.erase(rows_.begin() + at);
}

void SongTable::ResizeDataRows(int count) {
    // A count of 0 is raised to 1 and gives size 2, the title row and one data row.
    const std::size_t size = static_cast<std::size_t>(count < 1 ? 1 : count) + 1;
    for (std::size_t r = size; r < rows_.size(); ++r) Discard(rows_[r]);
    rows_.resize(size);
}

void SongTable::Reserve(int dataRows) {
    rows_.reserve(static_cast<std::size_t>(dataRows) + 1);
    AdviseHugePages(rows_.data(), rows_.capacity() * sizeof(Record));
}

void SongTable::ReserveText(std::size_t bytes) {
    arena_.Reserve(arena_.size() + bytes);
}

// `order` must hold each number from 1 to its size once; with a repeated number a cycle might
// never return to its start.
void SongTable::Permute(const std::vector<int>& order) {
    assert(static_cast<int>(order.size()) == DataRowCount());
    // Follows each cycle of the permutation, so every record moves once and no second table is
    // needed.
    std::vector<bool> placed(order.size(), false);
    for (std::size_t start = 0; start < order.size(); ++start) {
        if (placed[start]) continue;
        // Saves the record that the first move overwrites; it fills the last place of the cycle.
        // For the order 3, 1, 2, row 1 is held, row 3 moves to 1, row 2 to 3, and the held record
        // goes to 2.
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
