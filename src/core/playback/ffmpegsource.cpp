extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mem.h>
#include <libswresample/swresample.h>
}
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "base/filedescriptor.h"
#include "playback/pcmsource.h"

namespace trackfold {

namespace {

// Decodes an audio file with FFmpeg into interleaved 16-bit stereo at the song's own sample rate.
// OpenFfmpegSource opens the descriptor, and Start builds the chain on top of it: the read and
// seek callbacks, the demuxer, the decoder and the resampler. Read then pulls through that chain,
// with DecodeMore feeding packets and fetching frames, and Convert trimming each frame and
// appending it to a buffer that Read hands out. Seek moves the demuxer and resets everything
// downstream of it. Start has to succeed before Read or Seek is called, since both use the objects
// it creates.
constexpr int kIoBufferSize = 32 * 1024;

// FFmpeg reads the song through our own descriptor (opened and checked as a regular file), never
// by name, so a FIFO put in its place cannot make it wait.
struct FileReader {
    int fd;
    std::int64_t position = 0;
    std::int64_t size = 0;
};

// Reads at the position kept in FileReader, so the descriptor's own offset is neither used nor
// moved.
int ReadPacket(void* opaque, std::uint8_t* into, int size) {
    auto* file = static_cast<FileReader*>(opaque);
    ssize_t got;
    do {
        got = ::pread(file->fd, into, static_cast<std::size_t>(size), file->position);
    } while (got < 0 && errno == EINTR);
    if (got < 0) return AVERROR(errno);
    // The end has to be given as AVERROR_EOF; FFmpeg does not take a plain 0 from this callback as
    // the end.
    if (got == 0) return AVERROR_EOF;
    file->position += got;
    return static_cast<int>(got);
}

std::int64_t SeekFile(void* opaque, std::int64_t offset, int whence) {
    auto* file = static_cast<FileReader*>(opaque);
    // A size query must answer without moving the position.
    if (whence & AVSEEK_SIZE) return file->size;
    // AVSEEK_FORCE is a flag that may be mixed into whence, so it is masked off before the
    // comparison.
    const std::int64_t base = (whence & ~AVSEEK_FORCE) == SEEK_CUR   ? file->position
                              : (whence & ~AVSEEK_FORCE) == SEEK_END ? file->size
                                                                     : 0;
    // A place before the start is refused and the position stays as it was. One past the end is
    // accepted; the next read there reports the end of the file.
    if (base + offset < 0) return -1;
    file->position = base + offset;
    return file->position;
}

struct IoContextFree {
    void operator()(AVIOContext* io) const {
        // avio_context_free leaves the buffer alone, so it is freed first. It is taken from the
        // context because FFmpeg may have replaced the one allocated in Start.
        av_freep(&io->buffer);
        avio_context_free(&io);
    }
};
struct FormatFree {
    void operator()(AVFormatContext* format) const { avformat_close_input(&format); }
};
struct CodecFree {
    void operator()(AVCodecContext* codec) const { avcodec_free_context(&codec); }
};
struct ResamplerFree {
    void operator()(SwrContext* swr) const { swr_free(&swr); }
};
struct FrameFree {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketFree {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};

class FfmpegSource : public PcmSource {
  public:
    FfmpegSource(FileDescriptor song, std::unique_ptr<FileReader> reader) 
        : song_(std::move(song)), reader_(std::move(reader)) {}

