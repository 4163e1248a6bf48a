/*
 * Computes totals for the catalogue and prints them as text or as one JSON object, optionally
 * split by drive or format. PrintStats checks the options first, then reads each file's size from
 * the disk once into a vector indexed by row number. The overall total and every group add up
 * their sizes from that same vector. Names, overviews and sizes of the groups lie in three
 * parallel vectors, which the JSON branch and PrintGroupsText read by a common index.
 */
#include "statsreport.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "base/paths.h"
#include "database/overview.h"
#include "database/statistics.h"
#include "database/timecell.h"
#include "listformat.h"

namespace trackfold::cli {

namespace {

// The files' sizes, of those that can be reached now (a volume put away, a file gone: not).
struct FileSizes {
    std::int64_t bytes = 0;
    int files = 0;
    int unreachable = 0;
};

// Adds up the sizes of the given rows; a negative size counts as unreachable and adds no bytes, so
// files plus unreachable equals the number of rows.
FileSizes SizesOf(const std::vector<std::int64_t>& sizes, const std::vector<int>& rows) {
    FileSizes total;
    for (int row : rows) {
        const std::int64_t size = sizes[static_cast<std::size_t>(row)];
        if (size < 0) {
            ++total.unreachable;
            continue;
        }
        total.bytes += size;
        ++total.files;
    }
    return total;
}

// The size of each row's file, -1 where it cannot be had.
std::vector<std::int64_t> RowFileSizes(const CliContext& c) {
    const SongTable& table = c.ws.table;
    // Sized by RowCount so that a row number is the index itself. Entry 0 and the entries after
    // the catalogue's rows are not filled in and stay at -1.
    std::vector<std::int64_t> sizes(static_cast<std::size_t>(table.RowCount()), -1);
    for (int row = 1; row <= table.CatalogueRowCount(); ++row) {
        const std::string path(table.Cell(row, kPath));
        struct stat info {};
        // An empty path is skipped before AbsolutePath could make something of it, and only a
        // regular file counts: a directory at that path leaves the row at -1.
        if (!path.empty() &&
            ::stat(AbsolutePath(c.ws.currentDirectory, path).c_str(), &info) == 0 &&
            S_ISREG(info.st_mode))
            sizes[static_cast<std::size_t>(row)] = info.st_size;
    }
    return sizes;
}

// "12.3 MB": units of 1000, as the add filters count kilobytes.
std::string SizeText(std::int64_t bytes) {
    static constexpr const char* kUnits[] = {"bytes", "kB", "MB", "GB", "TB", "PB"};
    // Below 1000 the count is exact and has no decimal.
    if (bytes < 1000) return std::to_string(bytes) + " bytes";
    double value = static_cast<double>(bytes);
    std::size_t unit = 0;
    // 12345678 is divided twice, to 12.345678, and prints as "12.3 MB". The second condition stops
    // at the last unit, so larger values just grow in front of "PB".
    while (value >= 1000 && unit + 1 < std::size(kUnits)) {
        value /= 1000;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %s", value, kUnits[unit]);
    return text;
}

std::string FormatsText(const RowsOverview& overview) {
    std::string text;
    // Rows without a format are listed as "(none)" here, while FormatsJson keeps the empty name as
    // its key.
    for (const auto& [format, rows] : overview.formats)
        text += (text.empty() ? "" : ", ") + (format.empty() ? std::string("(none)") : format) +
                " " + std::to_string(rows);
    return text;
}

std::string FormatsJson(const RowsOverview& overview) {
    std::string json = "{";
    // The text starts with the opening brace, so a size above 1 means an entry is already there
    // and a comma is due.
    for (const auto& [format, rows] : overview.formats)
        json += (json.size() > 1 ? ", " : "") + JsonText(format) + ": " + std::to_string(rows);
    return json + "}";
}

void PrintGroupsText(const std::vector<std::string>& names,
                     const std::vector<RowsOverview>& overviews,
                     const std::vector<FileSizes>& sizes, const std::string& by,
                     std::ostream& out) {
    // The heading is the first line of the same table, so it takes part in the widths and is
    // padded like the others.
    std::vector<std::vector<std::string>> lines = {
        {by, "rows", "artists", "albums", "time", "size"}};
    for (std::size_t i = 0; i < names.size(); ++i)
        lines.push_back({names[i].empty() ? "(none)" : names[i], std::to_string(overviews[i].rows),
                         std::to_string(overviews[i].artists), std::to_string(overviews[i].albums),
                         TimeText(overviews[i].milliseconds), SizeText(sizes[i].bytes)});
    std::vector<std::size_t> widths(lines[0].size(), 0);
    for (const auto& line : lines)
        for (std::size_t k = 0; k < line.size(); ++k)
            widths[k] = std::max(widths[k], line[k].size());
    for (const auto& line : lines) {
        std::string text;
        for (std::size_t k = 0; k < line.size(); ++k) {
            text += line[k];
            // Each column is filled to its widest entry plus two blanks; the last one gets none,
            // so lines do not end in padding.
            if (k + 1 < line.size()) text.append(widths[k] - line[k].size() + 2, ' ');
        }
        out << text << '\n';
    }
}

}  // namespace

int PrintStats(CliContext& c) {
    // An absent --by becomes the empty string, which from here on means no grouping. Both options
    // are checked before any file is looked at.
    const std::string by = c.Value("--by").value_or("");
    if (!by.empty() && by != "drive" && by != "format")
        throw UsageError("--by takes drive or format, not '" + by + "'");
    const std::string format = c.Value("--format").value_or("text");
    if (format != "text" && format != "json")
        throw UsageError("stats --format takes text or json, not '" + format + "'");
    const SongTable& table = c.ws.table;
    const TableStatistics s = ComputeStatistics(table);
    const std::vector<int> rows = AllRows(table);
    const RowsOverview overview = OverviewOfRows(table, rows);
    // One pass over the disk serves the total and all groups, so a file is not asked for its size
    // again per group.
    const std::vector<std::int64_t> rowSizes = RowFileSizes(c);
    const FileSizes size = SizesOf(rowSizes, rows);

    std::vector<std::string> names;
    std::vector<RowsOverview> overviews;
    std::vector<FileSizes> sizes;
    // The three vectors grow together here and must stay equally long; without --by they stay
    // empty.
    if (!by.empty())
        for (const auto& [name, groupRows] :
             GroupRows(table, by == "drive" ? RowGrouping::Drive : RowGrouping::Format)) {
            names.push_back(name);
            overviews.push_back(OverviewOfRows(table, groupRows));
            sizes.push_back(SizesOf(rowSizes, groupRows));
        }

    // Times are given in milliseconds and sizes in bytes, unrounded, where the text output formats
    // them for reading.
    if (format == "json") {
        c.out << "{\"rows\": " << s.rowCount << ", \"selected\": " << s.selectedCount
              << ", \"total_ms\": " << s.totalMilliseconds
              << ", \"selected_ms\": " << s.selectedMilliseconds
              << ", \"artists\": " << overview.artists << ", \"albums\": " << overview.albums
              << ", \"volumes\": " << overview.volumes << ", \"formats\": " << FormatsJson(overview)
              << ", \"size_bytes\": " << size.bytes
              << ", \"files_unreachable\": " << size.unreachable;
        if (!by.empty()) {
            // The value of --by can go in without escaping, since the check above lets only drive
            // or format through; group names come from the table and need JsonText.
            c.out << ", \"by\": \"" << by << "\", \"groups\": [";
            for (std::size_t i = 0; i < names.size(); ++i)
                c.out << (i ? ", " : "") << "{\"name\": " << JsonText(names[i])
                      << ", \"rows\": " << overviews[i].rows
                      << ", \"artists\": " << overviews[i].artists
                      << ", \"albums\": " << overviews[i].albums
                      << ", \"time_ms\": " << overviews[i].milliseconds
                      << ", \"size_bytes\": " << sizes[i].bytes << "}";
            c.out << "]";
        }
        c.out << "}\n";
        return 0;
    }
    // Grouped text output is the group table alone, without the overall totals; the JSON object
    // carries both.
    if (!by.empty()) {
        PrintGroupsText(names, overviews, sizes, by, c.out);
        return 0;
    }
    c.out << "rows " << s.rowCount << "\nselected " << s.selectedCount << "\ntotal "
          << TimeText(s.totalMilliseconds) << "\nselected-time " << TimeText(s.selectedMilliseconds)
          << "\nartists " << overview.artists << "\nalbums " << overview.albums << "\nvolumes "
          << overview.volumes << "\nformats" << (overview.formats.empty() ? "" : " ")
          << FormatsText(overview) << "\nsize " << SizeText(size.bytes) << " in " << size.files
          << (size.files == 1 ? " file" : " files");
    // Shown only when some row's size could not be had, as the size printed before it then covers
    // only part of the catalogue.
    if (size.unreachable > 0) c.out << " (" << size.unreachable << " not reachable now)";
    c.out << '\n';
    return 0;
}

}  // namespace trackfold::cli
