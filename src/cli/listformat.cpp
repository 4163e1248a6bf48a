#include "listformat.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <ostream>

#include "base/tabescape.h"
#include "base/textencoding.h"
#include "database/timecell.h"
#include "listtable.h"
#include "suggest.h"

namespace trackfold::cli {

namespace {

constexpr std::string_view kColumnNames[] = {"artist", "songname", "album", "drive", "year",
                                             "style",  "comment",  "path",  "time",  "flags"};

// Whether a format must escape (or, for CSV, quote) a field holding the byte.
bool TsvEscapes(unsigned char c) {
    return c == '\\' || c == '\t' || c == '\r' || c == '\n';
}
bool CsvQuotes(unsigned char c) {
    return c == ',' || c == '"' || c == '\r' || c == '\n';
}
bool JsonEscapes(unsigned char c) {
    return c == '"' || c == '\\' || c < 0x20;
}

// How many bytes of `text` a format must look at closer: those it escapes and those that may
// need converting to UTF-8. Counted without early exit and in byte-wide sums, so that the
// compiler checks many bytes at a time: nearly every text holds none.
template <bool (*Escapes)(unsigned char)>
std::size_t SpecialBytes(std::string_view text) {
    std::size_t count = 0;
    while (!text.empty()) {
        const std::string_view block = text.substr(0, 255);
        unsigned char inBlock = 0;
        for (char c : block) {
            const auto u = static_cast<unsigned char>(c);
            inBlock += u >= 0x80 || Escapes(u);
        }
        count += inBlock;
        text.remove_prefix(block.size());
    }
    return count;
}

std::size_t SpecialBytes(std::string_view text, ListFormat::Kind kind) {
    switch (kind) {
        case ListFormat::Kind::Tsv:
            return SpecialBytes<TsvEscapes>(text);
        case ListFormat::Kind::Csv:
            return SpecialBytes<CsvQuotes>(text);
        case ListFormat::Kind::Json:
        case ListFormat::Kind::Table:
            break;
    }
    return SpecialBytes<JsonEscapes>(text);
}

// RFC 4180: a field holding a comma, a quotation mark or a line break is quoted, and its
// quotation marks are doubled.
void AppendCsvQuoted(std::string& out, std::string_view text) {
    out += '"';
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

void AppendJsonEscaped(std::string& out, std::string_view text) {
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
}

// Appends a cell's text (the stored bytes, or as shown) escaped for `kind`, without quotes
// around it for JSON. Converting to UTF-8 touches only bytes from 0x80, so it neither makes nor
// removes a byte to escape: the text is converted first and escaped after.
void AppendField(std::string& out, std::string_view cell, ListFormat::Kind kind, bool bytes) {
    if (SpecialBytes(cell, kind) == 0) {
        out.append(cell);
        return;
    }
    std::string shown;
    if (bytes)
        shown = cell;
    else
        AppendDisplayUtf8(shown, cell);
    if (kind == ListFormat::Kind::Tsv)
        AppendTabEscaped(out, shown);
    else if (kind == ListFormat::Kind::Json)
        AppendJsonEscaped(out, shown);
    else if (std::ranges::any_of(shown, [](char c) { return CsvQuotes(c); }))
        AppendCsvQuoted(out, shown);
    else
        out += shown;
}

template <typename Number>
void AppendNumber(std::string& out, Number n) {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    out.append(digits, end);
}

// The Time cell: milliseconds (`unknown` for a cell that holds none), or with --human as shown.
void AppendTime(std::string& out, std::string_view cell, const ListFormat& format,
                std::string_view unknown) {
    if (format.human) {
        const bool json = format.kind == ListFormat::Kind::Json;
        if (json) out += '"';
        AppendField(out, TimeCellDisplayText(cell), format.kind, true);
        if (json) out += '"';
    } else if (const auto ms = TimeCellMilliseconds(cell)) {
        AppendNumber(out, *ms);
    } else {
        out += unknown;
    }
}

// The listing's bytes, gathered in one buffer and handed to the stream a large piece at a time:
// a stream operation per field would cost more than all the rest of a large listing.
class ListingBuffer {
  public:
    explicit ListingBuffer(std::ostream& out) : out_(out) {}

    // Where to write at most `n` more bytes; Keep(end) takes those written up to `end`.
    char* Room(std::size_t n) {
        if (capacity_ - size_ < n) {
            Flush();
            if (capacity_ < n) {
                bytes_ = std::make_unique_for_overwrite<char[]>(n);
                capacity_ = n;
            }
        }
        return bytes_.get() + size_;
    }
    void Keep(const char* end) {
        size_ = static_cast<std::size_t>(end - bytes_.get());
        if (size_ >= kPieceSize) Flush();
    }
    void Append(std::string_view text) {
        char* at = Room(text.size());
        Keep(std::copy(text.begin(), text.end(), at));
    }
    void Flush() {
        out_.write(bytes_.get(), static_cast<std::streamsize>(size_));
        size_ = 0;
    }

  private:
    static constexpr std::size_t kPieceSize = 1 << 16;
    std::ostream& out_;
    std::size_t capacity_ = kPieceSize + 4096;
    std::unique_ptr<char[]> bytes_ = std::make_unique_for_overwrite<char[]>(capacity_);
    std::size_t size_ = 0;
};

// One row as the text and spreadsheet formats print it, its line end included, each cell
// converted and escaped as it needs.
void AppendTextRow(std::string& out, const SongTable& table, int row, const ListFormat& format) {
    const bool csv = format.kind == ListFormat::Kind::Csv;
    for (std::size_t i = 0; i < format.columns.size(); ++i) {
        if (i) out += csv ? ',' : '\t';
        const int column = format.columns[i];
        if (column == kFlagsColumn)
            AppendNumber(out, int{table.Flag(row)});
        else if (column == kTime)
            AppendTime(out, table.Cell(row, kTime), format, "");
        else
            AppendField(out, table.Cell(row, static_cast<Column>(column)), format.kind,
                        format.bytes);
    }
    out += csv ? "\r\n" : "\n";
}

// Copies a cell's text to `to` and returns its end. Most cells are shorter than 16 bytes, and a
// call of memcpy for each would cost more than the copy: those go in two overlapping moves of a
// fixed size, which the compiler makes a load and a store each.
char* CopyText(std::string_view text, char* to) {
    const std::size_t n = text.size();
    const char* from = text.data();
    if (n > 16) {
        std::memcpy(to, from, n);
    } else if (n >= 8) {
        std::memcpy(to, from, 8);
        std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(to, from, 4);
        std::memcpy(to + n - 4, from + n - 4, 4);
    } else if (n > 0) {
        to[0] = from[0];
        to[n / 2] = from[n / 2];
        to[n - 1] = from[n - 1];
    }
    return to + n;
}

// A plain line is looked at in whole blocks of this size, and this block of bytes that need no
// look fills its last one.
constexpr std::size_t kBlock = 16;
constexpr char kPlainBlock[kBlock + 1] = "................";

// The same row when its stored bytes are its line: false, with nothing kept, when they are not.
// Nearly every row is ASCII with nothing to escape, which one look at the whole line tells: its
// own separators and line end are then the only bytes to escape it holds.
bool AppendPlainTextRow(ListingBuffer& out, const SongTable& table, int row,
                        const ListFormat& format, std::vector<std::string_view>& cells) {
    // The cells are gathered first and the loop below reads only values of its own: the bytes it
    // writes could, for all the compiler knows, change the table or the format, which would have
    // it read them anew for every cell.
    constexpr std::size_t kNumberRoom = 16;  // any number, or a Time as m:ss
    const std::size_t count = format.columns.size();
    const int* const columns = format.columns.data();
    cells.resize(count);
    std::string_view* const texts = cells.data();
    std::size_t room = 2 + kBlock;
    for (std::size_t i = 0; i < count; ++i) {
        const int column = columns[i];
        texts[i] = column == kFlagsColumn ? std::string_view()
                                          : table.Cell(row, static_cast<Column>(column));
        room += 1 + (column < kTime ? texts[i].size() : kNumberRoom);
    }
    const int flag = table.Flag(row);
    const bool human = format.human;
    const bool csv = format.kind == ListFormat::Kind::Csv;
    const char separator = csv ? ',' : '\t';
    char* const start = out.Room(room);
    char* at = start;
    for (std::size_t i = 0; i < count; ++i) {
        if (i) *at++ = separator;
        const int column = columns[i];
        if (column < kTime)
            at = CopyText(texts[i], at);
        else if (column == kFlagsColumn)
            at = std::to_chars(at, at + kNumberRoom, flag).ptr;
        else if (human)
            at = CopyText(TimeCellDisplayText(texts[i]), at);
        else if (const auto ms = TimeCellMilliseconds(texts[i]))
            at = std::to_chars(at, at + kNumberRoom, *ms).ptr;
    }
    if (csv) *at++ = '\r';
    *at++ = '\n';
    const std::size_t ownBytes = count + (csv ? 1 : 0);
    // The line is looked at in whole blocks, which the compiler does many bytes at a time: the
    // bytes after it up to the end of its last block are made ones that count for nothing.
    std::memcpy(at, kPlainBlock, kBlock);
    const auto length = static_cast<std::size_t>(at - start);
    const auto line = std::string_view(start, (length + kBlock - 1) / kBlock * kBlock);
    if (SpecialBytes(line, format.kind) != ownBytes) return false;
    out.Keep(at);
    return true;
}

void AppendJsonRow(std::string& out, const SongTable& table, int row, const ListFormat& format) {
    const std::uint8_t flags = table.Flag(row);
    auto flag = [&](RowFlag bit) { return flags & bit ? "true" : "false"; };
    const char* separator = "";
    out += '{';
    for (int column : format.columns) {
        out += separator;
        separator = ", ";
        if (column == kFlagsColumn) {
            out += "\"flags\": ";
            AppendNumber(out, int{flags});
            out.append(", \"present\": ").append(flag(kPresent));
            out.append(", \"selected\": ").append(flag(kSelected));
            out.append(", \"memo\": ").append(flag(kHasMemo));
            out.append(", \"tag\": ").append(flag(kHasTag));
        } else if (column == kTime) {
            out += format.human ? "\"time\": " : "\"time_ms\": ";
            AppendTime(out, table.Cell(row, kTime), format, "null");
        } else {
            out.append("\"").append(kColumnNames[column]).append("\": \"");
            AppendField(out, table.Cell(row, static_cast<Column>(column)), ListFormat::Kind::Json,
                        false);
            out += '"';
        }
    }
    out += '}';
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

std::string_view ColumnWord(int column) {
    return kColumnNames[column];
}

std::string ShownTsvField(std::string_view cell) {
    std::string field;
    AppendField(field, cell, ListFormat::Kind::Tsv, false);
    return field;
}

ListFormat ListFormatOf(const CliContext& context) {
    ListFormat format;
    // A person at a terminal reads a table; a script, whose stdout is no terminal, gets the
    // listing byte for byte as before.
    const bool terminal = &context.out == &std::cout && ::isatty(STDOUT_FILENO);
    const std::string kind =
        context.Value("--format").value_or(terminal && !context.Has("--bytes") ? "table" : "tsv");
    if (kind == "csv")
        format.kind = ListFormat::Kind::Csv;
    else if (kind == "json")
        format.kind = ListFormat::Kind::Json;
    else if (kind == "table")
        format.kind = ListFormat::Kind::Table;
    else if (kind != "tsv")
        throw UsageError("unknown format '" + kind + "'");
    format.bytes = context.Has("--bytes");
    if (format.bytes && format.kind != ListFormat::Kind::Tsv)
        throw UsageError("--bytes goes with --format tsv");
    format.human = context.Has("--human");
    if (auto columns = context.Value("--columns"))
        format.columns = ParseColumns(*columns);
    else if (format.kind == ListFormat::Kind::Table)
        format.columns = TerminalColumns();
    else
        for (int c = 0; c <= kFlagsColumn; ++c) format.columns.push_back(c);
    if (format.kind == ListFormat::Kind::Table) format.width = TerminalWidth();
    return format;
}

void PrintRows(const SongTable& table, const std::vector<int>& rows, const ListFormat& format,
               std::ostream& out) {
    if (format.kind == ListFormat::Kind::Table) {
        PrintAlignedRows(table, rows, format.columns, format.width, out);
        return;
    }
    ListingBuffer buffer(out);
    std::string line;  // a row made field by field, reused from row to row
    std::vector<std::string_view> cells;
    const bool json = format.kind == ListFormat::Kind::Json;
    if (json) {
        buffer.Append("[");
    } else if (format.kind == ListFormat::Kind::Csv) {
        for (std::size_t i = 0; i < format.columns.size(); ++i)
            line.append(i ? "," : "").append(kColumnNames[format.columns[i]]);
        buffer.Append(line + "\r\n");
    }
    const char* separator = "\n  ";
    for (int r : rows) {
        line.clear();
        if (json) {
            line += separator;
            separator = ",\n  ";
            AppendJsonRow(line, table, r, format);
        } else if (AppendPlainTextRow(buffer, table, r, format, cells)) {
            continue;
        } else {
            AppendTextRow(line, table, r, format);
        }
        buffer.Append(line);
    }
    if (json) buffer.Append("\n]\n");
    buffer.Flush();
}

std::string JsonText(std::string_view cell) {
    std::string text = "\"";
    AppendField(text, cell, ListFormat::Kind::Json, false);
    return text + '"';
}

std::vector<int> AllRows(const SongTable& table) {
    std::vector<int> rows;
    rows.reserve(static_cast<std::size_t>(table.CatalogueRowCount()));
    for (int r = 1; r <= table.CatalogueRowCount(); ++r) rows.push_back(r);
    return rows;
}

void AppendShownField(std::string& out, std::string_view text, ListFormat::Kind kind) {
    AppendField(out, text, kind, false);
}

}  // namespace trackfold::cli
