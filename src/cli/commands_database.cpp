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
    std::string format = "tsv";
    if (c.args.size() == 2 && c.args[0] == "--format")
        format = c.args[1];
    else
        ExpectArgumentCount(c, 0);
    if (format == "tsv")
        ListTsv(c.ws.table, c.out);
    else if (format == "json")
        ListJson(c.ws.table, c.out);
    else
        throw UsageError("unknown format '" + format + "'");
    return 0;
}

int Stats(CliContext& c) {
    ExpectArgumentCount(c, 0);
    TableStatistics s = ComputeStatistics(c.ws.table);
    c.out << "rows " << s.rowCount << "\nselected " << s.selectedCount << "\ntotal "
          << TimeText(s.totalMilliseconds) << "\nselected-time " << TimeText(s.selectedMilliseconds)
          << '\n';
    return 0;
}

int New(CliContext& c) {
    ExpectArgumentCount(c, 0);
    ClearNew(c.ws, c.ui);
    return 0;
}

int Sort(CliContext& c) {
    ExpectArgumentCount(c, 1);
    SortBy(c.ws, c.ui, SortKeyByName(c.args[0]), true, false);
    return 0;
}

int Find(CliContext& c) {
    ExpectArgumentCount(c, 1);
    c.out << FindRow(c.ws, c.args[0]) << '\n';
    return 0;
}

int Select(CliContext& c) {
    if (c.args.empty()) throw UsageError("select what?");
    const std::string& what = c.args[0];
    if (what == "same") {
        ExpectArgumentCount(c, 3);
        int column = ParseColumnName(c.args[1]);
        if (column >= kFieldCount)
            throw UsageError("select same takes a column from artist to comment");
        c.ws.cursor.row = ParseRowNumber(c.ws, c.args[2]);
        SelectWithSame(c.ws, c.ui, column);
        return 0;
    }
    if (what == "tags" || what == "memos") return SelectByFileBit(c, what);
    ExpectArgumentCount(c, 1);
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

int DeleteSelectedRows(CliContext& c) {
    ExpectArgumentCount(c, 0);
    DeleteSelected(c.ws, c.ui);
    return 0;
}

int DeleteOneRow(CliContext& c) {
    ExpectArgumentCount(c, 1);
    DeleteRow(c.ws, ParseRowNumber(c.ws, c.args[0]));
    return 0;
}

int Dedupe(CliContext& c) {
    ExpectArgumentCount(c, 1);
    int column = c.args[0] == "filename" ? kPath : ParseColumnName(c.args[0]);
    if (!IsDuplicateColumn(column) || c.args[0] == "path")
        throw UsageError("dedupe takes artist, songname, album, year, style or filename");
    RemoveDuplicates(c.ws, c.ui, column);
    return 0;
}

int EqualizeColumn(CliContext& c) {
    ExpectArgumentCount(c, 2);
    c.ws.cursor.column = ParseColumnName(c.args[0]);
    if (EqualizeWith(c.ws, c.ui, c.ws.cursor.column, c.args[1])) return 0;
    c.ui.ShowMessage("'" + c.args[1] + "' is no length (m:ss, h:mm:ss or milliseconds)",
                     MessageKind::Error);
    return 1;
}

int ClearField(CliContext& c) {
    ExpectArgumentCount(c, 1);
    c.ws.cursor.column = ParseColumnName(c.args[0]);
    ClearFields(c.ws, c.ws.cursor.column);
    return 0;
}

const CliCommand kCommands[] = {
    {"new", true, "new", New},
    {"list", false, "list [--format tsv|json]", List},
    {"stats", false, "stats", Stats},
    {"sort", true, "sort artist|songname|album|drive|year|style|none", Sort},
    {"find", false, "find TEXT", Find},
    {"select", true, "select all|none|invert|present|tags|memos | select same COLUMN ROW", Select},
    {"delete-selected", true, "delete-selected", DeleteSelectedRows},
    {"delete-row", true, "delete-row ROW", DeleteOneRow},
    {"dedupe", true, "dedupe artist|songname|album|year|style|filename", Dedupe},
    {"equalize", true, "equalize COLUMN VALUE", EqualizeColumn},
    {"clear-field", true, "clear-field COLUMN", ClearField},
};

}  // namespace

std::span<const CliCommand> DatabaseCommands() {
    return kCommands;
}

}  // namespace trackfold::cli
