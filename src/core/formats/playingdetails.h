#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace trackfold {

// What a desktop's sound applet shows of the playing song beside the catalogue's texts, from
// the file's own tag: ID3v2 in MPEG, WAV and AIFF, Vorbis comments and FLAC picture blocks, MP4
// atoms. ADTS streams carry none.
struct PlayingDetails {
    std::uint32_t track = 0;  // 0 when the tag states none
    // The front cover, else the first picture the tag holds; empty when it holds none.
    std::string cover;
};

// Nothing when `path` is no regular song file that could be read.
std::optional<PlayingDetails> ReadPlayingDetails(const std::string& path);

}  // namespace trackfold
