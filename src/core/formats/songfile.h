#pragma once

#include <optional>
#include <string_view>

namespace trackfold {

// The kinds of song file the catalogue takes, told apart by the file name's extension alone.
enum class SongFormat {
    Mpeg,       // ".mp3", ".mp2", ".mp1" (IsMpegFileName)
    Flac,       // ".flac"
    OggVorbis,  // ".ogg", ".oga"
    Opus,       // ".opus"
    Mp4,        // ".m4a", ".mp4" (the audio track)
    Aac,        // ".aac", an ADTS stream
    Wav,        // ".wav"
    Aiff,       // ".aif", ".aiff"
};

// The format a path's extension (from its last dot, any letter case) names, or nothing.
std::optional<SongFormat> SongFormatOf(std::string_view path);

// True for every song file: an MPEG file name or one of the other formats' extensions. Adding,
// refreshing and playing ask this; what only MPEG files carry (memos, ID3v1 tags) asks
// IsMpegFileName.
bool IsSongFile(std::string_view path);

// The format's name as the user reads it in messages ("FLAC", "Ogg Vorbis", ...).
std::string_view SongFormatName(SongFormat format);

// What the tag commands edit in a file of the format: "ID3v1 tag", "Vorbis comment", ...
std::string_view EditedTagName(SongFormat format);

}  // namespace trackfold
