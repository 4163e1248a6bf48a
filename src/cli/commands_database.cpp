#include <cstdio>
#include <ostream>

#include "base/textencoding.h"
#include "cliapp.h"
#include "collect/refresh.h"
#include "database/bulkedits.h"
#include "database/filecommands.h"
#include "database/rowprimitives.h"
#include "database/selection.h"
#include "database/sorting.h"
#include "database/statistics.h"
#include "database/timecell.h"

namespace trackfold::cli {

namespace {

std::string TsvField(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\n':
                out += "\\n";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string JsonString(const std::string& bytes) {
    std::string out = "\"";
    for (char c : DisplayUtf8(bytes)) {
        auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", u);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string TimeField(const std::string& cell, const char* unknown) {
    auto ms = TimeCellMilliseconds(cell);
    return ms ? std::to_string(*ms) : unknown;
}

void ListTsv(const SongTable& table, std::ostream& out) {
    for (int r = 1; r <= table.LastRow(); ++r) {
        const SongRow& row = table.Row(r);
        for (int c = 0; c < kTime; ++c) out << TsvField(row.cells[c]) << '\t';
        out << TimeField(row.cells[kTime], "") << '\t' << int{row.flag} << '\n';
    }
}

void ListJson(const SongTable& table, std::ostream& out) {
    static const char* const keys[] = {"artist", "songname", "album",   "drive",
                                       "year",   "style",    "comment", "path"};
    auto flag = [](const SongRow& row, RowFlag bit) { return row.flag & bit ? "true" : "false"; };
    out << '[';
    for (int r = 1; r <= table.LastRow(); ++r) {
        const SongRow& row = table.Row(r);
        out << (r == 1 ? "\n" : ",\n") << "  {";
        for (int c = 0; c < kTime; ++c)
            out << '"' << keys[c] << "\": " << JsonString(row.cells[c]) << ", ";
        out << "\"time_ms\": " << TimeField(row.cells[kTime], "null")
            << ", \"flags\": " << int{row.flag} << ", \"present\": " << flag(row, kPresent)
            << ", \"selected\": " << flag(row, kSelected) << ", \"memo\": " << flag(row, kHasMemo)
            << ", \"tag\": " << flag(row, kHasTag) << '}';
    }
    out << "\n]\n";
}

int List(CliContext& c) {
    const std::string format = c.Value("--format").value_or("tsv");
    if (format == "tsv")
        ListTsv(c.ws.table, c.out);
    else if (format == "json")
        ListJson(c.ws.table, c.out);
    else
        throw UsageError("unknown format '" + format + "'");
    return 0;
}

int Stats(CliContext& c) {
    TableStatistics s = ComputeStatistics(c.ws.table);
    c.out << "rows " << s.rowCount << "\nselected " << s.selectedCount << "\ntotal "
          << TimeText(s.totalMilliseconds) << "\nselected-time " << TimeText(s.selectedMilliseconds)
          << '\n';
    return 0;
}

int New(CliContext& c) {
    ClearNew(c.ws, c.ui);
    return 0;
}

int Sort(CliContext& c) {
    SortBy(c.ws, c.ui, SortKeyByName(c.args[0]), true, false);
    return 0;
}

int Find(CliContext& c) {
    c.out << FindRow(c.ws, c.args[0]) << '\n';
    return 0;
}

int Select(CliContext& c) {
    const std::string& what = c.args[0];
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
    if (column >= kFieldCount)
        throw UsageError("select same takes a column from artist to comment");
    c.ws.cursor.row = ParseRowNumber(c.ws, c.args[1]);
    SelectWithSame(c.ws, c.ui, column);
    return 0;
}

int DeleteSelectedRows(CliContext& c) {
    DeleteSelected(c.ws, c.ui);
    return 0;
}

int DeleteOneRow(CliContext& c) {
    DeleteRow(c.ws, ParseRowNumber(c.ws, c.args[0]));
    return 0;
}

int Dedupe(CliContext& c) {
    int column = c.args[0] == "filename" ? kPath : ParseColumnName(c.args[0]);
    if (!IsDuplicateColumn(column) || c.args[0] == "path")
        throw UsageError("dedupe takes artist, songname, album, year, style or filename");
    RemoveDuplicates(c.ws, c.ui, column);
    return 0;
}

int EqualizeColumn(CliContext& c) {
    c.ws.cursor.column = ParseColumnName(c.args[0]);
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

const CliOption kListOptions[] = {
    {"--format", "tsv|json", "tsv (default): one row a line, tab-separated; json: an array"},
};

constexpr auto kReads = TableUse::Reads;
constexpr auto kChanges = TableUse::Changes;

const CliCommand kCommands[] = {
    {.name = "new", .table = kChanges, .summary = "Empty the table.",
     .example = "--db songs.qtb new", .run = New},
    {.name = "list", .table = kReads, .options = kListOptions,
     .summary = "Print every row of the table (the empty last row included).",
     .example = "--db songs.qtb list --format json", .run = List},
    {.name = "stats", .table = kReads,
     .summary = "Print the number of rows and selected rows and their total time.",
     .example = "--db songs.qtb stats", .run = Stats},
    {.name = "sort", .table = kChanges, .operands = "artist|songname|album|drive|year|style|none",
     .minOperands = 1, .maxOperands = 1, .summary = "Sort the table on a key.",
     .example = "--db songs.qtb sort year", .run = Sort},
    {.name = "find", .table = kReads, .operands = "TEXT", .minOperands = 1, .maxOperands = 1,
     .summary = "Print the number of the first row whose sort key begins with TEXT.",
     .example = "--db songs.qtb --sort songname find Yesterday", .run = Find},
    {.name = "select", .table = kChanges, .operands = "all|none|invert|present|tags|memos",
     .minOperands = 1, .maxOperands = 1,
     .summary = "Change the selection of every row, or select the rows whose file is present, "
                "carries a tag or a memo (and see 'select same').",
     .example = "--db songs.qtb select invert", .run = Select},
    {.name = "select same", .table = kChanges, .operands = "COLUMN ROW", .minOperands = 2,
     .maxOperands = 2,
     .summary = "Select exactly the rows whose COLUMN (artist ... comment) equals that of ROW.",
     .example = "--db songs.qtb select same album 12", .run = SelectSame},
    {.name = "delete-selected", .table = kChanges, .summary = "Delete the selected rows.",
     .example = "--db songs.qtb delete-selected", .run = DeleteSelectedRows},
    {.name = "delete-row", .table = kChanges, .operands = "ROW", .minOperands = 1,
     .maxOperands = 1, .summary = "Delete one row (numbered from 1).",
     .example = "--db songs.qtb delete-row 3", .run = DeleteOneRow},
    {.name = "dedupe", .table = kChanges,
     .operands = "artist|songname|album|year|style|filename", .minOperands = 1, .maxOperands = 1,
     .summary = "Of each group of rows with the same value keep only the last.",
     .example = "--db songs.qtb dedupe filename", .run = Dedupe},
    {.name = "equalize", .table = kChanges, .operands = "COLUMN VALUE", .minOperands = 2,
     .maxOperands = 2,
     .summary = "Write VALUE into COLUMN of every selected row (Time: m:ss, h:mm:ss or "
                "milliseconds).",
     .example = "--db songs.qtb equalize album \"Greatest Hits\"", .run = EqualizeColumn},
    {.name = "clear-field", .table = kChanges, .operands = "COLUMN", .minOperands = 1,
     .maxOperands = 1, .summary = "Empty COLUMN of every selected row.",
     .example = "--db songs.qtb clear-field comment", .run = ClearField},
};

}  // namespace

std::span<const CliCommand> DatabaseCommands() {
    return kCommands;
}

}  // namespace trackfold::cli
