#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace trackfold {

// A song decoded into interleaved left/right 16-bit samples (mono duplicated, channels beyond
// the second left out), read block by block on the decoding thread that opened it.
class PcmSource {
  public:
    virtual ~PcmSource() = default;
    // Samples per second per channel.
    virtual long Rate() const = 0;
    // Fills `into` with whole sample pairs and returns how many samples it wrote; 0 when the
    // song is over or cannot be decoded further (a damaged stream ends where decoding fails).
    virtual std::size_t Read(std::span<std::int16_t> into) = 0;
    // Goes to sample pair `frame`; false when the stream cannot go there (it stays where it was).
    virtual bool Seek(std::int64_t frame) = 0;
};

// MPEG audio through libmpg123.
std::unique_ptr<PcmSource> OpenMpegSource(const std::string& path);
// FLAC, Ogg Vorbis, Opus, WAV and AIFF through libsndfile.
std::unique_ptr<PcmSource> OpenSndfileSource(const std::string& path);
// MP4 audio (AAC, ALAC and whatever else FFmpeg decodes in it) and ADTS streams through FFmpeg.
std::unique_ptr<PcmSource> OpenFfmpegSource(const std::string& path);

// The source for `path` by its name: FFmpeg for MP4 and ADTS, libsndfile for the other formats
// it decodes, libmpg123 for everything else. Nothing when the file cannot be decoded.
std::unique_ptr<PcmSource> OpenPcmSource(const std::string& path);

}  // namespace trackfold
