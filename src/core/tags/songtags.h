#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "database/workspace.h"
#include "tags/songfile.h"

namespace trackfold {

// The texts a song file's own tag gives the catalogue, as UTF-8: the six of TagFields (Year is
// the year of the tag's date) and the track number.
struct SongTag {
    TagFields fields;
    std::string track;

    bool operator==(const SongTag&) const = default;
};

// What adding reads from a song file of a format beside MPEG. The tag is the format's own:
// Vorbis comments in FLAC, Ogg Vorbis and Opus, the MP4 atoms, the ID3v2 chunk of AIFF, the
// ID3v2 or else the RIFF INFO chunk of WAV; ADTS streams carry none.
struct SongFileReading {
    std::uint64_t size = 0;
    // The content is what the extension says; otherwise nothing below was read.
    bool recognised = false;
    // The format's own tag holds at least one of the texts below: an encoder's name alone, which
    // some programs write into every file, makes no tag.
    bool tagPresent = false;
    SongTag tag;
    // Playing time (-1 when it cannot be known) and the stated bit rate in bit/s (the nominal
    // one where the stream states it, 0 when unknown); lossless formats have no bit rate worth
    // filtering on.
    std::int64_t lengthMs = 0;
    std::int32_t bitrate = 0;
    bool lossless = false;
};

// Reads `path`, which must name a song file of `format` (not MPEG). Nothing when it is no
// regular file (missing, a directory, a FIFO: opened without blocking and checked before any
// read); a file that may not be read exists but is not recognised. The audio is measured only
// with `measure`: exact sample counts where the format states them (FLAC STREAMINFO, the WAV
// and AIFF sample frames, the MP4 track's duration), the last Ogg page for Ogg Vorbis and Opus,
// every frame header of an ADTS stream.
std::optional<SongFileReading> ReadSongFile(const std::string& path, SongFormat format,
                                            bool readTag, bool measure);

// True when `path` is a song file of another format than MPEG whose content is recognised and
// whose own tag holds at least one of the texts of SongTag.
bool DetectSongTag(const std::string& path);

}  // namespace trackfold
