/*
 * Lists, sorts, searches, selects, deletes and edits the rows of the loaded table. Each handler
 * turns its words into columns, row numbers or a query, calls the matching database function on
 * the workspace and prints a count or rows, with 0 for success and 1 for a miss, a refusal or a
 * bad value. Misuse that a handler detects itself is thrown as a UsageError instead of being
 * returned. Some database functions read the cursor or the settings, so handlers fill those in
 * before the call. The table at the end connects names, operand limits and options to the
 * handlers.
 */
#include <array>
#include <cstdio>
#include <optional>
#include <ostream>
#include <vector>

#include "cliapp.h"
#include "collect/refresh.h"
#include "database/bulkedits.h"
#include "database/filecommands.h"
#include "database/queryrows.h"
#include "database/rowprimitives.h"
#include "database/selection.h"
#include "database/sorting.h"
#include "database/statistics.h"
#include "database/textsearch.h"
#include "database/timecell.h"
#include "listformat.h"
#include "queryoption.h"
#include "statsreport.h"

namespace trackfold::cli {

namespace {

int List(CliContext& c) {
    const ListFormat format = ListFormatOf(c);
    PrintRows(c.ws.table, RowsOfQueryOption(c), format, c.out);
    return 0;
}

// The rows that match the query, or whose COL holds the text; none is a miss, as for find.
int Search(CliContext& c) {
    std::optional<int> column;
    if (auto name = c.Value("--column")) {
        column = ParseColumnName(*name);
        // The check is needed only in this branch, since a query has its own time field.
        if (*column == kTime) throw UsageError("the Time column holds no text to search");
    }
    const ListFormat format = ListFormatOf(c);
    // With --column the argument is taken as literal text; without it, the same argument is parsed
    // as a query. So "year:1990" is searched for as those nine characters in the first case and
    // read as a field test in the second.
    const std::vector<int> rows = column ? RowsContaining(c.ws.table, c.args[0], column)
                                         : RowsMatchingQuery(c.ws.table, QueryFromText(c.args[0]));
    // Nothing is printed on a miss, not even an empty list in the chosen format, and the exit code
    // alone tells the caller.
    if (rows.empty()) return 1;
    PrintRows(c.ws.table, rows, format, c.out);
    return 0;
}

int New(CliContext& c) {
    // Counted before the table is emptied, because both the question and the final report need the
    // old number.
    const int rows = c.ws.table.CatalogueRowCount();
    if (!ConfirmRemovingRows(c, rows,
                             "Empty the table and remove its " + std::to_string(rows) + " rows?"))
        return 1;
    ClearNew(c.ws, c.ui);
    PrintRemovedRows(c, rows);
    return 0;
}

// One key sorts as the desktop program does, its ties going to the keys that keep albums
// together; a list of keys is taken as it stands.
int Sort(CliContext& c) {
    // Set on every run, so without --reverse the sort is ascending whatever the settings held
    // before.
    c.ws.settings.sortDescending = c.Has("--reverse");
    std::vector<Column> keys;
    const std::string_view names = c.args[0];
    // Every piece between commas is a key, so an empty one (a comma too many) is refused
    // wherever it stands.
    for (std::size_t start = 0;;) {
        const std::size_t comma = names.find(',', start);
        // For the last name comma is npos, and the huge length that results is cut by substr to
        // the end of the text. With "year,artist" the first round takes 4 characters from 0, and
        // the second starts at 5 and takes the rest.
        const std::string_view name = names.substr(start, comma - start);
        // A name that stands for kSortNone adds no key, so a list can shrink: "year,none" leaves
        // one key and is sorted like plain "year".
        if (const int key = SortKeyByName(std::string(name)); key != kSortNone)
            keys.push_back(static_cast<Column>(key));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    // The count is of the keys kept, not of the names typed. With no key left, SortBy is called
    // with kSortNone.
    if (keys.size() < 2) {
        SortBy(c.ws, c.ui, keys.empty() ? kSortNone : keys.front(), true, false);
        return 0;
    }
    // The whole key list orders the rows here, because SortBy accepts a single key. It is called
    // afterwards with the first key, which is the main one of the order just made.
    SortRows(c.ws.table, SortOrder{keys, c.ws.settings.sortDescending});
    SortBy(c.ws, c.ui, keys.front(), true, false, true);
    return 0;
}

// A miss prints nothing and fails, so scripts can test for a row.
int Find(CliContext& c) {
    // The search compares the beginning of text cells in the sort column, so it needs a column to
    // look in and one that holds text.
    if (c.ws.SortColumn == kSortNone || c.ws.SortColumn == kTime)
        throw UsageError("find needs a sort key of text (--sort)");
    // The row FindRow returns is a candidate, not yet a hit. The cell has to begin with exactly
    // the given text, case included, so "yes" does not accept a row holding "Yesterday".
    const int row = FindRow(c.ws, c.args[0]);
    if (!c.ws.table.Cell(row, static_cast<Column>(c.ws.SortColumn)).starts_with(c.args[0]))
        return 1;
    c.out << row << '\n';
    return 0;
}

int Select(CliContext& c) {
    // The query form and the word form exclude each other, and the query is looked at first, so a
    // leftover word is reported rather than ignored. The operand is optional in the command table
    // for this reason, which makes the empty check below necessary before args[0] is read.
    if (auto query = QueryOption(c)) {
        if (!c.args.empty()) throw UsageError("select takes --query or a word, not both");
        const int rows = SelectRowsMatching(c.ws, c.ui, *query);
        c.out << "selected " << rows << (rows == 1 ? " row\n" : " rows\n");
        return 0;
    }
    if (c.args.empty()) throw UsageError("missing all|none|invert|present|tags|memos or --query");
    const std::string& what = c.args[0];
    // These two words go to a shared helper that supplies the exit code itself; the words below
    // change the selection here and end with 0.
    if (what == "tags" || what == "memos") return SelectByFileBit(c, what);
    if (what == "all")
        SelectAll(c.ws, c.ui);
    else if (what == "none")
        SelectNone(c.ws, c.ui);
    else if (what == "invert")
        InvertSelection(c.ws, c.ui);
    else if (what == "present")
        c.out << FileExistanceLines(SelectPresentRows(c.ws)) << '\n';
    else
        throw UsageError("unknown selection '" + what + "'");
    return 0;
}

int SelectSame(CliContext& c) {
    int column = ParseColumnName(c.args[0]);
    // Columns from kFieldCount on are refused before the cursor is touched, so a bad column leaves
    // the workspace as it was.
    if (column >= kFieldCount)
        throw UsageError("select same takes a column from artist to comment");
    // SelectWithSame has no row parameter, so the row to compare with is handed over through the
    // cursor.
    c.ws.cursor.row = ParseRowNumber(c.ws, c.args[1]);
    SelectWithSame(c.ws, c.ui, column);
    return 0;
}

int DeleteSelectedRows(CliContext& c) {
    const std::optional<Query> query = QueryOption(c);
    // Both calls return the number of rows removed. With a query the current selection plays no
    // part in choosing the rows.
    PrintRemovedRows(c,
                     query ? DeleteRowsMatching(c.ws, c.ui, *query) : DeleteSelected(c.ws, c.ui));
    return 0;
}

int DeleteOneRow(CliContext& c) {
    // The row number is parsed before anything is deleted, and exactly one row is reported.
    DeleteRow(c.ws, ParseRowNumber(c.ws, c.args[0]));
    PrintRemovedRows(c, 1);
    return 0;
}

int Dedupe(CliContext& c) {
    // The path column goes by the name "filename" in this command. The check below refuses the
    // word "path" itself, although it leads to the same column, so that there is one accepted
    // spelling.
    int column = c.args[0] == "filename" ? kPath : ParseColumnName(c.args[0]);
    if (!IsDuplicateColumn(column) || c.args[0] == "path")
        throw UsageError("dedupe takes artist, songname, album, year, style or filename");
    // An empty result from RemoveDuplicates is reported as 0 removed rows.
    PrintRemovedRows(c, RemoveDuplicates(c.ws, c.ui, column).value_or(0));
    return 0;
}

int EqualizeColumn(CliContext& c) {
    c.ws.cursor.column = ParseColumnName(c.args[0]);
    // The text is converted inside EqualizeWith, and false means that it was no valid length. The
    // message therefore speaks of lengths, whichever column was named.
    if (EqualizeWith(c.ws, c.ui, c.ws.cursor.column, c.args[1])) return 0;
    c.ui.ShowMessage("'" + c.args[1] + "' is no length (m:ss, h:mm:ss or milliseconds)",
                     MessageKind::Error);
    return 1;
}

int ClearField(CliContext& c) {
    c.ws.cursor.column = ParseColumnName(c.args[0]);
    ClearFields(c.ws, c.ws.cursor.column);
    return 0;
}

// The list options are copied one by one because an array can't be spread into another
// initializer. An option added to kListOptions must be added by hand to each array that should
// offer it.
constexpr CliOption kListCommandOptions[] = {
    kListOptions[0], kListOptions[1], kListOptions[2], kListOptions[3], kQueryOption,
};
constexpr CliOption kSelectOptions[] = {
    {"--query", "Q", "select exactly the rows that match the query Q"},
};
constexpr CliOption kDeleteSelectedOptions[] = {
    {"--query", "Q", "delete the rows that match the query Q instead of the selected ones"},
};
constexpr CliOption kSearchOptions[] = {
    {"--column", "COL", "find the text as it is, in this column only (artist ... path)"},
    kListOptions[0],
    kListOptions[1],
    kListOptions[2],
    kListOptions[3],
};
constexpr CliOption kSortOptions[] = {
    {"--reverse", "", "sort from the end: Z to A, the longest first"},
};
// For what --dry-run prints.
constexpr CliOption kDedupeOptions[] = {
    kListOptions[0],
    kListOptions[1],
    kListOptions[2],
    kListOptions[3],
};

constexpr auto kReads = TableUse::Reads;
constexpr auto kChanges = TableUse::Changes;

// Handlers read c.args by index without checking its size, so minOperands must cover the highest
// index used: SelectSame reads args[1] and needs 2. Select has a minimum of 0 and checks for
// itself. A name may hold two words, as "select same" does beside "select". The designated fields
// must stay in the order in which CliCommand declares them, or the table won't compile.
const CliCommand kCommands[] = {
    {.name = "new",
     .table = kChanges,
     .summary = "Empty the table; a table with rows asks first (--yes answers).",
     .example = "--db songs.qtb new",
     .run = New},
    {.name = "list",
     .table = kReads,
     .options = kListCommandOptions,
     .summary = "Print every row of the table (with --query, those that match).",
     .example = "--db songs.qtb list --format json",
     .run = List},
    {.name = "stats",
     .table = kReads,
     .options = kStatsOptions,
     .summary = "Print the number of rows, selected rows, artists, albums, volumes and formats, "
                "the total time and the size of the files; per volume or format with --by.",
     .example = "--db songs.qtb stats --by drive",
     .run = PrintStats},
    {.name = "sort",
     .table = kChanges,
     .operands = "KEY[,KEY...]",
     .minOperands = 1,
     .maxOperands = 1,
     .options = kSortOptions,
     .summary = "Sort the table on a column (artist ... time, or none); ties go to the next key "
                "given, or with one key to artist, album and path. The sort is stable.",
     .example = "--db songs.qtb sort year,artist --reverse",
     .run = Sort},
    {.name = "find",
     .table = kReads,
     .operands = "TEXT",
     .minOperands = 1,
     .maxOperands = 1,
     .summary = "Print the number of the first row whose sort key begins with TEXT.",
     .example = "--db songs.qtb --sort songname find Yesterday",
     .run = Find},
    {.name = "search",
     .table = kReads,
     .operands = "QUERY",
     .minOperands = 1,
     .maxOperands = 1,
     .options = kSearchOptions,
     .summary = "Print the rows that match QUERY, as list prints them. Words match any cell, "
                "ignoring case and marks; field:text one field (artist, title, album, drive, "
                "year, genre, comment, path, time; present, selected, memo, tag: yes or no; "
                "format: the extension); field:=text the whole cell exactly; * and ? are "
                "wildcards; year:1990..1999, time:>5:00; -word excludes; a lone , means or; "
                "\"two words\" is a phrase.",
     .example = "--db songs.qtb search 'artist:beatles year:1965..1970 -live'",
     .run = Search},
    {.name = "select",
     .table = kChanges,
     .operands = "all|none|invert|present|tags|memos",
     .minOperands = 0,
     .maxOperands = 1,
     .options = kSelectOptions,
     .summary = "Change the selection of every row, or select the rows whose file is present, "
                "carries a tag or a memo, or exactly those that match --query (and see 'select "
                "same').",
     .example = "--db songs.qtb select invert",
     .run = Select},
    {.name = "select same",
     .table = kChanges,
     .operands = "COLUMN ROW",
     .minOperands = 2,
     .maxOperands = 2,
     .summary = "Select exactly the rows whose COLUMN (artist ... comment) equals that of ROW.",
     .example = "--db songs.qtb select same album 12",
     .run = SelectSame},
    {.name = "delete-selected",
     .table = kChanges,
     .options = kDeleteSelectedOptions,
     .summary = "Delete the selected rows (with --query, the rows that match instead).",
     .example = "--db songs.qtb delete-selected",
     .run = DeleteSelectedRows},
    {.name = "delete-row",
     .table = kChanges,
     .operands = "ROW",
     .minOperands = 1,
     .maxOperands = 1,
     .summary = "Delete one row (numbered from 1).",
     .example = "--db songs.qtb delete-row 3",
     .run = DeleteOneRow},
    {.name = "dedupe",
     .table = kChanges,
     .operands = "artist|songname|album|year|style|filename",
     .minOperands = 1,
     .maxOperands = 1,
     .options = kDedupeOptions,
     .summary = "Of each group of rows with the same value keep only the last.",
     .example = "--db songs.qtb dedupe filename",
     .run = Dedupe},
    {.name = "equalize",
     .table = kChanges,
     .operands = "COLUMN VALUE",
     .minOperands = 2,
     .maxOperands = 2,
     .summary = "Write VALUE into COLUMN of every selected row (Time: m:ss, h:mm:ss or "
                "milliseconds).",
     .example = "--db songs.qtb equalize album \"Greatest Hits\"",
     .run = EqualizeColumn},
    {.name = "clear-field",
     .table = kChanges,
     .operands = "COLUMN",
     .minOperands = 1,
     .maxOperands = 1,
     .summary = "Empty COLUMN of every selected row.",
     .example = "--db songs.qtb clear-field comment",
     .run = ClearField},
};

}  // namespace

std::span<const CliCommand> DatabaseCommands() {
    return kCommands;
}

}  // namespace trackfold::cli
