#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace trackfold {

// Grid columns in their fixed order. The numbers are stored in database files.
enum Column : int {
    kArtist = 0,
    kSongname = 1,
    kAlbum = 2,
    kDrive = 3,
    kYear = 4,
    kMusicStyle = 5,
    kComment = 6,
    kPath = 7,
    kTime = 8,
};
inline constexpr int kColumnCount = 9;
// Columns 0-6 have an edit box, a remember toggle and an ID3v1 field length.
inline constexpr int kFieldCount = 7;

inline constexpr std::array<const char*, kColumnCount> kColumnTitles = {
    "Artist", "Songname", "Album", "Drive", "Year", "Music style", "Comment", "Path", "Time"};

// ID3v1 field lengths of columns 0-6, consulted only under editBoxesFitId3v1.
inline constexpr std::array<int, kFieldCount> FieldLimits = {30, 30, 30, 255, 4, 255, 30};

// The bits of a row's flag byte; persisted in database files.
enum RowFlag : std::uint8_t {
    kPresent = 128,
    kSelected = 64,
    kHasMemo = 32,
    kHasTag = 16,
};

// One row: nine byte-string cells in column order and the row's flag byte. The Time cell is empty
// or four bytes of a little-endian signed 32-bit length in milliseconds (see timecell.h).
struct SongRow {
    std::array<std::string, kColumnCount> cells;
    std::uint8_t flag = 0;

    bool operator==(const SongRow&) const = default;
};

}  // namespace trackfold
