#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "base/userinterface.h"
#include "database/songtable.h"
#include "database/workspace.h"

namespace trackfold {

// What makes two rows duplicates: the text columns compared as search compares (letter case and
// the cells' encoding ignored), and the playing times when `time` is set, equal within
// `timeToleranceMs` of the first row of the group.
struct DuplicateKeys {
    std::vector<Column> columns;
    bool time = false;
    std::int32_t timeToleranceMs = 0;
};

// Groups of duplicates, each of two rows or more in table order, the groups in the order of
// their first rows.
using DuplicateGroups = std::vector<std::vector<int>>;

// The groups of the catalogue rows alike in `keys`. A row whose key texts are all empty is no
// one's duplicate. `contentKeys`, when given, holds one key per row number (an empty one leaves
// the row out) that rows must share as well: what the audio of their files hashes to. Sorting
// the rows by their keys and sweeping them keeps this to O(n log n).
DuplicateGroups GroupDuplicates(const SongTable& table, const DuplicateKeys& keys,
                                std::span<const std::string> contentKeys = {});

// Which row of a group stays.
enum class KeepRule {
    First,
    Last,
    // The file present, then tagged, then the larger file (a higher bit rate for the same
    // length), then the first.
    Best,
};

// The row of `group` that `rule` keeps; `fileSize` gives a row's file size for Best (0 unknown).
int KeptRow(const SongTable& table, std::span<const int> group, KeepRule rule,
            const std::function<std::uint64_t(int)>& fileSize);

// For each group the row `kept` names (one per group, as KeptRow chose): the other rows.
std::vector<int> RowsBesideKept(const DuplicateGroups& groups, std::span<const int> kept);

// Removes `rows` (from RowsBesideKept) from the table, as one step of the undo history; returns
// how many went.
int RemoveDuplicateRows(Workspace& ws, UserInterface& ui, std::span<const int> rows);
// Makes `rows` the selection, exactly; returns how many are selected.
int SelectDuplicateRows(Workspace& ws, UserInterface& ui, std::span<const int> rows);

}  // namespace trackfold
