#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "cliapp.h"
#include "database/songtable.h"

namespace trackfold::cli {

// How `list`, `search` and `dedupe --dry-run` print rows, from their options --format,
// --columns, --bytes and --human.
struct ListFormat {
    enum class Kind { Tsv, Csv, Json };
    Kind kind = Kind::Tsv;
    // Column numbers in the order asked for; kFlagsColumn is the flag byte.
    std::vector<int> columns;
    bool bytes = false;  // TSV: the stored bytes instead of the shown text
    bool human = false;  // Time as m:ss (h:mm:ss from an hour) instead of milliseconds
};

inline constexpr int kFlagsColumn = kColumnCount;

// The list options; a command that prints rows puts them into its table row.
inline constexpr CliOption kListOptions[] = {
    {"--format", "tsv|csv|json",
     "tsv (default): tab-separated; csv: RFC 4180 with a header line; json"},
    {"--columns", "COL,...", "these columns in this order (artist ... time, flags)"},
    {"--bytes", "", "tsv: the stored bytes, not the text shown"},
    {"--human", "", "Time as m:ss (h:mm:ss from an hour) instead of milliseconds"},
};

// The format the context's options ask for; a UsageError for a wrong one.
ListFormat ListFormatOf(const CliContext& context);

// Prints `rows` of `table` (data-row numbers) in `format`.
void PrintRows(const SongTable& table, const std::vector<int>& rows, const ListFormat& format,
               std::ostream& out);

// The word of column 0-8 ("artist" … "time"), or "flags" for kFlagsColumn.
std::string_view ColumnWord(int column);
// A cell's text as a TSV listing shows it: converted to UTF-8 where needed, with "\\", tab, CR
// and LF escaped.
std::string ShownTsvField(std::string_view cell);

// The number of every row before the table's input row.
std::vector<int> AllRows(const SongTable& table);

}  // namespace trackfold::cli
