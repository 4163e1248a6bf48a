/*
 * Finds rows that are alike, picks the one to keep in each group, and removes or selects the
 * others. The groups from GroupDuplicates go to KeptRow one at a time, RowsBesideKept turns the
 * choices into a list of the other rows, and that list is what RemoveDuplicateRows and
 * SelectDuplicateRows take. Row numbers count from 1 and describe the table as it was when
 * grouped, so no row may be inserted, removed or moved between these calls. A removal is kept as
 * one undo step holding copies of the rows.
 */
#include "database/duplicategroups.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <string_view>
#include <tuple>

#include "base/textencoding.h"
#include "database/rowprimitives.h"
#include "database/timecell.h"

namespace trackfold {

namespace {

// Rows without a known time are alike only among themselves; it sorts them first.
constexpr std::int64_t kUnknownTime = INT64_MIN;

// What the first sort needs of a row; the folded key itself is not kept, only its hash.
struct HashedRow {
    std::size_t hash;
    std::int64_t time;
    int row;
};

// A row whose hash met another's, now with its whole key, so that different keys sharing one hash
// are told apart.
struct KeyedRow {
    std::string key;
    std::int64_t time;
    int row;
};

std::int64_t RowTime(const SongTable& table, int row, const DuplicateKeys& keys) {
    // With time left out of the comparison every row gets the same time, so the time sweep does
    // not split on it.
    if (!keys.time) return 0;
    const auto ms = TimeCellMilliseconds(table.Cell(row, kTime));
    return ms ? *ms : kUnknownTime;
}

// The folded texts of the key columns and the content key, each behind its length so that
// ("ab", "c") and ("a", "bc") stay apart.
std::string FoldedKey(const SongTable& table, int row, const DuplicateKeys& keys,
                      std::span<const std::string> contentKeys) {
    std::string key;
    std::string folded;
    for (const Column column : keys.columns) {
        folded.clear();
        AppendFoldedForSearch(folded, table.Cell(row, column));
        // The length goes in as its raw bytes. The key is only compared and hashed in memory, so
        // byte order does not matter.
        const auto size = static_cast<std::uint32_t>(folded.size());
        key.append(reinterpret_cast<const char*>(&size), sizeof size);
        key += folded;
    }
    // Nothing follows the content key, so its end needs no marking. The span is indexed by row
    // number, which means entry 0 is unused and the last catalogue row needs an entry too.
    if (!contentKeys.empty()) key += contentKeys[static_cast<std::size_t>(row)];
    return key;
}

// One filled key column is enough. Rows with all of them empty would otherwise form one big group
// of rows that have nothing in common. Without key columns the content key or the time decides
// alone.
bool HasKeyText(const SongTable& table, int row, const DuplicateKeys& keys) {
    if (keys.columns.empty()) return true;
    return std::any_of(keys.columns.begin(), keys.columns.end(),
                       [&](Column c) { return !table.Cell(row, c).empty(); });
}

bool WithinTolerance(std::int64_t first, std::int64_t time, const DuplicateKeys& keys) {
    // Handled before the subtraction, which would overflow with INT64_MIN.
    if (first == kUnknownTime || time == kUnknownTime) return first == time;
    // The caller passes times in ascending order, so the difference is not negative.
    return time - first <= keys.timeToleranceMs;
}

// Splits rows of one folded key, sorted by time, into groups by the time tolerance.
void SweepTimes(std::span<const KeyedRow> rows, const DuplicateKeys& keys,
                DuplicateGroups& groups) {
    // The tolerance is measured from the first row of a group, not from the previous row, so a
    // chain of small gaps cannot stretch a group. With a tolerance of 2000 and times 0, 1500 and
    // 3000, the first two form a group and 3000 starts the next one.
    for (std::size_t start = 0; start < rows.size();) {
        std::size_t end = start + 1;
        while (end < rows.size() && WithinTolerance(rows[start].time, rows[end].time, keys)) ++end;
        if (end - start >= 2) {
            std::vector<int> group;
            for (std::size_t i = start; i < end; ++i) group.push_back(rows[i].row);
            // The rows arrive in time order. KeptRow takes the front and back as first and last in
            // the table, and the final sort of the groups reads the lowest row at index 0.
            std::sort(group.begin(), group.end());
            groups.push_back(std::move(group));
        }
        start = end;
    }
}

}  // namespace

DuplicateGroups GroupDuplicates(const SongTable& table, const DuplicateKeys& keys,
                                std::span<const std::string> contentKeys) {
    // Each row is sorted first by a hash of its folded key, which costs one fold per key cell and
    // 16 bytes a row; only rows whose hashes meet are folded again and compared whole.
    std::vector<HashedRow> hashed;
    hashed.reserve(static_cast<std::size_t>(table.CatalogueRowCount()));
    const std::hash<std::string_view> hasher;
    for (int row = 1; row <= table.CatalogueRowCount(); ++row) {
        // An empty content key says nothing about the row; left in, such rows could match each
        // other by their lack of one.
        if (!contentKeys.empty() && contentKeys[static_cast<std::size_t>(row)].empty()) continue;
        if (!HasKeyText(table, row, keys)) continue;
        hashed.push_back(
            {hasher(FoldedKey(table, row, keys, contentKeys)), RowTime(table, row, keys), row});
    }
    // Brings equal hashes together. The row number as last criterion makes the order the same on
    // every run.
    std::sort(hashed.begin(), hashed.end(), [](const HashedRow& a, const HashedRow& b) {
        return std::tie(a.hash, a.time, a.row) < std::tie(b.hash, b.time, b.row);
    });

    DuplicateGroups groups;
    std::vector<KeyedRow> run;
    for (std::size_t start = 0; start < hashed.size();) {
        std::size_t end = start + 1;
        while (end < hashed.size() && hashed[end].hash == hashed[start].hash) ++end;
        // A hash that occurs once cannot belong to a duplicate, so its row is not folded again.
        if (end - start >= 2) {
            run.clear();
            for (std::size_t i = start; i < end; ++i)
                run.push_back({FoldedKey(table, hashed[i].row, keys, contentKeys), hashed[i].time,
                               hashed[i].row});
            // Equal keys become neighbours, and within a key the times ascend as SweepTimes
            // requires.
            std::sort(run.begin(), run.end(), [](const KeyedRow& a, const KeyedRow& b) {
                return std::tie(a.key, a.time, a.row) < std::tie(b.key, b.time, b.row);
            });
            for (std::size_t k = 0; k < run.size();) {
                std::size_t same = k + 1;
                while (same < run.size() && run[same].key == run[k].key) ++same;
                SweepTimes(std::span<const KeyedRow>(run).subspan(k, same - k), keys, groups);
                k = same;
            }
        }
        start = end;
    }
    // Until here the groups stand in hash order, which means nothing to a user. Each has at least
    // two rows and no row is in two groups, so the first rows exist and differ.
    std::sort(groups.begin(), groups.end(),
              [](const std::vector<int>& a, const std::vector<int>& b) { return a[0] < b[0]; });
    return groups;
}

// `group` must hold at least one row and be in ascending order, as GroupDuplicates delivers it.
int KeptRow(const SongTable& table, std::span<const int> group, KeepRule rule,
            const std::function<std::uint64_t(int)>& fileSize) {
    switch (rule) {
        case KeepRule::First:
            return group.front();
        case KeepRule::Last:
            return group.back();
        case KeepRule::Best:
            break;
    }
    // Tuples compare from the left: a present file beats a missing one, then a tag beats none, and
    // size only settles what is left. A present, tagged file of 100 bytes wins over a present,
    // untagged one of 9000. Without `fileSize` all sizes are equal.
    const auto rank = [&](int row) {
        return std::make_tuple(table.HasFlag(row, kPresent), table.HasFlag(row, kHasTag),
                               fileSize ? fileSize(row) : std::uint64_t{0});
    };
    int best = group.front();
    auto bestRank = rank(best);
    for (const int row : group.subspan(1)) {
        const auto r = rank(row);
        // Strictly greater, so among equals the row nearest the top of the table stays.
        if (r > bestRank) {
            best = row;
            bestRank = r;
        }
    }
    return best;
}

// `kept` runs parallel to `groups`, one row for each. Groups {2, 5, 9} and {3, 4} with kept rows 5
// and 3 give 2, 4, 9. A kept row that is not in its group would leave the whole group in the
// result.
std::vector<int> RowsBesideKept(const DuplicateGroups& groups, std::span<const int> kept) {
    std::vector<int> rows;
    for (std::size_t g = 0; g < groups.size(); ++g)
        for (const int row : groups[g])
            if (row != kept[g]) rows.push_back(row);
    std::sort(rows.begin(), rows.end());
    return rows;
}

namespace {

// One mark per row number, with index 0 unused. Numbers that are not data rows are ignored, and a
// row listed twice is marked once.
std::vector<bool> RowMarks(const SongTable& table, std::span<const int> rows) {
    std::vector<bool> marks(static_cast<std::size_t>(table.RowCount()), false);
    for (const int row : rows)
        if (table.IsDataRow(row)) marks[static_cast<std::size_t>(row)] = true;
    return marks;
}

// The marks go by the row numbers before the removal. Shared by the first removal and Redo, so
// both treat Modified and the cursor alike.
int RemoveMarkedRows(Workspace& ws, const std::vector<bool>& marks) {
    const int removed =
        ws.table.RemoveRowsIf([&](int row) { return marks[static_cast<std::size_t>(row)]; });
    if (removed > 0) ws.Modified = true;
    if (ws.cursor.row > ws.table.LastRow()) ws.cursor.row = ws.table.LastRow();
    return removed;
}

// The removal as one step of the history: the rows that went and where they stood. Taking it
// back appends them and moves every row to where it stood, in one pass over the table.
class DuplicateRemoval : public UndoStep {
  public:
    // Must be built while the marked rows are still in the table, because it copies them.
    // positions_ ascends and runs parallel to rows_.
    DuplicateRemoval(const SongTable& table, const std::vector<bool>& marks)
        : marks_(marks), dataRows_(table.DataRowCount()) {
        for (int row = 1; row < table.RowCount(); ++row)
            if (marks[static_cast<std::size_t>(row)]) {
                positions_.push_back(row);
                rows_.push_back(table.Row(row));
            }
    }