    bool Start() {
        auto* buffer = static_cast<std::uint8_t*>(av_malloc(kIoBufferSize));
        if (buffer == nullptr) return false;
        io_.reset(avio_alloc_context(buffer, kIoBufferSize, 0, reader_.get(), ReadPacket, nullptr,
                                     SeekFile));
        // Until a context exists to own the buffer, freeing it is up to this method.
        if (!io_) {
            av_free(buffer);
            return false;
        }
        AVFormatContext* format = avformat_alloc_context();
        if (format == nullptr) return false;
        // With pb set before opening, FFmpeg reads through the callbacks and needs no file name;
        // it also leaves pb for us to free.
        format->pb = io_.get();
        // On failure avformat_open_input frees the context itself, so format_ takes it over only
        // after success; owning it earlier would free it twice.
        if (avformat_open_input(&format, nullptr, nullptr, nullptr) < 0) return false;
        format_.reset(format);
        if (avformat_find_stream_info(format, nullptr) < 0) return false;
        const AVCodec* codec = nullptr;
        stream_ = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
        if (stream_ < 0 || codec == nullptr) return false;
        codec_.reset(avcodec_alloc_context3(codec));
        if (!codec_ ||
            avcodec_parameters_to_context(codec_.get(), format->streams[stream_]->codecpar) < 0 ||
            avcodec_open2(codec_.get(), codec, nullptr) < 0 || codec_->sample_rate <= 0)
            return false;
        rate_ = codec_->sample_rate;
        // The container's own length (an MP4 edit list) ends the song before the encoder's
        // padding; a length guessed from the bit rate (ADTS) says nothing so exact.
        const AVStream* stream = format->streams[stream_];
        // Converted to sample pairs: 5000 ticks of 1/1000 s at 44100 Hz give 220500. An unknown
        // duration is negative and leaves endBefore_ at 0, which means no limit.
        if (stream->duration > 0 &&
            format->duration_estimation_method != AVFMT_DURATION_FROM_BITRATE)
            endBefore_ = av_rescale_q(stream->duration, stream->time_base,
                                      {1, static_cast<int>(rate_)});
        if (!MakeResampler()) return false;
        frame_.reset(av_frame_alloc());
        packet_.reset(av_packet_alloc());
        return frame_ && packet_;
    }

    long Rate() const override { return rate_; }

    // Counts single samples, not pairs. Fewer than wanted come back only once ended_ is set, and 0
    // means nothing is left.
    std::size_t Read(std::span<std::int16_t> into) override {
        // Rounded down to whole pairs, so left and right never swap between calls: room for 4097
        // samples asks for 4096.
        const std::size_t wanted = into.size() / 2 * 2;
        while (converted_.size() - taken_ < wanted && !ended_) DecodeMore();
        const std::size_t count = std::min(wanted, converted_.size() - taken_);
        std::copy_n(converted_.begin() + static_cast<std::ptrdiff_t>(taken_), count, into.begin());
        taken_ += count;
        if (taken_ == converted_.size()) {
            converted_.clear();
            taken_ = 0;
        }
        return count;
    }

    bool Seek(std::int64_t frame) override {
        const AVStream* stream = format_->streams[stream_];
        const std::int64_t target = av_rescale_q(frame, {1, static_cast<int>(rate_)},
                                                 stream->time_base);
        // On failure the decoder, the buffered samples and the flags are still untouched.
        if (av_seek_frame(format_.get(), stream_, target, AVSEEK_FLAG_BACKWARD) < 0) return false;
        // Besides dropping old frames, this takes the decoder out of the draining state, in which
        // it would accept no more packets.
        avcodec_flush_buffers(codec_.get());
        MakeResampler();
        converted_.clear();
        taken_ = 0;
        ended_ = false;
        flushed_ = false;
        // The seek lands on the packet at or before the place; what comes before it is dropped.
        skipBefore_ = frame;
        return true;
    }

  private:
    // Input and output rates are equal, so only the sample format and channel layout change.
    // Convert relies on this when it applies counts taken from the frame to the converted samples.
    bool MakeResampler() {
        SwrContext* swr = nullptr;
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        if (swr_alloc_set_opts2(&swr, &stereo, AV_SAMPLE_FMT_S16, codec_->sample_rate,
                                &codec_->ch_layout, codec_->sample_fmt, codec_->sample_rate, 0,
                                nullptr) < 0)
            return false;
        // Owned before swr_init, so a failed init does not leak it.
        resampler_.reset(swr);
        return swr_init(swr) >= 0;
    }

    // Decodes one more frame into converted_; sets ended_ when the stream is over or broken (a
    // damaged stream ends where decoding fails).
    void DecodeMore() {
        // Frames already inside the decoder are taken before more input is sent. A call that only
        // sends a packet adds no samples; the loop in Read simply calls again.
        const int received = avcodec_receive_frame(codec_.get(), frame_.get());
        if (received == 0) {
            Convert();
            av_frame_unref(frame_.get());
            return;
        }
        // EAGAIN asks for more input, but after the flush there is none to give, so then it too
        // ends the stream.
        if (received != AVERROR(EAGAIN) || flushed_) {
            ended_ = true;
            return;
        }
        for (;;) {
            const int read = av_read_frame(format_.get(), packet_.get());
            if (read < 0) {
                // The decoder still holds the last frames.
                avcodec_send_packet(codec_.get(), nullptr);
                flushed_ = true;
                return;
            }
            // Must be looked up before av_packet_unref, which resets the packet's fields.
            const bool ours = packet_->stream_index == stream_;
            const int sent = ours ? avcodec_send_packet(codec_.get(), packet_.get()) : 0;
            av_packet_unref(packet_.get());
            // A packet rejected as invalid data is passed over and decoding goes on with the next;
            // other errors end the song.
            if (ours && sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_INVALIDDATA) {
                ended_ = true;
                return;
            }
            if (ours) return;
        }
    }

