#include "database/sorting.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "database/changerecording.h"
#include "database/rowprimitives.h"
#include "database/timecell.h"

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

// How many bytes `a` and `b` share from their start, of the first n; eight at a time.
std::size_t CommonPrefixLength(const char* a, const char* b, std::size_t n) {
    std::size_t k = 0;
    for (; k + 8 <= n; k += 8) {
        std::uint64_t x, y;
        std::memcpy(&x, a + k, 8);
        std::memcpy(&y, b + k, 8);
        if (x != y) {
            const std::uint64_t differ = x ^ y;
            const int bit = std::endian::native == std::endian::little ? std::countr_zero(differ)
                                                                        : std::countl_zero(differ);
            return k + static_cast<std::size_t>(bit / 8);
        }
    }
    while (k < n && a[k] == b[k]) ++k;
    return k;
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

// The primary key's texts, built once per sort in one buffer: each key's lower-case form followed
// by the key as it is, so that deciding a tie of letter case never goes back to the rows.
class SortKeys {
  public:
    SortKeys(const SongTable& table, Column column) {
        const int rows = table.DataRowCount();
        std::size_t total = 0;
        for (int r = 1; r <= rows; ++r) total += table.Cell(r, column).size();
        buffer_.resize(2 * total);
        offsets_.reserve(static_cast<std::size_t>(rows) + 1);
        std::size_t at = 0;
        for (int r = 1; r <= rows; ++r) {
            offsets_.push_back(at);
            const std::string_view cell = table.Cell(r, column);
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

// Two cells of one key column: lengths by their milliseconds (an unknown length first, as an
// empty text is), texts by CompareKeys.
int CompareCells(Column column, std::string_view a, std::string_view b) {
    if (column != kTime) return a == b ? 0 : CompareKeys(a, b);
    const std::optional<std::int32_t> ta = TimeCellMilliseconds(a), tb = TimeCellMilliseconds(b);
    if (ta == tb) return 0;
    return ta < tb ? -1 : 1;
}

// The key order of two data rows, neither of them empty: the keys in turn, then the direction.
int CompareRowKeys(const SongTable& table, const SortOrder& order, int a, int b) {
    for (Column column : order.keys)
        if (int r = CompareCells(column, table.Cell(a, column), table.Cell(b, column)); r != 0)
            return order.descending ? -r : r;
    return 0;
}

// A sort on an array of (row, first eight bytes of the primary key) entries rather than on the
// rows, so most comparisons touch nothing else and each row moves only once, at the end. Ties of
// every key keep the rows' order, which makes the sort stable whichever algorithm runs it. Rows
// whose cells are all empty come after every other row, so that the table's input row ends the
// table whatever the key and the direction.
class RowSorter {
  public:
    RowSorter(const SongTable& table, const SortOrder& order)
        : table_(table), order_(order), primary_(order.keys.front()) {
        if (primary_ != kTime) keys_.emplace(table, primary_);
        entries_.resize(static_cast<std::size_t>(table.DataRowCount()));
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            const int row = static_cast<int>(i) + 1;
            if (table.IsEmptyRow(row)) {
                entries_[i] = Entry{0, 0, row, true};
                continue;
            }
            const std::uint64_t second =
                order.keys.size() > 1 ? CellPrefix(order.keys[1], table.Cell(row, order.keys[1])) : 0;
            entries_[i] = Entry{Prefix(row), second, row, false};
        }
    }

    // The row numbers in their new order.
    std::vector<int> Order() {
        std::sort(entries_.begin(), entries_.end(),
                  [this](const Entry& a, const Entry& b) { return Less(a, b); });
        std::vector<int> rows;
        rows.reserve(entries_.size());
        for (const Entry& e : entries_) rows.push_back(e.row);
        return rows;
    }

  private:
    struct Entry {
        // Big-endian, zero-padded: comparing two prefixes orders them as their bytes would be,
        // and equal prefixes send the comparison on to the whole keys.
        std::uint64_t prefix;
        // The same of the second key, so that most ties of the first are settled here too,
        // without a look into the table's texts.
        std::uint64_t secondPrefix;
        int row;
        // Every cell of the row is empty (it fills the padding, so entries stay 16 bytes).
        bool emptyRow;
    };

    std::uint64_t Prefix(int row) const {
        return primary_ == kTime ? CellPrefix(kTime, table_.Cell(row, kTime))
                                 : LoweredPrefix(keys_->Lowered(row));
    }

    static std::uint64_t LoweredPrefix(std::string_view lowered) {
        std::uint64_t p = 0;
        for (std::size_t k = 0; k < 8; ++k)
            p = (p << 8) | (k < lowered.size() ? static_cast<unsigned char>(lowered[k]) : 0u);
        return p;
    }

    // A prefix that orders as CompareCells does wherever two prefixes differ.
    static std::uint64_t CellPrefix(Column column, std::string_view cell) {
        if (column == kTime) {
            // Unknown lengths order before every known one.
            const std::optional<std::int32_t> ms = TimeCellMilliseconds(cell);
            return ms ? (std::uint64_t{1} << 32) + static_cast<std::uint32_t>(*ms ^ INT32_MIN) : 0;
        }
        char lowered[8] = {};
        for (std::size_t k = 0; k < 8 && k < cell.size(); ++k)
            lowered[k] = static_cast<char>(Lower(cell[k]));
        return LoweredPrefix({lowered, std::min<std::size_t>(8, cell.size())});
    }

    int ComparePrimary(const Entry& a, const Entry& b) const {
        if (a.prefix != b.prefix) return a.prefix < b.prefix ? -1 : 1;
        if (primary_ == kTime) return 0;
        // With keys that repeat, most ties of the prefix are identical keys: one compare of the
        // texts as stored settles those.
        if (keys_->Text(a.row) == keys_->Text(b.row)) return 0;
        int r = CompareBytes(keys_->Lowered(a.row), keys_->Lowered(b.row));
        return r != 0 ? r : CompareCase(keys_->Text(a.row), keys_->Text(b.row));
    }

    bool Less(const Entry& a, const Entry& b) const {
        if (a.emptyRow != b.emptyRow) return b.emptyRow;
        if (!a.emptyRow) {
            int r = ComparePrimary(a, b);
            if (r == 0 && a.secondPrefix != b.secondPrefix) r = a.secondPrefix < b.secondPrefix ? -1 : 1;
            if (r != 0) return order_.descending ? r > 0 : r < 0;
            for (std::size_t k = 1; k < order_.keys.size(); ++k) {
                const Column column = order_.keys[k];
                r = CompareCells(column, table_.Cell(a.row, column), table_.Cell(b.row, column));
                if (r != 0) return order_.descending ? r > 0 : r < 0;
            }
        }
        return a.row < b.row;
    }

    const SongTable& table_;
    const SortOrder& order_;
    Column primary_;
    std::optional<SortKeys> keys_;
    std::vector<Entry> entries_;
};

// The order a sort gives the data rows; none when they are in it already (a load of a saved
// table usually is), which a stable sort would leave as they are.
std::optional<std::vector<int>> SortedOrder(const SongTable& table, const SortOrder& order) {
    if (order.keys.empty() || RowsInOrder(table, order, 1, table.LastRow())) return std::nullopt;
    return RowSorter(table, order).Order();
}

bool IsSortKey(int key) {
    return key >= 0 && key < kSortNone;
}

}  // namespace

int CompareKeys(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    // Bytes that are the same are the same in lower case: only where the texts differ is there
    // anything to lower. Paths and albums share long beginnings, so that is most of a compare.
    for (std::size_t k = CommonPrefixLength(a.data(), b.data(), n); k < n;
         k += 1 + CommonPrefixLength(a.data() + k + 1, b.data() + k + 1, n - k - 1)) {
        unsigned char la = Lower(a[k]), lb = Lower(b[k]);
        if (la != lb) return la < lb ? -1 : 1;
    }
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return CompareCase(a, b);
}

SortOrder SortOrderOf(int key, bool descending) {
    // Each key's ties go to the keys that keep one artist's albums apart and an album's files in
    // their numbered order; Path ends every chain, being different in nearly every row.
    if (!IsSortKey(key)) return {{}, descending};
    SortOrder order{{static_cast<Column>(key)}, descending};
    switch (key) {
        case kArtist: order.keys.insert(order.keys.end(), {kAlbum, kPath}); break;
        case kAlbum:
        case kDrive: order.keys.push_back(kPath); break;
        case kPath: break;
        default: order.keys.insert(order.keys.end(), {kArtist, kAlbum, kPath}); break;
    }
    return order;
}

SortOrder CurrentSortOrder(const Workspace& ws) {
    return SortOrderOf(ws.SortColumn, ws.settings.sortDescending);
}

bool RowsInOrder(const SongTable& table, const SortOrder& order, int first, int last) {
    for (int r = first; r < last; ++r) {
        // An empty row may be followed only by another.
        if (table.IsEmptyRow(r)) {
            if (!table.IsEmptyRow(r + 1)) return false;
            continue;
        }
        if (table.IsEmptyRow(r + 1)) continue;
        if (CompareRowKeys(table, order, r, r + 1) > 0) return false;
    }
    return true;
}

void ResetSortIndicators(Workspace& ws, UserInterface& ui) {
    ws.sortIndicators.on.fill(false);
    ui.SortIndicatorsChanged();
}

void SortRows(SongTable& table, const SortOrder& order) {
    if (std::optional<std::vector<int>> rows = SortedOrder(table, order)) table.Permute(*rows);
}

void SortBy(Workspace& ws, UserInterface& ui, int key, bool redrawIndicators, bool followCurrentRow,
            bool rowsInOrder) {
    ui.EndCellEdit();
    GridPaintSuspension suspended(ui);
    RowsRecording recording(ws);
    std::vector<int> moved;
    ws.sortIndicators.descending = ws.settings.sortDescending;
    if (IsSortKey(key)) {
        std::optional<std::vector<int>> order;
        if (!rowsInOrder) order = SortedOrder(ws.table, SortOrderOf(key, ws.settings.sortDescending));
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
            // Comment, Path and Time have no indicator of their own.
            if (key < kNoSortIndicator) ws.sortIndicators.on[static_cast<std::size_t>(key)] = true;
            ui.SortIndicatorsChanged();
        }
        // The search box jumps by the key's text; a length is no text to type.
        ws.searchBoxVisible = key != kTime;
    } else {
        ws.sortIndicators.on.fill(false);
        ws.sortIndicators.on[kNoSortIndicator] = true;
        ui.SortIndicatorsChanged();
        ws.SortColumn = kSortNone;
        ws.searchBoxVisible = false;
    }
    recording.RecordOrder(ws, std::move(moved),
                          IsSortKey(key) ? "sort by " + ColumnTitle(key)
                                         : "switch to no sort order");
    // A filtering grid keeps its box whatever the key: it shows what the rows are filtered on,
    // and Esc in it is the way back to every row.
    ui.SetSearchBoxVisible(ws.searchBoxVisible || ws.rowFilter.active);
}

void Resort(Workspace& ws, UserInterface& ui, bool followCurrentRow, bool rowsInOrder) {
    if (IsSortKey(ws.SortColumn)) {
        const auto column = static_cast<Column>(ws.SortColumn);
        bool anyText = false;
        for (int r = 1; r <= ws.table.LastRow() && !anyText; ++r)
            anyText = !ws.table.Cell(r, column).empty();
        // An empty key column still sorts when an empty row stands above a song (a table saved
        // while empty rows sorted first): the input row goes back to the end.
        const bool emptyRowsOutOfPlace =
            !anyText && !rowsInOrder &&
            !RowsInOrder(ws.table, CurrentSortOrder(ws), 1, ws.table.LastRow());
        if (anyText || emptyRowsOutOfPlace)
            SortBy(ws, ui, ws.SortColumn, false, followCurrentRow, rowsInOrder);
    }
    if (!followCurrentRow) LoadCurrentRow(ws, ui);
}

int FindRow(const Workspace& ws, std::string_view text) {
    if (text.empty() || !IsSortKey(ws.SortColumn) || ws.SortColumn == kTime) return 1;
    const auto column = static_cast<Column>(ws.SortColumn);
    const bool descending = ws.settings.sortDescending;
    auto prefix = [&](int row) {
        std::string_view cell = ws.table.Cell(row, column);
        return cell.substr(0, std::min(cell.size(), text.size()));
    };
    int lo = 1, hi = ws.table.LastRow(), mid = 1;
    while (true) {
        mid = lo + (hi - lo) / 2;
        std::string_view p = prefix(mid);
        // Empty rows stand after every other row, as the sort leaves them.
        int order = ws.table.IsEmptyRow(mid) ? 1 : CompareKeys(p, text);
        if (descending && !ws.table.IsEmptyRow(mid)) order = -order;
        if (order > 0) hi = mid - 1;
        if (order < 0) lo = mid + 1;
        if (p == text || hi < lo) break;
    }
    while (mid > 1 && prefix(mid - 1) == text) --mid;
    return mid;
}

void ChooseSortKey(Workspace& ws, UserInterface& ui, int key) {
    if (ws.SortColumn == key) {
        if (!IsSortKey(key)) return;
        // Choosing the key again turns the order round.
        ws.settings.sortDescending = !ws.settings.sortDescending;
    }
    SortBy(ws, ui, key, true, false);
}

void SortOnColumn(Workspace& ws, UserInterface& ui, int column, bool descending) {
    if (!IsSortKey(column)) return;
    ws.settings.sortDescending = descending;
    SortBy(ws, ui, column, true, false);
}

void NoneIndicatorPressed(Workspace& ws, UserInterface& ui) {
    SortBy(ws, ui, kSortNone, true, false);
}

void TitleRowSortPress(Workspace& ws, UserInterface& ui, int column) {
    if (column >= 0 && column < kNoSortIndicator) SortBy(ws, ui, column, true, false);
}

void SearchTextChanged(Workspace& ws, UserInterface& ui, std::string_view text) {
    ws.cursor.row = FindRow(ws, text);
    ui.CursorMoved();
}

}  // namespace trackfold
