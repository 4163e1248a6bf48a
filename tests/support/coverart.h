#pragma once

// Front covers put into song files by TagLib, as taggers put them there: a METADATA_BLOCK_PICTURE
// field in the Vorbis comment of Ogg Vorbis and Opus, a PICTURE block in FLAC, a "covr" item in
// MP4, an APIC frame in the ID3v2 tag of MP3, WAV and AIFF. TagLib alone, so that the benchmarks'
// peer (bench/tagread.cpp) puts them in the same way.

#include <cstddef>
#include <string>

namespace trackfold::testing {

// Bytes that stand for a JPEG picture of `size` bytes (its markers, then noise that base64 does
// not shorten).
std::string CoverBytes(std::size_t size);

// Adds `picture` as the front cover of the song file at `path` (by its extension); false when
// TagLib could not.
bool AddCover(const std::string& path, const std::string& picture);

}  // namespace trackfold::testing
