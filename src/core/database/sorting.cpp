#include "database/sorting.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "database/changerecording.h"
#include "database/rowprimitives.h"

namespace trackfold {

namespace {

// Windows-1252 lower case, per byte: ASCII letters, the Latin-1 capitals (but the multiplication
// sign) and the four capitals 1252 keeps in 0x80-0x9F.
constexpr std::array<unsigned char, 256> MakeLowerTable() {
    std::array<unsigned char, 256> t{};
    for (int c = 0; c < 256; ++c) t[c] = static_cast<unsigned char>(c);
    for (int c = 'A'; c <= 'Z'; ++c) t[c] = static_cast<unsigned char>(c + 32);
    for (int c = 0xC0; c <= 0xDE; ++c)
        if (c != 0xD7) t[c] = static_cast<unsigned char>(c + 32);
    t[0x8A] = 0x9A;  // S caron
    t[0x8C] = 0x9C;  // OE
    t[0x8E] = 0x9E;  // Z caron
    t[0x9F] = 0xFF;  // Y diaeresis
    return t;
}
constexpr std::array<unsigned char, 256> kLower = MakeLowerTable();

unsigned char Lower(char c) {
    return kLower[static_cast<unsigned char>(c)];
}

int CompareBytes(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    if (n != 0) {
        int r = std::memcmp(a.data(), b.data(), n);
        if (r != 0) return r < 0 ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

// For texts whose lower-case forms are equal: 0 when identical, else upper case first. The
// mapping is one-to-one, so at the first difference exactly one side is already lower case.
int CompareCase(std::string_view a, std::string_view b) {
    auto [pa, pb] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    if (pa == a.end()) return 0;
    return Lower(*pa) == static_cast<unsigned char>(*pa) ? 1 : -1;
}

// The key column's texts, built once per sort in one buffer: each key's lower-case form followed by
// the key as it is, so that deciding a tie of letter case never goes back to the rows.
class SortKeys {
  public:
    SortKeys(const SongTable& table, int column) {
        const int rows = table.DataRowCount();
        std::size_t total = 0;
        for (int r = 1; r <= rows; ++r) total += table.Cell(r, static_cast<Column>(column)).size();
        buffer_.resize(2 * total);
        offsets_.reserve(static_cast<std::size_t>(rows) + 1);
        std::size_t at = 0;
        for (int r = 1; r <= rows; ++r) {
            offsets_.push_back(at);
            const std::string_view cell = table.Cell(r, static_cast<Column>(column));
            for (char c : cell) buffer_[at++] = static_cast<char>(Lower(c));
            // An empty cell's view may have no data at all, which memcpy must not be given.
            std::copy(cell.begin(), cell.end(), buffer_.begin() + static_cast<std::ptrdiff_t>(at));
            at += cell.size();
        }
        offsets_.push_back(at);
    }
    // Lower-case key of data row `row` (1-based).
    std::string_view Lowered(int row) const {
        auto i = static_cast<std::size_t>(row - 1);
        return {buffer_.data() + offsets_[i], (offsets_[i + 1] - offsets_[i]) / 2};
    }
    // The key of data row `row` as stored.
    std::string_view Text(int row) const {
        auto i = static_cast<std::size_t>(row - 1);
        const std::size_t size = (offsets_[i + 1] - offsets_[i]) / 2;
        return {buffer_.data() + offsets_[i] + size, size};
    }

  private:
    std::string buffer_;
    std::vector<std::size_t> offsets_;
};

// The quicksort with Hoare partitioning on the middle element. It runs on an array of
// (row, first eight lower-case key bytes) entries rather than on the rows, so most comparisons
// touch nothing else and each row moves only once, at the end. Rows with identical keys are not
// swapped, exactly as a sort in place would leave them. Recursing into the smaller side bounds the
// stack at log2(rows). Rows whose cells are all empty come after every other row, so that the
// table's input row ends the table whatever the key.
class RowSorter {
  public:
    RowSorter(const SongTable& table, int column) : keys_(table, column) {
        entries_.resize(static_cast<std::size_t>(table.DataRowCount()));
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            const int row = static_cast<int>(i) + 1;
            entries_[i] = table.IsEmptyRow(row) ? Entry{kEmptyRowPrefix, row, true}
                                                : Entry{Prefix(keys_.Lowered(row)), row, false};
        }
    }

    void Sort(int lo, int hi) {
        while (lo < hi) {
            auto [i, j] = Partition(lo, hi);
            if (j - lo < hi - i) {
                if (lo < j) Sort(lo, j);
                lo = i;
            } else {
                if (i < hi) Sort(i, hi);
                hi = j;
            }
        }
    }

    // The row numbers in their new order.
    std::vector<int> Order() const {
        std::vector<int> order;
        order.reserve(entries_.size());
        for (const Entry& e : entries_) order.push_back(e.row);
        return order;
    }

  private:
    struct Entry {
        // Big-endian, zero-padded: comparing two prefixes orders them as their bytes would be,
        // and equal prefixes send the comparison on to the whole keys.
        std::uint64_t prefix;
        int row;
        // Every cell of the row is empty (it fills the padding, so entries stay 16 bytes).
        bool emptyRow;
    };
    // Empty rows have the greatest prefix, so only a tie of prefixes needs to look further.
    static constexpr std::uint64_t kEmptyRowPrefix = ~std::uint64_t{0};

    static std::uint64_t Prefix(std::string_view key) {
        std::uint64_t p = 0;
        for (std::size_t k = 0; k < 8; ++k)
            p = (p << 8) | (k < key.size() ? static_cast<unsigned char>(key[k]) : 0u);
        return p;
    }

    // The entry now at position p (1-based).
    Entry& At(int p) { return entries_[static_cast<std::size_t>(p - 1)]; }

    int Compare(const Entry& a, const Entry& b) const {
        if (a.prefix != b.prefix) return a.prefix < b.prefix ? -1 : 1;
        if (a.emptyRow != b.emptyRow) return a.emptyRow ? 1 : -1;
        // With keys that repeat, most ties of the prefix are identical keys: one compare of the
        // texts as stored settles those.
        if (a.row == b.row || keys_.Text(a.row) == keys_.Text(b.row)) return 0;
        int r = CompareBytes(keys_.Lowered(a.row), keys_.Lowered(b.row));
        return r != 0 ? r : CompareCase(keys_.Text(a.row), keys_.Text(b.row));
    }

    std::pair<int, int> Partition(int lo, int hi) {
        int i = lo, j = hi;
        const Entry pivot = At(lo + (hi - lo) / 2);
        do {
            while (i < hi && Compare(At(i), pivot) < 0) ++i;
            while (j > lo && Compare(At(j), pivot) > 0) --j;
            if (i <= j) {
                // Only identical texts compare equal.
                if (Compare(At(i), At(j)) != 0) std::swap(At(i), At(j));
                ++i;
                --j;
            }
        } while (i <= j);
        return {i, j};
    }

    SortKeys keys_;
    std::vector<Entry> entries_;
};

constexpr int kNoneIndicator = 6;

// A table already in order is left as the quicksort would leave it, since only identical keys
// compare equal and those are never swapped; a load of a saved table is usually in order.
bool IsInOrder(const SongTable& table, int column) {
    return RowsInKeyOrder(table, column, 1, table.LastRow());
}

// The order a sort on key column `key` gives the data rows; none when they are in it already.
std::optional<std::vector<int>> SortedOrder(const SongTable& table, int key) {
    if (IsInOrder(table, key)) return std::nullopt;
    RowSorter sorter(table, key);
    sorter.Sort(1, table.DataRowCount());
    return sorter.Order();
}

}  // namespace

int CompareKeys(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t k = 0; k < n; ++k) {
        unsigned char la = Lower(a[k]), lb = Lower(b[k]);
        if (la != lb) return la < lb ? -1 : 1;
    }
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return CompareCase(a, b);
}

bool RowsInKeyOrder(const SongTable& table, int column, int first, int last) {
    for (int r = first; r < last; ++r) {
        // An empty row may be followed only by another.
        if (table.IsEmptyRow(r)) {
            if (!table.IsEmptyRow(r + 1)) return false;
            continue;
        }
        if (table.IsEmptyRow(r + 1)) continue;
        const std::string_view key = table.Cell(r, static_cast<Column>(column)),
                               next = table.Cell(r + 1, static_cast<Column>(column));
        // Most neighbours in a catalogue share their artist or album.
        if (key != next && CompareKeys(key, next) > 0) return false;
    }
    return true;
}

void ResetSortIndicators(Workspace& ws, UserInterface& ui) {
    ws.sortIndicators.on.fill(false);
    ui.SortIndicatorsChanged();
}

void SortRows(SongTable& table, int key) {
    if (std::optional<std::vector<int>> order = SortedOrder(table, key)) table.Permute(*order);
}

void SortBy(Workspace& ws, UserInterface& ui, int key, bool redrawIndicators, bool followCurrentRow,
            bool rowsInOrder) {
    ui.EndCellEdit();
    GridPaintSuspension suspended(ui);
    RowsRecording recording(ws);
    std::vector<int> moved;
    if (key >= 0 && key < kNoneIndicator) {
        std::optional<std::vector<int>> order;
        if (!rowsInOrder) order = SortedOrder(ws.table, key);
        if (order) {
            if (followCurrentRow && ws.table.IsDataRow(ws.cursor.row)) {
                auto at = std::find(order->begin(), order->end(), ws.cursor.row);
                ws.cursor.row = static_cast<int>(at - order->begin()) + 1;
            }
            ws.table.Permute(*order);
            moved = std::move(*order);
        }
        ws.SortColumn = key;
        ws.Modified = true;
        if (redrawIndicators) {
            ws.sortIndicators.on.fill(false);
            ws.sortIndicators.on[static_cast<std::size_t>(key)] = true;
            ui.SortIndicatorsChanged();
        }
        ws.searchBoxVisible = true;
    } else {
        ws.sortIndicators.on.fill(false);
        ws.sortIndicators.on[kNoneIndicator] = true;
        ui.SortIndicatorsChanged();
        ws.SortColumn = kSortNone;
        ws.searchBoxVisible = false;
    }
    recording.RecordOrder(ws, std::move(moved),
                          key >= 0 && key < kNoneIndicator ? "sort by " + ColumnTitle(key)
                                                           : "switch to no sort order");
    ui.SetSearchBoxVisible(ws.searchBoxVisible);
}

void Resort(Workspace& ws, UserInterface& ui, bool followCurrentRow, bool rowsInOrder) {
    // With no key the column looked at is Comment, whose number the "none" key shares.
    const int column = ws.SortColumn;
    bool anyText = false;
    for (int r = 1; r <= ws.table.LastRow() && !anyText; ++r)
        anyText = !ws.table.Cell(r, static_cast<Column>(column)).empty();
    // An empty key column still sorts when an empty row stands above a song (a table saved
    // while empty rows sorted first): the input row goes back to the end.
    const bool emptyRowsOutOfPlace = !anyText && !rowsInOrder && column < kSortNone &&
                                     !RowsInKeyOrder(ws.table, column, 1, ws.table.LastRow());
    if (anyText || emptyRowsOutOfPlace)
        SortBy(ws, ui, ws.SortColumn, false, followCurrentRow, rowsInOrder);
    if (!followCurrentRow) LoadCurrentRow(ws, ui);
}

int FindRow(const Workspace& ws, std::string_view text) {
    if (text.empty()) return 1;
    const int column = ws.SortColumn;
    auto prefix = [&](int row) {
        std::string_view cell = ws.table.Cell(row, static_cast<Column>(column));
        return cell.substr(0, std::min(cell.size(), text.size()));
    };
    int lo = 1, hi = ws.table.LastRow(), mid = 1;
    while (true) {
        mid = lo + (hi - lo) / 2;
        std::string_view p = prefix(mid);
        // Empty rows stand after every other row, as the sort leaves them.
        int order = ws.table.IsEmptyRow(mid) ? 1 : CompareKeys(p, text);
        if (order > 0) hi = mid - 1;
        if (order < 0) lo = mid + 1;
        if (p == text || hi < lo) break;
    }
    while (mid > 1 && prefix(mid - 1) == text) --mid;
    return mid;
}

void ChooseSortKey(Workspace& ws, UserInterface& ui, int key) {
    if (ws.SortColumn != key) SortBy(ws, ui, key, true, false);
}

void NoneIndicatorPressed(Workspace& ws, UserInterface& ui) {
    SortBy(ws, ui, kSortNone, true, false);
}

void TitleRowSortPress(Workspace& ws, UserInterface& ui, int column) {
    if (column >= 0 && column < kSortNone) SortBy(ws, ui, column, true, false);
}

void SearchTextChanged(Workspace& ws, UserInterface& ui, std::string_view text) {
    ws.cursor.row = FindRow(ws, text);
    ui.CursorMoved();
}

}  // namespace trackfold
