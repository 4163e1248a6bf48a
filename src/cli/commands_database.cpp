#include <array>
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

// The listing is built in pieces and written a piece at a time: a stream operation per field
// would cost more than all the rest of a large listing.
class ListingOut {
  public:
    explicit ListingOut(std::ostream& out) : out_(out) { text_.reserve(kPieceSize + 4096); }
    ~ListingOut() { Flush(); }
    ListingOut(const ListingOut&) = delete;
    ListingOut& operator=(const ListingOut&) = delete;

    std::string& text() { return text_; }
    // Called after each row, so that a row's text is never split between two writes.
    void RowDone() {
        if (text_.size() >= kPieceSize) Flush();
    }

  private:
    static constexpr std::size_t kPieceSize = 1 << 16;
    void Flush() {
        out_.write(text_.data(), static_cast<std::streamsize>(text_.size()));
        text_.clear();
    }
    std::ostream& out_;
    std::string text_;
};

constexpr std::array<bool, 256> kTsvEscaped = [] {
    std::array<bool, 256> escaped{};
    for (unsigned char c : {'\\', '\t', '\r', '\n'}) escaped[c] = true;
    return escaped;
}();

void AppendTsvField(std::string& out, const std::string& text) {
    // Nearly every cell needs no escape: find that out with one table look-up per byte, and copy
    // the cell whole.
    std::size_t first = 0;
    while (first < text.size() && !kTsvEscaped[static_cast<unsigned char>(text[first])]) ++first;
    if (first == text.size()) {
        out += text;
        return;
    }
    std::size_t plain = 0;
    for (std::size_t i = first; i < text.size(); ++i) {
        const char* escape = nullptr;
        switch (text[i]) {
            case '\\':
                escape = "\\\\";
                break;
            case '\t':
                escape = "\\t";
                break;
            case '\r':
                escape = "\\r";
                break;
            case '\n':
                escape = "\\n";
                break;
            default:
                continue;
        }
        out.append(text, plain, i - plain).append(escape);
        plain = i + 1;
    }
    out.append(text, plain);
}

void AppendJsonString(std::string& out, const std::string& bytes) {
    out += '"';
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
    out += '"';
}

void AppendTime(std::string& out, const std::string& cell, const char* unknown) {
    auto ms = TimeCellMilliseconds(cell);
    if (ms)
        out += std::to_string(*ms);
    else
        out += unknown;
}

void ListTsv(const SongTable& table, std::ostream& stream) {
    ListingOut listing(stream);
    std::string& out = listing.text();
    for (int r = 1; r <= table.LastRow(); ++r) {
        const SongRow& row = table.Row(r);
        for (int c = 0; c < kTime; ++c) {
            AppendTsvField(out, row.cells[c]);
            out += '\t';
        }
        AppendTime(out, row.cells[kTime], "");
        out += '\t';
        out += std::to_string(int{row.flag});
        out += '\n';
        listing.RowDone();
    }
}

void ListJson(const SongTable& table, std::ostream& stream) {
    static const char* const keys[] = {"artist", "songname", "album",   "drive",
                                       "year",   "style",    "comment", "path"};
    auto flag = [](const SongRow& row, RowFlag bit) { return row.flag & bit ? "true" : "false"; };
    ListingOut listing(stream);
    std::string& out = listing.text();
    out += '[';
    for (int r = 1; r <= table.LastRow(); ++r) {
        const SongRow& row = table.Row(r);
        out += r == 1 ? "\n  {" : ",\n  {";
        for (int c = 0; c < kTime; ++c) {
            out.append("\"").append(keys[c]).append("\": ");
            AppendJsonString(out, row.cells[c]);
            out += ", ";
        }
        out += "\"time_ms\": ";
        AppendTime(out, row.cells[kTime], "null");
        out.append(", \"flags\": ").append(std::to_string(int{row.flag}));
        out.append(", \"present\": ").append(flag(row, kPresent));
        out.append(", \"selected\": ").append(flag(row, kSelected));
        out.append(", \"memo\": ").append(flag(row, kHasMemo));
        out.append(", \"tag\": ").append(flag(row, kHasTag)).append("}");
        listing.RowDone();
    }
    out += "\n]\n";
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
