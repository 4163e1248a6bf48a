#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "database/songrow.h"
#include "database/songtable.h"

namespace trackfold::testing {

// A hand-made row of a test table: the three texts the sort and selection tests look at.
struct TestRow {
    std::string artist;
    std::string songname = {};
    std::string album = {};
    std::uint8_t flag = 0;
};

// Makes the table hold exactly these rows.
inline void FillTable(SongTable& table, const std::vector<TestRow>& rows) {
    table.ResizeDataRows(static_cast<int>(rows.size()));
    for (int r = 1; r <= static_cast<int>(rows.size()); ++r) {
        const TestRow& row = rows[static_cast<std::size_t>(r - 1)];
        table.SetCell(r, kArtist, row.artist);
        table.SetCell(r, kSongname, row.songname);
        table.SetCell(r, kAlbum, row.album);
        table.SetFlag(r, row.flag);
    }
}

}  // namespace trackfold::testing