    std::string Description() const override {
        return "removal of " + std::to_string(rows_.size()) + " duplicate rows";
    }

    // Expects the table as the removal left it. With B and D removed from A B C D E, the table
    // holds A C E; B and D are appended as rows 4 and 5, and the order 1, 4, 2, 5, 3 restores the
    // old sequence.
    Result<void> Undo(Workspace& ws) override {
        SongTable& table = ws.table;
        const int current = table.DataRowCount();
        for (const SongRow& row : rows_) table.Append(row);
        std::vector<int> order;
        order.reserve(static_cast<std::size_t>(current) + rows_.size());
        // `next` walks the rows that stayed, `back` the returned ones; each place takes from one
        // of them.
        int next = 1;
        std::size_t back = 0;
        for (int row = 1; row <= dataRows_; ++row) {
            if (back < positions_.size() && positions_[back] == row)
                order.push_back(current + 1 + static_cast<int>(back++));
            else
                order.push_back(next++);
        }
        // The empty row a removal of every row leaves goes last, and then away.
        while (next <= current) order.push_back(next++);
        table.Permute(order);
        // Cuts off the leftover empty row, which the order has put behind the restored rows.
        if (table.DataRowCount() > dataRows_) table.ResizeDataRows(dataRows_);
        ws.Modified = true;
        return {};
    }

