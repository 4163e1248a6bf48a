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
    // Table: aligned columns for a person, the default when stdout is a terminal.
    enum class Kind { Tsv, Csv, Json, Table };
    Kind kind = Kind::Tsv;
    // Column numbers in the order asked for; kFlagsColumn is the flag byte.
    std::vector<int> columns;
    bool bytes = false;  // TSV: the stored bytes instead of the shown text
    bool human = false;  // Time as m:ss (h:mm:ss from an hour) instead of milliseconds
    int width = 80;      // Table: the line's width in characters
};

inline constexpr int kFlagsColumn = kColumnCount;

// The list options; a command that prints rows puts them into its table row.
inline constexpr CliOption kListOptions[] = {
    {"--format", "tsv|csv|json|table",
     "tsv (the default when stdout is no terminal): tab-separated; csv: RFC 4180 with a header "
     "line; json; table (the default on a terminal): aligned to the terminal's width"},
    {"--columns", "COL,...", "these columns in this order (artist ... time, flags)"},
    {"--bytes", "", "tsv: the stored bytes, not the text shown"},
    {"--human", "", "Time as m:ss (h:mm:ss from an hour) instead of milliseconds"},
};

// The format the context's options ask for; a UsageError for a wrong one.
ListFormat ListFormatOf(const CliContext& context);

// Prints `rows` of `table` (data-row numbers) in `format`.
void PrintRows(const SongTable& table, const std::vector<int>& rows, const ListFormat& format,
               std::ostream& out);

// Appends `text` as shown (UTF-8, or Windows-1252 converted), escaped for `kind`: a JSON string's
// inside, a TSV field or a CSV field.
void AppendShownField(std::string& out, std::string_view text, ListFormat::Kind kind);
// A cell's text as shown, as a JSON string with its quotation marks.
std::string JsonText(std::string_view cell);
// The word of column 0-8 ("artist" … "time"), or "flags" for kFlagsColumn.
std::string_view ColumnWord(int column);
// A cell's text as a TSV listing shows it: converted to UTF-8 where needed, with "\\", tab, CR
// and LF escaped.
std::string ShownTsvField(std::string_view cell);

// The number of every row before the table's input row.
std::vector<int> AllRows(const SongTable& table);

}  // namespace trackfold::cli
