/*
 * Works out from a song's tags the factor that levels its loudness, and scales 16-bit samples by
 * such a factor. ReplayGainFactor reads the fields through TagLib and hands them to
 * ReplayGainFactorOf, which picks a gain and its peak for the mode. A gain that is absent or holds
 * no number stays an empty optional and ends as factor 1. ApplySampleGain is a separate step that
 * takes the finished factor; nothing is kept between calls.
 */
#include "playback/replaygain.h"

#include <sys/stat.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/tpropertymap.h>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "base/filedescriptor.h"
#include "formats/readstream.h"
#include "formats/songfile.h"
#include "formats/taglibfile.h"

namespace trackfold {

namespace {

// Gains beyond these are damaged tags, not music.
constexpr double kLowestGainDb = -60.0;
// A gain beyond either limit is pulled back to it, not dropped: +90 dB counts as +24 dB, a factor
// of about 15.8.
constexpr double kHighestGainDb = 24.0;

std::optional<double> Field(const TagLib::PropertyMap& properties, const char* key) {
    const auto found = properties.find(key);
    if (found == properties.end() || found->second.isEmpty()) return std::nullopt;
    return ParseReplayGainNumber(found->second.front().to8Bit(true));
}

TagLib::PropertyMap PropertiesOf(int fd, std::uint64_t size, SongFormat format) {
    if (format == SongFormat::Mpeg) {
        PrepareTagLib();
        // Declared before the file that reads through it, so that it is destroyed after it.
        EndsCachedStream stream(fd, size, {8 * 1024, 8 * 1024});
        TagLib::MPEG::File file(&stream, TagLib::ID3v2::FrameFactory::instance(), false);
        return file.isValid() ? file.properties() : TagLib::PropertyMap();
    }
    if (format == SongFormat::Aac) return {};
    std::optional<TagLibFile> file = OpenTagLibFile(fd, size, format, true, false);
    if (!file) return {};
    TagLib::PropertyMap properties = file->file->properties();
    if (file->format == SongFormat::Mp4) {
        // TagLib leaves iTunes' freeform atoms, where MP4 files keep their gains, out of the
        // map; they are named by the text after the atom's "mean" part, in any letter case.
        const TagLib::String prefix = "----:com.apple.iTunes:";
        // The cast rests on the format of the file as opened, not on the one asked for.
        const auto* tag = static_cast<TagLib::MP4::File&>(*file->file).tag();
        if (tag)
            for (const auto& [name, item] : tag->itemMap())
                if (name.startsWith(prefix))
                    properties.insert(name.substr(prefix.size()).upper(), item.toStringList());
    }
    return properties;
}

}  // namespace

std::optional<double> ParseReplayGainNumber(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    // from_chars takes no leading plus. It stops at the first character that cannot belong to the
    // number, so "+1.2 dB" gives 1.2.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data() || !std::isfinite(value)) return std::nullopt;
    return value;
}

double ReplayGainFactorOf(const ReplayGainTags& tags, const std::string& mode) {
    std::optional<double> gain;
    std::optional<double> peak;
    // Gain and peak come from the same pair: an album gain without an album peak goes unlimited
    // rather than borrowing the track's peak.
    if (mode == "album" && tags.albumGain) {
        gain = tags.albumGain;
        peak = tags.albumPeak;
    } else if (mode == "track" || mode == "album") {
        gain = tags.trackGain;
        peak = tags.trackPeak;
    }
    if (!gain) return 1.0;
    double factor = std::pow(10.0, std::clamp(*gain, kLowestGainDb, kHighestGainDb) / 20.0);
    // A gain of +6 dB asks for about 2.0, but a peak of 0.8 allows only 1 / 0.8 = 1.25. A peak of
    // zero or less sets no limit.
    if (peak && *peak > 0) factor = std::min(factor, 1.0 / *peak);
    return factor;
}

ReplayGainTags ReadReplayGainTags(const std::string& path) {
    ReplayGainTags tags;
    const std::optional<SongFormat> format = SongFormatOf(path);
    struct stat info {};
    const FileDescriptor song = OpenRegularFile(path, &info);
    if (!song.valid()) return tags;
    // A path of no known format is tried as MPEG.
    const TagLib::PropertyMap properties = PropertiesOf(
        song.get(), static_cast<std::uint64_t>(info.st_size), format.value_or(SongFormat::Mpeg));
    tags.trackGain = Field(properties, "REPLAYGAIN_TRACK_GAIN");
    tags.trackPeak = Field(properties, "REPLAYGAIN_TRACK_PEAK");
    tags.albumGain = Field(properties, "REPLAYGAIN_ALBUM_GAIN");
    tags.albumPeak = Field(properties, "REPLAYGAIN_ALBUM_PEAK");
    return tags;
}

double ReplayGainFactor(const std::string& path, const std::string& mode) {
    if (mode != "track" && mode != "album") return 1.0;
    return ReplayGainFactorOf(ReadReplayGainTags(path), mode);
}

void ApplySampleGain(std::span<std::int16_t> samples, double factor) {
    if (factor == 1.0) return;
    // In 1/65536ths, so that the loop stays in integers.
    const auto scale = static_cast<std::int64_t>(std::lround(factor * 65536.0));
    for (std::int16_t& sample : samples) {
        // Multiplied in 64 bits and cut before narrowing: 20000 at factor 2 gives 40000 and is
        // stored as 32767.
        const std::int64_t scaled = sample * scale / 65536;
        sample = static_cast<std::int16_t>(std::clamp<std::int64_t>(scaled, -32768, 32767));
    }
}

}  // namespace trackfold
