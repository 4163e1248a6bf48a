#pragma once

#include <cstdint>

#include "tags/readstream.h"

namespace trackfold {

// True when TagLib writes back every item of the MP4 file's tag list (moov.udta.meta.ilst) that
// `file` reads (`size` bytes): TagLib rebuilds the list from what it parsed, and it parses no
// free-form ("----") item without a data atom, or with data of mixed types, or whose mean or name
// holds a ':', and no item of a name it does not know whose data is not text. A file without a
// tag list is kept whole, as is one whose atoms cannot be walked (TagLib then refuses it anyway).
bool TagLibKeepsEveryMp4Item(const EndsCachedStream& file, std::uint64_t size);

}  // namespace trackfold
