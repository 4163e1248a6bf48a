#include "database/textsearch.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "base/textencoding.h"

namespace trackfold {

namespace {

// Eight bytes at a time: this runs over every cell of the table at each key typed into the
// filter.
bool IsAscii(std::string_view bytes) {
    constexpr std::uint64_t kHighBits = 0x8080808080808080u;
    std::uint64_t any = 0;
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes.data() + i, 8);
        any |= word;
    }
    for (; i < bytes.size(); ++i) any |= static_cast<unsigned char>(bytes[i]);
    return (any & kHighBits) == 0;
}

char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

// Whether an ASCII cell contains `needle` (folded, ASCII) as FoldedForSearch would find it: an
// ASCII text folds byte by byte. Most cells are ASCII, and searching them in place, without a
// folded copy of each, keeps the grid's filter quick on a large catalogue.
bool AsciiContains(std::string_view cell, std::string_view needle) {
    if (needle.empty()) return true;
    if (cell.size() < needle.size()) return false;
    const char lower = needle[0];
    const char upper = lower >= 'a' && lower <= 'z' ? static_cast<char>(lower - ('a' - 'A')) : lower;
    const char* from = cell.data();
    // The last place a match can begin, plus one.
    const char* const end = cell.data() + (cell.size() - needle.size() + 1);
    while (from < end) {
        const auto length = static_cast<std::size_t>(end - from);
        const char* at = static_cast<const char*>(std::memchr(from, lower, length));
        if (upper != lower) {
            const std::size_t before = at ? static_cast<std::size_t>(at - from) : length;
            if (const void* other = std::memchr(from, upper, before))
                at = static_cast<const char*>(other);
        }
        if (!at) return false;
        std::size_t k = 1;
        while (k < needle.size() && AsciiLower(at[k]) == needle[k]) ++k;
        if (k == needle.size()) return true;
        from = at + 1;
    }
    return false;
}

// The one search rule, set up once for a text and asked row by row.
class CellSearch {
  public:
    CellSearch(std::string_view text, std::optional<int> column)
        : needle_(FoldedForSearch(text)),
          firstColumn_(column.value_or(0)),
          endColumn_(column ? *column + 1 : kTime) {
        // The needle as ASCII when it is; one with any other character is in no ASCII cell.
        for (const char32_t c : needle_) {
            if (c >= 0x80) asciiCellsCanMatch_ = false;
            asciiNeedle_ += static_cast<char>(c);
        }
    }

    bool RowMatches(const SongTable& table, int row) const {
        for (int c = firstColumn_; c < endColumn_; ++c) {
            if (c == kTime) continue;
            const std::string_view cell = table.Cell(row, static_cast<Column>(c));
            const bool found =
                IsAscii(cell) ? asciiCellsCanMatch_ && AsciiContains(cell, asciiNeedle_)
                              : FoldedForSearch(cell).find(needle_) != std::u32string::npos;
            if (found) return true;
        }
        return false;
    }

  private:
    std::u32string needle_;
    std::string asciiNeedle_;
    bool asciiCellsCanMatch_ = true;
    int firstColumn_;
    int endColumn_;
};

}  // namespace

std::vector<int> RowsContaining(const SongTable& table, std::string_view text,
                                std::optional<int> column) {
    const CellSearch search(text, column);
    std::vector<int> rows;
    const int rowCount = table.CatalogueRowCount();
    for (int r = 1; r <= rowCount; ++r)
        if (search.RowMatches(table, r)) rows.push_back(r);
    return rows;
}

std::vector<int> RowsContainingAmong(const SongTable& table, std::string_view text,
                                     const std::vector<int>& among) {
    const CellSearch search(text, std::nullopt);
    const int rowCount = table.CatalogueRowCount();
    std::vector<int> rows;
    for (const int r : among)
        if (r >= 1 && r <= rowCount && search.RowMatches(table, r)) rows.push_back(r);
    return rows;
}

}  // namespace trackfold
