#include <mpg123.h>
#include <sys/types.h>

#include <memory>

#include "base/filedescriptor.h"
#include "playback/pcmsource.h"

namespace trackfold {

namespace {

struct Mpg123Closer {
    void operator()(mpg123_handle* handle) const {
        mpg123_close(handle);
        mpg123_delete(handle);
    }
};
using Mpg123Handle = std::unique_ptr<mpg123_handle, Mpg123Closer>;

class MpegSource : public PcmSource {
  public:
    MpegSource(FileDescriptor song, Mpg123Handle handle, long rate)
        : song_(std::move(song)), handle_(std::move(handle)), rate_(rate) {}

    long Rate() const override { return rate_; }

    std::size_t Read(std::span<std::int16_t> into) override {
        // A read may give nothing while the decoder finds its way into the stream; a stream that
        // gives nothing for this long is over.
        for (int emptyReads = 0; !ended_ && emptyReads <= 1000; ++emptyReads) {
            std::size_t bytes = 0;
            const int status =
                mpg123_read(handle_.get(), reinterpret_cast<unsigned char*>(into.data()),
                            into.size() * sizeof(std::int16_t), &bytes);
            if (status != MPG123_OK && status != MPG123_NEW_FORMAT) ended_ = true;
            if (bytes > 0) return bytes / sizeof(std::int16_t);
        }
        ended_ = true;
        return 0;
    }

    bool Seek(std::int64_t frame) override {
        if (mpg123_seek(handle_.get(), static_cast<off_t>(frame), SEEK_SET) < 0) return false;
        ended_ = false;
        return true;
    }

  private:
    // Declared first so that it is closed after the handle reading from it.
    FileDescriptor song_;
    Mpg123Handle handle_;
    long rate_;
    bool ended_ = false;
};

}  // namespace

std::unique_ptr<PcmSource> OpenMpegSource(const std::string& path) {
    int error = MPG123_OK;
    Mpg123Handle decoder(mpg123_new(nullptr, &error));
    if (!decoder) return nullptr;
    // Always 16-bit stereo, mono duplicated: the output and the channel gains need one format.
    mpg123_param(decoder.get(), MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_FORCE_STEREO, 0.0);
    mpg123_format_none(decoder.get());
    const long* rates = nullptr;
    std::size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (std::size_t i = 0; i < rateCount; ++i)
        mpg123_format(decoder.get(), rates[i], MPG123_STEREO, MPG123_ENC_SIGNED_16);

    long rate = 0;
    int channels = 0;
    int encoding = 0;
    // Opened here rather than by name inside the library, which would wait for ever on a FIFO
    // put in the song's place since it was measured.
    FileDescriptor song = OpenRegularFile(path);
    if (!song.valid() || mpg123_open_fd(decoder.get(), song.get()) != MPG123_OK ||
        mpg123_getformat(decoder.get(), &rate, &channels, &encoding) != MPG123_OK || rate <= 0)
        return nullptr;
    return std::make_unique<MpegSource>(std::move(song), std::move(decoder), rate);
}

}  // namespace trackfold
