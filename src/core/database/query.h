#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "database/songtable.h"
#include "database/textsearch.h"

namespace trackfold {

// One condition of a query on one row.
struct QueryTerm {
    enum class Kind {
        Contains,      // the folded text inside a cell
        Pattern,       // a folded pattern with * and ? inside a cell
        Exact,         // the whole cell as shown, letter case and marks counting
        ExactPattern,  // the whole cell as shown against a pattern with * and ?
        Number,        // the year or the time in seconds within [low, high]
        Flag,          // a bit of the flag byte set or not
        Format,        // the path's extension, folded
    };
    Kind kind = Kind::Contains;
    int column = kAnyTextColumn;  // a column, or any text cell (artist … path)
    bool negated = false;
    std::optional<FoldedText> text;  // Contains
    std::string pattern;             // Pattern (folded), Exact and ExactPattern, Format (folded)
    std::int64_t low = 0;
    std::int64_t high = 0;
    std::uint8_t flagBit = 0;
    bool flagSet = false;

    static constexpr int kAnyTextColumn = -1;
};

// Why a text is no query, and where (a byte offset into it).
struct QueryError {
    std::size_t position = 0;
    std::string message;
};

// A parsed query: rows that meet every term of one of its alternatives match. Words match any
// text cell; "field:text" one field (artist, songname or title, album, drive, year, style or
// genre, comment, path, time; present, selected, memo and tag take yes or no; format the file's
// extension); "field:=text" the whole cell exactly; * and ? are wildcards outside quotation
// marks; year and time take ranges and comparisons ("year:1990..1999", "time:>5:00", a bare
// number of seconds); "-term" negates a term, a "," standing alone separates alternatives, and
// "…" makes a phrase one term. The empty query matches every row.
class Query {
  public:
    bool Matches(const SongTable& table, int row) const;

  private:
    friend std::variant<Query, QueryError> ParseQuery(std::string_view text);
    std::vector<std::vector<QueryTerm>> alternatives_;
};

std::variant<Query, QueryError> ParseQuery(std::string_view text);

// The catalogue's rows, in table order, that match `query`.
std::vector<int> RowsMatchingQuery(const SongTable& table, const Query& query);

}  // namespace trackfold
