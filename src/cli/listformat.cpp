#include "listformat.h"

#include <cstdio>
#include <ostream>

#include "base/textencoding.h"
#include "database/timecell.h"
#include "suggest.h"

namespace trackfold::cli {

namespace {

constexpr std::string_view kColumnNames[] = {"artist", "songname", "album", "drive", "year",
                                             "style",  "comment",  "path",  "time",  "flags"};

// Nearly every cell needs no escape: such a cell is copied whole.
void AppendTsvField(std::string& out, std::string_view text) {
    if (text.find_first_of("\\\t\r\n") == std::string_view::npos) {
        out += text;
        return;
    }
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
}

// RFC 4180: a field holding a comma, a quotation mark or a line break is quoted, and its
// quotation marks are doubled.
void AppendCsvField(std::string& out, std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        out += text;
        return;
    }
    out += '"';
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

std::string JsonString(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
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

std::string TimeValue(std::string_view cell, bool human, const char* unknown) {
    if (human) return TimeCellDisplayText(cell);
    auto ms = TimeCellMilliseconds(cell);
    return ms ? std::to_string(*ms) : unknown;
}

// One cell as the text and spreadsheet formats print it.
std::string CellText(const SongTable& table, int row, int column, const ListFormat& format) {
    if (column == kFlagsColumn) return std::to_string(int{table.Flag(row)});
    if (column == kTime) return TimeValue(table.Cell(kTime, row), format.human, "");
    const std::string_view cell = table.Cell(column, row);
    return format.bytes ? std::string(cell) : DisplayUtf8(cell);
}

void PrintJsonRow(const SongTable& table, int r, const ListFormat& format, std::ostream& out) {
    const SongRow row = table.Row(r);
    auto flag = [&](RowFlag bit) { return row.flag & bit ? "true" : "false"; };
    const char* separator = "";
    out << '{';
    for (int column : format.columns) {
        out << separator;
        separator = ", ";
        if (column == kFlagsColumn) {
            out << "\"flags\": " << int{row.flag} << ", \"present\": " << flag(kPresent)
                << ", \"selected\": " << flag(kSelected) << ", \"memo\": " << flag(kHasMemo)
                << ", \"tag\": " << flag(kHasTag);
        } else if (column == kTime) {
            if (format.human)
                out << "\"time\": " << JsonString(TimeCellDisplayText(row.cells[kTime]));
            else
                out << "\"time_ms\": " << TimeValue(row.cells[kTime], false, "null");
        } else {
            out << '"' << kColumnNames[column]
                << "\": " << JsonString(DisplayUtf8(row.cells[column]));
        }
    }
    out << '}';
}

std::vector<int> ParseColumns(const std::string& text) {
    std::vector<int> columns;
    std::size_t begin = 0;
    for (;;) {
        const auto comma = text.find(',', begin);
        const std::string name =
            text.substr(begin, comma == std::string::npos ? comma : comma - begin);
        int found = -1;
        for (int c = 0; c <= kFlagsColumn; ++c)
            if (name == kColumnNames[c]) found = c;
        if (found < 0)
            throw UsageError("unknown column '" + name + "'" + DidYouMean(name, kColumnNames));
        columns.push_back(found);
        if (comma == std::string::npos) return columns;
        begin = comma + 1;
    }
}

}  // namespace

ListFormat ListFormatOf(const CliContext& context) {
    ListFormat format;
    const std::string kind = context.Value("--format").value_or("tsv");
    if (kind == "csv")
        format.kind = ListFormat::Kind::Csv;
    else if (kind == "json")
        format.kind = ListFormat::Kind::Json;
    else if (kind != "tsv")
        throw UsageError("unknown format '" + kind + "'");
    format.bytes = context.Has("--bytes");
    if (format.bytes && format.kind != ListFormat::Kind::Tsv)
        throw UsageError("--bytes goes with --format tsv");
    format.human = context.Has("--human");
    if (auto columns = context.Value("--columns"))
        format.columns = ParseColumns(*columns);
    else
        for (int c = 0; c <= kFlagsColumn; ++c) format.columns.push_back(c);
    return format;
}

void PrintRows(const SongTable& table, const std::vector<int>& rows, const ListFormat& format,
               std::ostream& out) {
    if (format.kind == ListFormat::Kind::Json) {
        out << '[';
        const char* separator = "\n  ";
        for (int r : rows) {
            out << separator;
            separator = ",\n  ";
            PrintJsonRow(table, r, format, out);
        }
        out << "\n]\n";
        return;
    }
    const bool csv = format.kind == ListFormat::Kind::Csv;
    const char* const end = csv ? "\r\n" : "\n";
    if (csv) {
        for (std::size_t i = 0; i < format.columns.size(); ++i)
            out << (i ? "," : "") << kColumnNames[format.columns[i]];
        out << end;
    }
    // Rows are gathered and written a piece at a time: a stream operation per field would cost
    // more than all the rest of a large listing.
    constexpr std::size_t kPieceSize = 1 << 16;
    std::string piece;
    piece.reserve(kPieceSize + 4096);
    for (int r : rows) {
        for (std::size_t i = 0; i < format.columns.size(); ++i) {
            if (i) piece += csv ? ',' : '\t';
            const std::string text = CellText(table, r, format.columns[i], format);
            if (csv)
                AppendCsvField(piece, text);
            else
                AppendTsvField(piece, text);
        }
        piece += end;
        if (piece.size() >= kPieceSize) {
            out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
            piece.clear();
        }
    }
    out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
}

std::vector<int> AllRows(const SongTable& table) {
    std::vector<int> rows;
    for (int r = 1; r <= table.LastRow(); ++r) rows.push_back(r);
    return rows;
}

}  // namespace trackfold::cli
