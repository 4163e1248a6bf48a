/*
 * Works out what changed between two states of a table by pairing their rows in three passes:
 * identical content first, then equal Path, then equal position. The passes share pairedWith and
 * taken, so a row is paired at most once, and each pass sees just what the earlier ones left over.
 * The pairs are then turned into changed cells and a reordered flag, and the unpaired rows into
 * added and removed ones.
 */
#include "database/tablediff.h"

#include <algorithm>
#include <functional>
#include <string_view>
#include <unordered_map>

namespace trackfold {

namespace {

// One past the last real column, so a changed flag can be reported in the same list as changed
// cells.
constexpr int kFlagColumn = kColumnCount;

// Multiplying before each cell is mixed in makes the result depend on column order. Different rows
// may still share a hash, so a match has to be confirmed with SameRow.
std::uint64_t RowHash(const SongTable& table, int row) {
    std::uint64_t hash = table.Flag(row);
    for (int c = 0; c < kColumnCount; ++c)
        hash = hash * 1099511628211ULL ^
               std::hash<std::string_view>{}(table.Cell(row, static_cast<Column>(c))) ^
               static_cast<std::uint64_t>(c);
    return hash;
}

bool SameRow(const SongTable& a, int rowA, const SongTable& b, int rowB) {
    if (a.Flag(rowA) != b.Flag(rowB)) return false;
    for (int c = 0; c < kColumnCount; ++c)
        if (a.Cell(rowA, static_cast<Column>(c)) != b.Cell(rowB, static_cast<Column>(c)))
            return false;
    return true;
}

// The rows of one table not yet paired, by a key, earliest first: each key's rows are a chain
// through `next`, and a row taken is unlinked, so a pass pairs every row in constant time.
class RowChains {
  public:
    // Rows count from 1, so slot 0 stays unused and 0 can mark the end of a chain.
    explicit RowChains(int rows) : next_(static_cast<std::size_t>(rows) + 1, 0) {}
    // Rows go in from last to first, so that each chain begins with its earliest row.
    void Add(std::uint64_t key, int row) {
        // A key already present gets the new row in front: adding 5 and then 2 leaves the head at
        // 2 and next_[2] at 5.
        auto [at, fresh] = heads_.try_emplace(key, row);
        if (!fresh) {
            next_[static_cast<std::size_t>(row)] = at->second;
            at->second = row;
        }
    }
    // Takes the first row of `key`'s chain that `fits`; 0 when none does.
    template <typename Fits>
    int Take(std::uint64_t key, Fits fits) {
        // Rows that do not fit stay in the chain for later calls. In the chain 2, 5, 8, taking 5
        // links 2 to 8; taking 2 instead moves the head to 5.
        auto at = heads_.find(key);
        if (at == heads_.end()) return 0;
        int previous = 0;
        for (int row = at->second; row != 0; previous = row, row = next_[Index(row)]) {
            if (!fits(row)) continue;
            if (previous == 0)
                at->second = next_[Index(row)];
            else
                next_[Index(previous)] = next_[Index(row)];
            // An emptied chain loses its key, so a stored head is always a real row.
            if (at->second == 0) heads_.erase(at);
            return row;
        }
        return 0;
    }

  private:
    static std::size_t Index(int row) { return static_cast<std::size_t>(row); }
    std::unordered_map<std::uint64_t, int> heads_;
    std::vector<int> next_;
};

std::string FlagText(std::uint8_t flag) {
    return std::to_string(static_cast<int>(flag));
}

}  // namespace

TableDifference CompareTables(const SongTable& before, const SongTable& after) {
    const int rowsBefore = before.CatalogueRowCount();
    const int rowsAfter = after.CatalogueRowCount();
    // pairedWith[row of after] = row of before, 0 while unpaired.
    std::vector<int> pairedWith(static_cast<std::size_t>(rowsAfter) + 1, 0);
    std::vector<bool> taken(static_cast<std::size_t>(rowsBefore) + 1, false);

    RowChains same(rowsBefore);
    for (int row = rowsBefore; row >= 1; --row) same.Add(RowHash(before, row), row);
    for (int row = 1; row <= rowsAfter; ++row) {
        // Duplicates pair in order: if old rows 3 and 7 equal new rows 2 and 9, then 2 takes 3 and
        // 9 takes 7, and the copies do not look reordered.
        const int match = same.Take(RowHash(after, row),
                                    [&](int old) { return SameRow(before, old, after, row); });
        if (match == 0) continue;
        pairedWith[static_cast<std::size_t>(row)] = match;
        taken[static_cast<std::size_t>(match)] = true;
    }
    auto pathKey = [](const SongTable& table, int row) {
        return std::hash<std::string_view>{}(table.Cell(row, kPath));
    };
    RowChains samePath(rowsBefore);
    for (int row = rowsBefore; row >= 1; --row)
        if (!taken[static_cast<std::size_t>(row)]) samePath.Add(pathKey(before, row), row);

    auto pair = [&](int row, int old) {
        pairedWith[static_cast<std::size_t>(row)] = old;
        taken[static_cast<std::size_t>(old)] = true;
    };
    std::vector<bool> changed(static_cast<std::size_t>(rowsAfter) + 1, false);
    for (int row = 1; row <= rowsAfter; ++row) {
        if (pairedWith[static_cast<std::size_t>(row)] != 0) continue;
        const int old = samePath.Take(pathKey(after, row), [&](int candidate) {
            return before.Cell(candidate, kPath) == after.Cell(row, kPath);
        });
        if (old != 0) pair(row, old);
        // Set even when no Path matched, because the pass by position may still pair this row and
        // its cells must then be compared. Rows paired by content are known to be equal and skip
        // that.
        changed[static_cast<std::size_t>(row)] = true;
    }
    // A row whose Path changed too (a rename) is most likely the one that stood in its place.
    for (int row = 1; row <= std::min(rowsAfter, rowsBefore); ++row)
        if (pairedWith[static_cast<std::size_t>(row)] == 0 && !taken[static_cast<std::size_t>(row)])
            pair(row, row);

    TableDifference difference;
    int lastPaired = 0;
    for (int row = 1; row <= rowsAfter; ++row) {
        const int old = pairedWith[static_cast<std::size_t>(row)];
        if (old == 0) {
            difference.added.push_back(row);
            continue;
        }
        if (changed[static_cast<std::size_t>(row)]) {
            for (int c = 0; c < kColumnCount; ++c) {
                const auto column = static_cast<Column>(c);
                // Changed cells carry the row number in `before`, as removed rows do; added rows
                // carry their number in `after`.
                if (before.Cell(old, column) != after.Cell(row, column))
                    difference.cells.push_back({old, c, std::string(before.Cell(old, column)),
                                                std::string(after.Cell(row, column))});
            }
            if (before.Flag(old) != after.Flag(row))
                difference.cells.push_back(
                    {old, kFlagColumn, FlagText(before.Flag(old)), FlagText(after.Flag(row))});
        }
        // Old row numbers that keep rising mean the order was kept. Pairs 1, 3 (row 2 removed) do
        // not count as reordered; 1, 3, 2 do, at the step from 3 to 2. Added rows never reach this
        // test.
        if (old < lastPaired) difference.reordered = true;
        lastPaired = old;
    }
    for (int row = 1; row <= rowsBefore; ++row)
        if (!taken[static_cast<std::size_t>(row)]) difference.removed.push_back(row);
    return difference;
}

}  // namespace trackfold
