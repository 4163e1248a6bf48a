#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "database/songtable.h"

namespace trackfold {

// The data rows, in table order, one of whose text cells (only `column`'s when given) contains
// `text`, ignoring letter case and the cells' encoding (FoldedForSearch). The Time cell holds no
// text and is never searched.
std::vector<int> RowsContaining(const SongTable& table, std::string_view text,
                                std::optional<int> column = std::nullopt);
// The same over every text cell, of the data rows `among` (ascending) alone.
std::vector<int> RowsContainingAmong(const SongTable& table, std::string_view text,
                                     const std::vector<int>& among);

}  // namespace trackfold
