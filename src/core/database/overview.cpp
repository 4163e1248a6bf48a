/*
 * Sums up a set of rows for display and sorts the catalogue's rows into groups by drive or file
 * format. Both functions only read the table, and both take the format from FormatOf, so their
 * format names agree.
 */
#include "database/overview.h"

#include <unordered_set>

#include "base/textencoding.h"
#include "database/timecell.h"

namespace trackfold {

namespace {

// Looks for the dot after the last slash only: "/a.b/Song.MP3" gives "mp3", while "/a.b/Song"
// gives an empty format.
std::string FormatOf(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    std::string format(dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1));
    for (char& c : format)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
    return format;
}

}  // namespace

RowsOverview OverviewOfRows(const SongTable& table, const std::vector<int>& rows) {
    RowsOverview overview;
    std::unordered_set<std::string> artists;
    std::unordered_set<std::string> albums;
    // Holds views of the cells, not copies, so the table must stay unchanged while the set is in
    // use. Drives are compared exactly, unlike artists and albums.
    std::unordered_set<std::string_view> volumes;
    std::string artist;
    std::string album;
    for (int row : rows) {
        ++overview.rows;
        // The folded text is appended, so the string left from the row before has to be emptied
        // first.
        artist.clear();
        AppendFoldedForSearch(artist, table.Cell(row, kArtist));
        if (!artist.empty()) artists.insert(artist);
        album.clear();
        AppendFoldedForSearch(album, table.Cell(row, kAlbum));
        // An album counts once per artist, so "Greatest Hits" by two artists makes two. The zero
        // byte keeps "ab" with "c" apart from "a" with "bc".
        if (!album.empty()) albums.insert(artist + '\0' + album);
        if (const std::string_view drive = table.Cell(row, kDrive); !drive.empty())
            volumes.insert(drive);
        // A time that cannot be read adds nothing, but its row is still counted.
        overview.milliseconds += TimeCellMilliseconds(table.Cell(row, kTime)).value_or(0);
        ++overview.formats[FormatOf(table.Cell(row, kPath))];
    }
    overview.artists = static_cast<int>(artists.size());
    overview.albums = static_cast<int>(albums.size());
    overview.volumes = static_cast<int>(volumes.size());
    return overview;
}

std::map<std::string, std::vector<int>> GroupRows(const SongTable& table, RowGrouping grouping) {
    std::map<std::string, std::vector<int>> groups;
    for (int row = 1; row <= table.CatalogueRowCount(); ++row) {
        const std::string name = grouping == RowGrouping::Drive
                                     ? std::string(table.Cell(row, kDrive))
                                     : FormatOf(table.Cell(row, kPath));
        // Row numbers in a group ascend, and the map orders groups by name; rows without a drive
        // or extension share the group with the empty name.
        groups[name].push_back(row);
    }
    return groups;
}

}  // namespace trackfold
