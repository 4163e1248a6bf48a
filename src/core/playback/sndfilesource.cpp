#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "base/filedescriptor.h"
#include "formats/songfile.h"
#include "playback/pcmsource.h"

namespace trackfold {

namespace {

// unique_ptr does not call its deleter on null, so a failed open never reaches sf_close.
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
        // Room is counted in pairs, then scaled to the file's channels: 4096 samples of output are
        // 2048 pairs, which for six channels need 12288 decoded samples. An odd last slot in
        // `into` stays unwritten.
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
            // Mono repeats its one channel on the right; with more than two, `stride` steps over
            // the rest.
            into[2 * i + 1] = frame[channels_ > 1 ? 1 : 0];
        }
        return count * 2;
    }

    bool Seek(std::int64_t frame) override {
        // sf_seek returns -1 on failure and otherwise the new offset, so 0 is a success.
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

// libvorbisfile's reading of an Ogg stream's headers, on a descriptor the caller keeps.
struct VorbisSource {
    int fd;
    std::int64_t position = 0;
    std::int64_t size = 0;
};

std::size_t VorbisRead(void* into, std::size_t size, std::size_t count, void* source) {
    auto* s = static_cast<VorbisSource*>(source);
    ssize_t got;
    do {
        got = ::pread(s->fd, into, size * count, static_cast<off_t>(s->position));
    } while (got < 0 && errno == EINTR);
    if (got <= 0) return 0;
    s->position += got;
    return static_cast<std::size_t>(got) / (size ? size : 1);
}

int VorbisSeek(void* source, ogg_int64_t offset, int whence) {
    auto* s = static_cast<VorbisSource*>(source);
    const std::int64_t base = whence == SEEK_CUR ? s->position : whence == SEEK_END ? s->size : 0;
    if (base + offset < 0) return -1;
    s->position = base + offset;
    return 0;
}

long VorbisTell(void* source) {
    return static_cast<long>(static_cast<VorbisSource*>(source)->position);
}

// libsndfile leaks what libvorbis set up for a stream whose Vorbis headers are broken; the
// headers are tried with libvorbisfile first, which frees everything when they fail. A stream
// that is no Vorbis at all (Opus in an ".ogg") is left to libsndfile.
bool VorbisHeadersBroken(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return true;
    VorbisSource source{fd, 0, static_cast<std::int64_t>(st.st_size)};
    const ov_callbacks callbacks = {VorbisRead, VorbisSeek, nullptr, VorbisTell};
    OggVorbis_File vorbis;
    const int result = ov_test_callbacks(&source, &vorbis, nullptr, 0, callbacks);
    if (result == 0) ov_clear(&vorbis);
    return result != 0 && result != OV_ENOTVORBIS;
}

}  // namespace

std::unique_ptr<PcmSource> OpenSndfileSource(const std::string& path) {
    // Opened without blocking and checked first: libsndfile would wait for ever on a FIFO.
    FileDescriptor song = OpenRegularFile(path);
    if (!song.valid()) return nullptr;
    if (SongFormatOf(path) == SongFormat::OggVorbis && VorbisHeadersBroken(song.get()))
        return nullptr;
    SF_INFO info{};
    SndfileHandle file(sf_open_fd(song.get(), SFM_READ, &info, SF_FALSE));
    if (!file || info.samplerate <= 0 || info.channels <= 0) return nullptr;
    // Decoders that overshoot the range wrap around instead of clipping unless told.
    sf_command(file.get(), SFC_SET_CLIPPING, nullptr, SF_TRUE);
    return std::make_unique<SndfileSource>(std::move(song), std::move(file), info);
}

std::unique_ptr<PcmSource> OpenPcmSource(const std::string& path) {
    const auto format = SongFormatOf(path);
    if (format == SongFormat::Mp4 || format == SongFormat::Aac) return OpenFfmpegSource(path);
    if (format && *format != SongFormat::Mpeg) return OpenSndfileSource(path);
    return OpenMpegSource(path);
}

}  // namespace trackfold
