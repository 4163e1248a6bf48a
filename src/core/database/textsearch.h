#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database/songtable.h"

namespace trackfold {

// A text to look for inside cells, ignoring letter case, marks and the cells' encoding
// (AppendFoldedForSearch), folded once. Most cells are ASCII: those are searched as they lie in
// the table, comparing each byte with the folded text's byte in either case, without copying or
// folding them; only a cell with other bytes is folded, into a buffer reused from cell to cell.
class FoldedText {
  public:
    explicit FoldedText(std::string_view text);

    bool FoundIn(std::string_view cell) const;
    // In one of the row's text cells (artist … path); the Time cell holds no text.
    bool FoundInRow(const SongTable& table, int row) const;
    // The text as folded, for a caller that folds cells itself.
    const std::string& Folded() const { return folded_; }

  private:
    // Where the folded text begins in ASCII `text`, or npos.
    std::size_t FindInAscii(std::string_view text) const;
    bool FoundInAsciiCells(std::string_view block, const CellViews& cells) const;

    std::string folded_;
    // For each byte of folded_: 0x20 where it is a letter (either case matches), else 0.
    std::string caseBits_;
    bool ascii_ = true;
};

// The data rows, in table order, one of whose text cells (only `column`'s when given) contains
// `text` as FoldedText finds it.
std::vector<int> RowsContaining(const SongTable& table, std::string_view text,
                                std::optional<int> column = std::nullopt);
// The same over every text cell, of the data rows `among` (ascending) alone.
std::vector<int> RowsContainingAmong(const SongTable& table, std::string_view text,
                                     const std::vector<int>& among);

}  // namespace trackfold
