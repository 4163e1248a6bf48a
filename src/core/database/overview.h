#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "database/songtable.h"

namespace trackfold {

// What a catalogue, or a part of it, holds: rows, artists (told apart ignoring letter case and
// marks, as a search is), albums (an album title of one artist, told apart the same way),
// volumes (distinct Drive cells), the total time and the rows of each format (the path's
// extension in lower case; "" for none). Empty cells count for no artist, album or volume.
struct RowsOverview {
    int rows = 0;
    int artists = 0;
    int albums = 0;
    int volumes = 0;
    std::int64_t milliseconds = 0;
    std::map<std::string, int> formats;
};

RowsOverview OverviewOfRows(const SongTable& table, const std::vector<int>& rows);

// The rows of the catalogue by their Drive cell, or by their format, in name order.
enum class RowGrouping { Drive, Format };
std::map<std::string, std::vector<int>> GroupRows(const SongTable& table, RowGrouping grouping);

}  // namespace trackfold
