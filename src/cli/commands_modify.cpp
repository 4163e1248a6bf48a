/*
 * Changes cells of the rows that match a query, and on request the tags of their files. The
 * assignments are parsed and checked first, then the differing cells are worked out and printed,
 * and only after a dry-run test and a confirmation is the table changed. Paths that change nothing
 * clear saveTable before they return. Tag writing comes last, because it takes its texts from the
 * changed rows.
 */
#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "base/textencoding.h"
#include "cliapp.h"
#include "database/cellchanges.h"
#include "database/databasefile.h"
#include "database/timecell.h"
#include "queryoption.h"
#include "songfiles/savetagscommand.h"

namespace trackfold::cli {

namespace {

// Indexed by Column in PrintChanges, so the order has to follow that enumeration.
constexpr std::string_view kFieldNames[] = {"artist", "songname", "album", "drive", "year",
                                            "style",  "comment",  "path",  "time"};

// "field=value": a column from artist to comment, or time, with the bytes to store.
CellValue ParseAssignment(const std::string& text) {
    // Only the first '=' splits: "comment=a=b" stores "a=b" in the comment, and "artist=" gives an
    // empty value. "=x" has no field name and is refused.
    const std::size_t eq = text.find('=');
    if (eq == std::string::npos || eq == 0)
        throw UsageError("modify takes FIELD=VALUE after the query, not '" + text + "'");
    const std::string name = text.substr(0, eq);
    const std::string value = text.substr(eq + 1);
    // "genre" is accepted as a second name for the style column.
    const int column = name == "genre" ? kMusicStyle : ParseColumnName(name);
    if (column == kPath)
        throw UsageError("modify changes the rows' texts, not their paths ('rename' moves files)");
    if (column == kTime) {
        // The cell gets the converted form, not the text as typed.
        const auto cell = TimeCellFromText(value);
        if (!cell) throw UsageError("'" + value + "' is no length (m:ss, h:mm:ss or milliseconds)");
        return {kTime, *cell};
    }
    return {static_cast<Column>(column), value};
}

// Time cells need their own conversion to readable text; the other columns only need their bytes
// turned into UTF-8.
std::string Shown(Column column, std::string_view cell) {
    return column == kTime ? TimeCellDisplayText(cell) : DisplayUtf8(cell);
}

// At most `width` characters, the cut marked with "…", padded with blanks to `width`.
std::string Fitted(const std::string& text, std::size_t width) {
    // Counts characters, not bytes, since the ellipsis takes three bytes but one place. With width
    // 5, "Beatles" becomes "Beat…" and "row" gets two blanks. The width must be at least 1 for a
    // text that is cut, because one place goes to the mark; the callers here pass 3 or more.
    const std::size_t count = CharacterCount(text);
    if (count > width) return CutToCharacters(text, width - 1) + "\xE2\x80\xA6";
    return text + std::string(width - count, ' ');
}

// The changes as a table: row, field, the old text and the new.
void PrintChanges(const std::vector<CellChange>& changes, std::ostream& out) {
    constexpr std::size_t kMostOld = 40;
    // The widths start at the lengths of the headings "row", "field" and "old", so a heading is
    // never cut. A first pass widens them to the longest entry and a second one prints.
    std::size_t rowWidth = 3;
    std::size_t fieldWidth = 5;
    std::size_t oldWidth = 3;
    for (const CellChange& c : changes) {
        rowWidth = std::max(rowWidth, std::to_string(c.row).size());
        fieldWidth = std::max(fieldWidth, kFieldNames[c.column].size());
        oldWidth = std::max(oldWidth, CharacterCount(Shown(c.column, c.before)));
    }
    // One long old text would push the new ones far to the right, so the column stops at 40
    // characters. The new text comes last on its line and is shown whole.
    oldWidth = std::min(oldWidth, kMostOld);
    out << Fitted("row", rowWidth) << "  " << Fitted("field", fieldWidth) << "  "
        << Fitted("old", oldWidth) << "    new\n";
    for (const CellChange& c : changes) {
        const std::string row = std::to_string(c.row);
        // Row numbers are set to the right: with a width of 3, row 7 is printed after two blanks.
        out << std::string(rowWidth - row.size(), ' ') << row << "  "
            << Fitted(std::string(kFieldNames[c.column]), fieldWidth) << "  "
            << Fitted(Shown(c.column, c.before), oldWidth) << " \xE2\x86\x92 "
            << Shown(c.column, c.after) << '\n';
    }
}

std::string Count(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Counts the places where the row number differs from the one before: rows 4, 4, 9 give 2. The
// changes of one row must therefore stand together. Starting from 0 works because rows are
// numbered from 1.
int RowsIn(const std::vector<CellChange>& changes) {
    int rows = 0;
    int last = 0;
    for (const CellChange& c : changes) {
        rows += c.row != last ? 1 : 0;
        last = c.row;
    }
    return rows;
}

// The changed rows' files get their tags from the rows, through the same writer as write-tags:
// the selection is made those rows for the while and put back after.
SaveTagsOutcome WriteTagsOfRows(CliContext& c, const std::vector<CellChange>& changes) {
    SongTable& table = c.ws.table;
    // Indexed by row number, so entry 0 stays unused. The whole flag value is kept, not just the
    // selection bit.
    std::vector<std::uint8_t> flags(static_cast<std::size_t>(table.RowCount()));
    for (int r = 1; r < table.RowCount(); ++r) {
        flags[static_cast<std::size_t>(r)] = table.Flag(r);
        table.SetFlag(r, table.Flag(r) & ~kSelected);
    }
    // A row with several changed cells comes up more than once, which does no harm as the bit is
    // merely set again.
    for (const CellChange& change : changes)
        table.SetFlag(change.row, table.Flag(change.row) | kSelected);
    const SaveTagsOutcome outcome = WriteTagsOfSelectedRows(c.ws, c.ui);
    for (int r = 1; r < table.RowCount(); ++r) table.SetFlag(r, flags[static_cast<std::size_t>(r)]);
    return outcome;
}

int Modify(CliContext& c) {
    const Query query = QueryFromText(c.args[0]);
    std::vector<CellValue> values;
    for (std::size_t i = 1; i < c.args.size(); ++i) {
        // All assignments are checked before the table is touched, so a mistake in the last one
        // leaves no earlier one applied.
        CellValue value = ParseAssignment(c.args[i]);
        // Two values for one field would be two changes of each cell, the first one lost.
        if (std::ranges::any_of(values, [&](const CellValue& v) { return v.first == value.first; }))
            throw UsageError("modify takes each field once, not '" + c.args[i] + "' as well");
        // As every edit of a field does under RestrictToID3.
        if (c.ws.settings.editBoxesFitId3v1 && value.first < kFieldCount)
            value.second =
                CutToCharacters(value.second, static_cast<std::size_t>(FieldLimits[value.first]));
        values.push_back(std::move(value));
    }
    const std::vector<int> rows = RowsMatchingQuery(c.ws.table, query);
    // No match gives status 1, while matching rows that already hold the values give 0 further
    // down.
    if (rows.empty()) {
        c.ui.ShowMessage("No row matches the query.", MessageKind::Information);
        c.saveTable = false;
        return 1;
    }
    std::vector<CellChange> changes = ChangesOfWriting(c.ws.table, rows, values);
    if (changes.empty()) {
        c.out << "The " << Count(rows.size(), "row", "rows")
              << " that match hold these values already.\n";
        c.saveTable = false;
        return 0;
    }
    PrintChanges(changes, c.out);
    const std::string what = Count(changes.size(), "cell", "cells") + " in " +
                             Count(static_cast<std::size_t>(RowsIn(changes)), "row", "rows");
    // Tested before --yes and --write-tags, so a dry run neither asks nor writes, even when those
    // are given too.
    if (c.Has("--dry-run")) {
        c.out << "Would change " << what << "; nothing changed (dry run).\n";
        c.saveTable = false;
        return 0;
    }
    // The question goes through the user interface, not this stream, so the table has to be out
    // before it appears.
    c.out << std::flush;
    if (!c.Has("--yes")) {
        if (!c.ui.CanAsk())
            throw UsageError("change " + what + "? give --yes to change them without a terminal");
        if (!c.ui.AskYesNo("Change " + what + "?", std::nullopt)) {
            c.ui.ShowMessage("Nothing changed.", MessageKind::Information);
            c.saveTable = false;
            return 1;
        }
    }
    // MakeCellChanges takes the list by move, and WriteTagsOfRows still needs its row numbers
    // afterwards.
    const std::vector<CellChange> made = changes;
    MakeCellChanges(c.ws, std::move(changes), "modify of " + what);
    c.out << "changed " << what << '\n';
    if (!c.Has("--write-tags")) return 0;
    const SaveTagsOutcome tags = WriteTagsOfRows(c, made);
    c.out << "written " << tags.written << ", skipped " << tags.skipped << '\n';
    if (tags.rows.ok()) return 0;
    // The rows keep their change even when a file could not take it, so that a second run
    // finds the files still to write; the table is saved here because a failure saves nothing.
    // A save that fails says so itself.
    c.saveTable = false;
    static_cast<void>(SaveDatabase(c.ws, c.ui, c.ws.databaseSeenPath));
    return 1;
}

constexpr CliOption kModifyOptions[] = {
    {"--write-tags", "", "also write each changed row's file's own tag from the row"},
    {"--dry-run", "", "print the changes and change nothing"},
    {"--yes", "", "change without asking (needed without a terminal)"},
};

// Two operands at the least means a query and one assignment, so Modify can read c.args[0] and has
// a value to write.
const CliCommand kCommands[] = {
    {.name = "modify",
     .table = TableUse::Changes,
     .operands = "QUERY FIELD=VALUE...",
     .minOperands = 2,
     .maxOperands = kMany,
     .options = kModifyOptions,
     .stoppable = true,
     .summary = "Write the values into the rows that match QUERY (FIELD: artist ... comment, "
                "genre, time), after printing the changes (row, field, old -> new) and asking; "
                "with --write-tags the changed rows' files get their tags too.",
     .example = "--db songs.qtb modify 'artist:beatels' artist='The Beatles' --write-tags",
     .run = Modify},
};

}  // namespace

std::span<const CliCommand> ModifyCommands() {
    return kCommands;
}

}  // namespace trackfold::cli
