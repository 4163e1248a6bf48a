#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace trackfold {

// The file-manager panel's file list shows the song files, playlists and databases of a
// directory: every format IsSongFile takes, beside the MPEG names the list always showed.
inline constexpr std::string_view kFileListMask =
    "*.mp3;*.mp2;*.mpg;*.flac;*.ogg;*.oga;*.opus;*.m4a;*.mp4;*.aac;*.wav;*.aif;*.aiff;"
    "*.pls;*.qtb;*.m3u";

// The filters the file list offers, the first one shown at start.
struct FileListFilter {
    std::string_view name;
    std::string_view mask;
};
inline constexpr std::array<FileListFilter, 2> kFileListFilters = {{
    {"Song files", kFileListMask},
    {"MPEG files", "*.mp3;*.mp2;*.mpg;*.pls;*.qtb;*.m3u"},
}};

// One entry the file list shows.
struct ListedEntry {
    std::string name;  // relative to the directory listed
    bool directory = false;
    bool readOnly = false;
    bool hidden = false;

    bool operator==(const ListedEntry&) const = default;
};

// True when `name` matches one of the ";"-separated patterns of `mask` ("*" any run of bytes,
// "?" one byte), ASCII letters compared without regard to case.
bool MatchesFileMask(std::string_view name, std::string_view mask);

// The order of both panel lists: ASCII letters without regard to case, ties by bytes.
bool ListOrderLess(std::string_view a, std::string_view b);

// What the file list shows of `directory`: every subdirectory (hidden ones too, never "." and
// ".."), then the files whose names match `mask`, each group in list order. Symbolic links count
// as what they point to. An unreadable directory lists nothing. Without `readOnlyBits` no file is
// looked at beyond its directory entry where that names its kind, and `readOnly` stays false:
// a caller showing a few entries at a time asks IsReadOnlyFile for those.
std::vector<ListedEntry> ListDirectory(const std::string& directory,
                                       std::string_view mask = kFileListMask,
                                       bool readOnlyBits = true);

// The subdirectories of `directory` that the directory tree offers: not the hidden ones, in list
// order.
std::vector<std::string> ListSubdirectories(const std::string& directory);

// The size the information label shows for `path`: its byte count when it is a regular file, read
// without write access, else -1.
std::int64_t InfoFileSize(const std::string& path);

}  // namespace trackfold
