#include <sndfile.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "base/filedescriptor.h"
#include "formats/songfile.h"
#include "playback/pcmsource.h"

namespace trackfold {

namespace {

struct SndfileCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};
using SndfileHandle = std::unique_ptr<SNDFILE, SndfileCloser>;

class SndfileSource : public PcmSource {
  public:
    SndfileSource(FileDescriptor song, SndfileHandle file, const SF_INFO& info)
        : song_(std::move(song)),
          file_(std::move(file)),
          rate_(info.samplerate),
          channels_(info.channels) {}

    long Rate() const override { return rate_; }

    std::size_t Read(std::span<std::int16_t> into) override {
        const std::size_t pairs = into.size() / 2;
        frames_.resize(pairs * static_cast<std::size_t>(channels_));
        const sf_count_t got =
            sf_readf_short(file_.get(), frames_.data(), static_cast<sf_count_t>(pairs));
        if (got <= 0) return 0;
        const auto count = static_cast<std::size_t>(got);
        const auto stride = static_cast<std::size_t>(channels_);
        for (std::size_t i = 0; i < count; ++i) {
            const std::int16_t* frame = frames_.data() + i * stride;
            into[2 * i] = frame[0];
            into[2 * i + 1] = frame[channels_ > 1 ? 1 : 0];
        }
        return count * 2;
    }

    bool Seek(std::int64_t frame) override {
        return sf_seek(file_.get(), static_cast<sf_count_t>(frame), SEEK_SET) >= 0;
    }

  private:
    // Declared first so that it is closed after the file reading from it.
    FileDescriptor song_;
    SndfileHandle file_;
    long rate_;
    int channels_;
    std::vector<std::int16_t> frames_;
};

}  // namespace

std::unique_ptr<PcmSource> OpenSndfileSource(const std::string& path) {
    // Opened without blocking and checked first: libsndfile would wait for ever on a FIFO.
    FileDescriptor song = OpenRegularFile(path);
    if (!song.valid()) return nullptr;
    SF_INFO info{};
    SndfileHandle file(sf_open_fd(song.get(), SFM_READ, &info, SF_FALSE));
    if (!file || info.samplerate <= 0 || info.channels <= 0) return nullptr;
    // Decoders that overshoot the range wrap around instead of clipping unless told.
    sf_command(file.get(), SFC_SET_CLIPPING, nullptr, SF_TRUE);
    return std::make_unique<SndfileSource>(std::move(song), std::move(file), info);
}

std::unique_ptr<PcmSource> OpenPcmSource(const std::string& path) {
    const auto format = SongFormatOf(path);
    if (format && *format != SongFormat::Mpeg) return OpenSndfileSource(path);
    return OpenMpegSource(path);
}

}  // namespace trackfold
