/*
 * Tells a song's format from its file name alone, and gives the names by which formats and their
 * tags are shown. SongFormatOf asks IsMpegFileName first and then looks the extension up in
 * kExtensions; IsSongFile merely asks whether that found anything. No file is opened here, so the
 * answer says nothing of the contents.
 */
#include "formats/songfile.h"

#include <array>
#include <string>
#include <utility>

#include "formats/id3v1.h"

namespace trackfold {

namespace {

// Extensions are written in lower case with their dot, because SongFormatOf compares them with a
// lowered copy that starts at the dot.
constexpr std::array<std::pair<std::string_view, SongFormat>, 10> kExtensions = {{
    {".flac", SongFormat::Flac},
    {".ogg", SongFormat::OggVorbis},
    {".oga", SongFormat::OggVorbis},
    {".opus", SongFormat::Opus},
    {".m4a", SongFormat::Mp4},
    {".mp4", SongFormat::Mp4},
    {".aac", SongFormat::Aac},
    {".wav", SongFormat::Wav},
    {".aif", SongFormat::Aiff},
    {".aiff", SongFormat::Aiff},
}};

}  // namespace

std::optional<SongFormat> SongFormatOf(std::string_view path) {
    if (IsMpegFileName(path)) return SongFormat::Mpeg;
    const auto slash = path.rfind('/');
    // Cutting the directories off first keeps a dot in one of them from counting: "/a.flac/song"
    // has no extension.
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos) return std::nullopt;
    std::string ext(name.substr(dot));
    // Lowers only ASCII letters, whatever the locale, so "Song.FLAC" matches ".flac".
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    for (const auto& [extension, format] : kExtensions)
        if (ext == extension) return format;
    return std::nullopt;
}

bool IsSongFile(std::string_view path) {
    return SongFormatOf(path).has_value();
}

std::string_view SongFormatName(SongFormat format) {
    // Without a default case, compilers that check switches over enums can point out a format
    // added later and not named here.
    switch (format) {
        case SongFormat::Mpeg:
            return "MPEG";
        case SongFormat::Flac:
            return "FLAC";
        case SongFormat::OggVorbis:
            return "Ogg Vorbis";
        case SongFormat::Opus:
            return "Opus";
        case SongFormat::Mp4:
            return "MP4";
        case SongFormat::Aac:
            return "AAC";
        case SongFormat::Wav:
            return "WAV";
        case SongFormat::Aiff:
            return "AIFF";
    }
    return {};
}

std::string_view EditedTagName(SongFormat format) {
    switch (format) {
        case SongFormat::Mpeg:
            return "ID3v1 tag";
        case SongFormat::Flac:
        case SongFormat::OggVorbis:
        case SongFormat::Opus:
            return "Vorbis comment";
        case SongFormat::Mp4:
            return "MP4 tag";
        case SongFormat::Wav:
            return "ID3v2 or RIFF INFO chunk";
        case SongFormat::Aiff:
            return "ID3v2 chunk";
        case SongFormat::Aac:
            return "no tag";
    }
    return {};
}

}  // namespace trackfold
