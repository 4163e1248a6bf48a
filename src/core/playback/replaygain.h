#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace trackfold {

// The ReplayGain fields of a song's tags, in dB, and the peaks they were measured with (1.0 is
// full scale).
struct ReplayGainTags {
    std::optional<double> trackGain;
    std::optional<double> trackPeak;
    std::optional<double> albumGain;
    std::optional<double> albumPeak;
};

// A ReplayGain text such as "-6.54 dB" or "+1.2"; nothing for text that holds no number.
std::optional<double> ParseReplayGainNumber(std::string_view text);

// The factor samples are scaled by for `mode` ("track", "album"; anything else, such as "off",
// is 1): the track's gain, or the album's where it has one in "album" mode (the track's where it
// has none), kept low enough that the stated peak does not clip. 1 without the tag.
double ReplayGainFactorOf(const ReplayGainTags& tags, const std::string& mode);

// Reads the song's ReplayGain fields (ID3v2 TXXX and APE in MPEG files, Vorbis comments, MP4
// freeform atoms) through TagLib; nothing is found in a file that cannot be read.
ReplayGainTags ReadReplayGainTags(const std::string& path);

// ReplayGainFactorOf(ReadReplayGainTags(path), mode), without reading the file in "off" mode.
double ReplayGainFactor(const std::string& path, const std::string& mode);

// Scales interleaved 16-bit samples by `factor`, cutting what overshoots to the range.
void ApplySampleGain(std::span<std::int16_t> samples, double factor);

}  // namespace trackfold