    Result<void> Redo(Workspace& ws) override {
        // Undo has restored the old row numbers, so the same marks fit again.
        RemoveMarkedRows(ws, marks_);
        return {};
    }

    std::size_t MemoryBytes() const override {
        // An estimate: vector<bool> packs eight marks into a byte, and the text of each cell is
        // added to the size of its row.
        std::size_t bytes = marks_.size() / 8 + positions_.size() * sizeof(int);
        for (const SongRow& row : rows_) {
            bytes += sizeof row;
            for (const std::string& cell : row.cells) bytes += cell.size();
        }
        return bytes;
    }

  private:
    std::vector<bool> marks_;
    int dataRows_;
    std::vector<int> positions_;
    std::vector<SongRow> rows_;
};

}  // namespace

int RemoveDuplicateRows(Workspace& ws, UserInterface& ui, std::span<const int> rows) {
    // An open cell editor is closed first, before rows are copied and their numbers shift.
    ui.EndCellEdit();
    const std::vector<bool> marks = RowMarks(ws.table, rows);
    auto step = std::make_unique<DuplicateRemoval>(ws.table, marks);
    const int removed = RemoveMarkedRows(ws, marks);
    // When no row went, the prepared step is dropped and the history stays as it was.
    if (removed > 0) ws.undo.Record(std::move(step));
    ui.RepaintGrid();
    return removed;
}

int SelectDuplicateRows(Workspace& ws, UserInterface& ui, std::span<const int> rows) {
    const std::vector<bool> marks = RowMarks(ws.table, rows);
    int selected = 0;
    // Goes over unlisted rows as well, passing false for them, so the selection becomes the list
    // instead of growing by it.
    for (int row = 1; row < ws.table.RowCount(); ++row) {
        const bool on = marks[static_cast<std::size_t>(row)];
        SelectedFlag(ws.table, row, false, true, on);
        selected += on;
    }
    ui.RepaintGrid();
    return selected;
}

}  // namespace trackfold
