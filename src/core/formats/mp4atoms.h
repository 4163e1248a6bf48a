#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "formats/readstream.h"

namespace trackfold {

// True when TagLib writes back every item of the MP4 file's tag list (moov.udta.meta.ilst) that
// `file` reads (`size` bytes): TagLib rebuilds the list from what it parsed, and it parses no
// free-form ("----") item without a data atom, or with data of mixed types, or whose mean or name
// holds a ':', and no item of a name it does not know whose data is not text. A file without a
// tag list is kept whole, as is one whose atoms cannot be walked (TagLib then refuses it anyway).
bool TagLibKeepsEveryMp4Item(const EndsCachedStream& file, std::uint64_t size);

// Where the cover item ("covr") of an MP4 file's tag list (moov.udta.meta.ilst) lies, and the
// list itself, from its header on.
struct Mp4CoverItem {
    std::uint64_t movie = 0;  // where the "moov" atom begins
    std::uint64_t list = 0;
    std::uint64_t listEnd = 0;
    std::uint64_t cover = 0;
    std::uint64_t coverEnd = 0;
};

// The cover item of the file `file` reads (`size` bytes); nothing when its tag list holds none, or
// its atoms cannot be walked, or the list's size is a 64-bit one.
std::optional<Mp4CoverItem> FindMp4CoverItem(const EndsCachedStream& file, std::uint64_t size);

// One top-level "mdat" atom's body: the coded samples of an MP4 file.
struct Mp4MediaData {
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
};

// The media data atoms of the file `file` reads (`size` bytes), in file order; the walk stops at
// the first atom that does not fit.
std::vector<Mp4MediaData> MediaDataOf(const EndsCachedStream& file, std::uint64_t size);

}  // namespace trackfold
