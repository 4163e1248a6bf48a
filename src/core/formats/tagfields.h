#pragma once

#include <string>

namespace trackfold {

// The six texts that tag reading and file-name extraction fill.
struct TagFields {
    std::string Songname;
    std::string Artist;
    std::string Album;
    std::string Comment;
    std::string Year;
    std::string Genre;  // the genre's name
    int Track = 0;      // the track number; 0 when the tag has none

    bool operator==(const TagFields&) const = default;
};

}  // namespace trackfold