    void Convert() {
        std::int64_t drop = 0;
        std::int64_t keep = frame_->nb_samples;
        if (frame_->pts != AV_NOPTS_VALUE) {
            const std::int64_t start =
                av_rescale_q(frame_->pts, format_->streams[stream_]->time_base,
                             {1, static_cast<int>(rate_)});
            if (skipBefore_ >= 0)
                drop = std::clamp<std::int64_t>(skipBefore_ - start, 0, frame_->nb_samples);
            // With endBefore_ at 220500, a 1024-sample frame starting at 220000 keeps 500 pairs,
            // and one starting at 220500 or later keeps none.
            if (endBefore_ > 0) keep = std::clamp<std::int64_t>(endBefore_ - start, 0, keep);
        }
        skipBefore_ = -1;
        // An upper bound on the output in pairs; the buffer is grown to it and cut back to what
        // was really written.
        const int room = swr_get_out_samples(resampler_.get(), frame_->nb_samples);
        if (room <= 0) return;
        const std::size_t at = converted_.size();
        converted_.resize(at + static_cast<std::size_t>(room) * 2);
        auto* out = reinterpret_cast<std::uint8_t*>(converted_.data() + at);
        const int got =
            swr_convert(resampler_.get(), &out, room,
                        const_cast<const std::uint8_t**>(frame_->extended_data), frame_->nb_samples);
        // A failed conversion gives a negative count, taken here as no samples.
        const std::int64_t kept = std::min<std::int64_t>(std::max(0, got), keep);
        converted_.resize(at + static_cast<std::size_t>(kept) * 2);
        // The tail is cut first, so the drop is limited to what remains: with 500 pairs kept and
        // 700 to drop, the frame adds nothing.
        const auto dropped = static_cast<std::ptrdiff_t>(std::min(drop, kept) * 2);
        converted_.erase(converted_.begin() + static_cast<std::ptrdiff_t>(at),
                         converted_.begin() + static_cast<std::ptrdiff_t>(at) + dropped);
    }

    // Declared first so that they are closed after everything reading from them.
    FileDescriptor song_;
    std::unique_ptr<FileReader> reader_;
    std::unique_ptr<AVIOContext, IoContextFree> io_;
    // Members are destroyed in reverse order, so the demuxer closes while io_ and reader_ still
    // exist.
    std::unique_ptr<AVFormatContext, FormatFree> format_;
    std::unique_ptr<AVCodecContext, CodecFree> codec_;
    std::unique_ptr<SwrContext, ResamplerFree> resampler_;
    std::unique_ptr<AVFrame, FrameFree> frame_;
    std::unique_ptr<AVPacket, PacketFree> packet_;
    int stream_ = -1;
    long rate_ = 0;
    std::vector<std::int16_t> converted_;
    // Index in converted_ of the first sample not yet handed out, in single samples.
    std::size_t taken_ = 0;
    bool ended_ = false;
    // Set once the decoder has been told that no more packets follow; Seek clears it.
    bool flushed_ = false;
    std::int64_t skipBefore_ = -1;
    // Sample pairs from here on are the encoder's padding; 0 when the container does not say.
    std::int64_t endBefore_ = 0;
};

}  // namespace

std::unique_ptr<PcmSource> OpenFfmpegSource(const std::string& path) {
    static std::once_flag quiet;
    // A damaged file is reported as one line of ours, not as FFmpeg's own chatter.
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });
    struct stat info {};
    FileDescriptor song = OpenRegularFile(path, &info);
    if (!song.valid()) return nullptr;
    // Takes the descriptor's number before song is moved into the source, which keeps it open for
    // as long as the reader is used.
    auto reader = std::make_unique<FileReader>(FileReader{song.get(), 0, info.st_size});
    auto source = std::make_unique<FfmpegSource>(std::move(song), std::move(reader));
    if (!source->Start()) return nullptr;
    return source;
}

}  // namespace trackfold
