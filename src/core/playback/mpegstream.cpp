#include "playback/mpegstream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/filedescriptor.h"
#include "mp3/id3v2.h"

namespace trackfold {

namespace {

using Bytes = std::span<const unsigned char>;

// A walk's read size: large enough that the calls cost little beside the copying.
constexpr std::size_t kWalkRead = 128 * 1024;

// Random access to a stream's bytes: straight into a buffer held in memory, or through a few
// windows refilled from a file with pread. Measuring most files reads just the tail, the head
// and the middle once each, so each keeps a window of its own; only a walk reads the file
// through, in large sequential reads.
class ByteSource {
  public:
    explicit ByteSource(Bytes memory) : memory_(memory), size_(memory.size()) {}
    ByteSource(int fd, std::uint64_t size) : fd_(fd), size_(size) {
        // Buffers are kept for the thread's next file: a directory of files is measured one
        // after another, and fresh pages for every file would cost more than the reading.
        thread_local std::vector<unsigned char> buffers[kWindows];
        for (std::size_t i = 0; i < kWindows; ++i) windows_[i].bytes = &buffers[i];
    }
    // The caller's bytes become windows of their own, as if read first; the other windows are
    // still there for what they lack.
    explicit ByteSource(const OpenMpegFile& file) : ByteSource(file.fd, file.size) {
        const auto seed = [this](Window& window, std::uint64_t start, Bytes given) {
            if (given.empty() || given.size() > size_) return;
            window.start = start;
            window.data = given.data();
            window.length = given.size();
            window.used = ++clock_;
        };
        seed(windows_[0], 0, file.head);
        seed(windows_[1], size_ - std::min<std::uint64_t>(size_, file.tail.size()), file.tail);
    }

    std::uint64_t Size() const { return size_; }
    bool Failed() const { return failed_; }
    // From here on the stream is read through from front to back, in large reads.
    void StartWalk() {
        walking_ = true;
        readSize_ = kWalkRead;
    }

    // The `n` bytes at `offset`, or nothing when they are not all in the stream.
    const unsigned char* Get(std::uint64_t offset, std::size_t n) {
        if (offset > size_ || n > size_ - offset) return nullptr;
        if (fd_ < 0) return memory_.data() + offset;
        const Bytes got = GetUpTo(offset, n);
        return got.size() == n ? got.data() : nullptr;
    }

    // Whether the `n` bytes at `offset` can be had without reading.
    bool Cached(std::uint64_t offset, std::size_t n) const {
        if (fd_ < 0) return true;
        for (const Window& w : windows_)
            if (w.Holds(offset, n)) return true;
        return false;
    }

    // Up to `n` bytes at `offset`; fewer only at the end of the stream (or on a read error).
    Bytes GetUpTo(std::uint64_t offset, std::size_t n) {
        if (offset >= size_) return {};
        n = static_cast<std::size_t>(std::min<std::uint64_t>(n, size_ - offset));
        if (fd_ < 0) return memory_.subspan(static_cast<std::size_t>(offset), n);
        Window* w = &windows_[last_];
        if (!w->Holds(offset, n)) {
            w = nullptr;
            for (Window& candidate : windows_)
                if (candidate.Holds(offset, n)) w = &candidate;
            if (!w) w = Refill(offset, n);
            last_ = static_cast<std::size_t>(w - windows_);
        }
        w->used = ++clock_;
        const std::size_t at = static_cast<std::size_t>(offset - w->start);
        return Bytes(w->data + at, std::min(n, w->length - at));
    }

  private:
    struct Window {
        std::uint64_t start = 0;
        std::vector<unsigned char>* bytes = nullptr;  // grown, never shrunk
        const unsigned char* data = nullptr;          // `length` bytes: in `bytes`, or the caller's
        std::size_t length = 0;
        std::uint64_t used = 0;

        bool Holds(std::uint64_t offset, std::size_t n) const {
            return offset >= start && offset + n <= start + length;
        }
    };

    Window* Refill(std::uint64_t offset, std::size_t n) {
        // A walk reads on through one window; sampling keeps what it read before.
        Window* w = &windows_[walking_ ? last_ : 0];
        if (!walking_)
            for (Window& candidate : windows_)
                if (candidate.used < w->used) w = &candidate;
        const std::size_t want = static_cast<std::size_t>(
            std::min<std::uint64_t>(std::max(n, readSize_), size_ - offset));
        if (w->bytes->size() < want) w->bytes->resize(want);
        std::size_t got = 0;
        while (got < want) {
            const ssize_t r =
                ::pread(fd_, w->bytes->data() + got, want - got, static_cast<off_t>(offset + got));
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) {
                failed_ = true;
                break;
            }
            got += static_cast<std::size_t>(r);
        }
        w->data = w->bytes->data();
        w->length = got;
        w->start = offset;
        return w;
    }

    Bytes memory_;
    int fd_ = -1;
    std::uint64_t size_ = 0;
    static constexpr std::size_t kWindows = 4;
    Window windows_[kWindows];
    std::size_t last_ = 0;
    std::uint64_t clock_ = 0;
    std::size_t readSize_ = 4096;
    bool walking_ = false;
    bool failed_ = false;
};

// floor(a × b ÷ c) without overflow for the sizes met here (b and c below 2^31).
std::uint64_t MulDiv(std::uint64_t a, std::uint64_t b, std::uint64_t c) {
    return a / c * b + a % c * b / c;
}

std::uint32_t BigEndian32(const unsigned char* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

std::uint32_t LittleEndian32(const unsigned char* p) {
    return std::uint32_t{p[3]} << 24 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
}

std::optional<FrameHeader> HeaderAt(ByteSource& src, std::uint64_t pos) {
    const unsigned char* p = src.Get(pos, kFrameHeaderSize);
    if (!p) return std::nullopt;
    return ParseFrameHeader(Bytes(p, kFrameHeaderSize));
}

// Junk before the audio can hold stray headers; a real stream keeps its mono/stereo choice too.
bool Chains(const FrameHeader& first, const FrameHeader& next) {
    return SameStream(first, next) && (first.channelMode == 3) == (next.channelMode == 3);
}

// Whether `first`, found at `pos`, begins `run` consistent frames. Near `end` fewer will do: one
// frame that ends exactly there, or two followed by a cut-off frame.
bool RunStartsAt(ByteSource& src, std::uint64_t pos, std::uint64_t end, const FrameHeader& first,
                 int run) {
    int complete = 0;
    for (std::uint64_t p = pos;;) {
        if (complete == run) return true;
        if (p == end) return complete >= 1;
        if (end - p < kFrameHeaderSize) return complete >= 2;
        const auto h = HeaderAt(src, p);
        if (!h || !Chains(first, *h)) return false;
        if (p + static_cast<std::uint64_t>(h->frameSize) > end) return complete >= 2;
        ++complete;
        p += static_cast<std::uint64_t>(h->frameSize);
    }
}

// The first run of frames at or after `from` (and compatible with `stream` when given).
std::optional<StreamStart> FindRun(ByteSource& src, std::uint64_t from, std::uint64_t end,
                                   const FrameHeader* stream, int run) {
    constexpr std::size_t kChunk = 4096;
    std::uint64_t pos = from;
    while (pos + kFrameHeaderSize <= end) {
        const Bytes chunk =
            src.GetUpTo(pos, static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, end - pos)));
        if (chunk.size() < kFrameHeaderSize) return std::nullopt;
        const std::size_t last = chunk.size() - kFrameHeaderSize;
        std::size_t i = 0;
        while (i <= last) {
            const void* hit = std::memchr(chunk.data() + i, 0xFF, last + 1 - i);
            if (!hit) {
                i = last + 1;
                break;
            }
            i = static_cast<std::size_t>(static_cast<const unsigned char*>(hit) - chunk.data());
            const auto h = ParseFrameHeader(chunk.subspan(i, kFrameHeaderSize));
            if (h && (!stream || SameStream(*stream, *h))) {
                // The run check may move the window; `chunk` is not used after it.
                if (RunStartsAt(src, pos + i, end, *h, run)) return StreamStart{pos + i, *h};
                break;
            }
            ++i;
        }
        if (i <= last) {
            // Left the scan to check a candidate that failed: go on just after it.
            pos += i + 1;
        } else {
            pos += last + 1;
        }
    }
    return std::nullopt;
}

// Where the audio part ends: before the tags at the end of the file, in whatever order taggers
// stacked them there: an ID3v1 tag, an APEv2 tag, an ID3v2 tag with a footer (some players
// append one after the ID3v1 tag).
std::uint64_t AudioEnd(ByteSource& src) {
    std::uint64_t end = src.Size();
    // One read for the trailing tags and the frames sampled before them.
    constexpr std::size_t kTail = 4096;
    src.GetUpTo(end - std::min<std::uint64_t>(end, kTail), kTail);
    constexpr int kMostTrailingTags = 8;
    for (int n = 0; n < kMostTrailingTags; ++n) {
        if (end >= 128) {
            const unsigned char* tag = src.Get(end - 128, 3);
            if (tag && std::memcmp(tag, "TAG", 3) == 0) {
                end -= 128;
                continue;
            }
        }
        if (end >= 32) {
            const unsigned char* footer = src.Get(end - 32, 32);
            if (footer && std::memcmp(footer, "APETAGEX", 8) == 0) {
                const std::uint64_t body = LittleEndian32(footer + 12);
                const bool hasHeader = (footer[23] & 0x80) != 0;
                const std::uint64_t whole = body + (hasHeader ? 32 : 0);
                if (body >= 32 && whole <= end) {
                    end -= whole;
                    continue;
                }
            }
        }
        if (end >= kId3v2HeaderSize) {
            // The footer repeats the header, "3DI" in place of "ID3".
            const unsigned char* footer = src.Get(end - kId3v2HeaderSize, kId3v2HeaderSize);
            if (footer && std::memcmp(footer, "3DI", 3) == 0) {
                unsigned char header[kId3v2HeaderSize];
                std::memcpy(header, footer, sizeof header);
                std::memcpy(header, "ID3", 3);
                const auto whole = Id3v2TagSize(Bytes(header, sizeof header));
                if (whole && *whole <= end) {
                    end -= *whole;
                    continue;
                }
            }
        }
        break;
    }
    return end;
}

enum class Sample { Same, Differs, NotFound };

// Checks the bit rate of the frames that begin in [from, limit) against `bitrate` (taken from the
// first of them when it is 0); `reached` is left just after the last frame checked. Once two
// frames agree, frames that would need another read are left out.
Sample SampleBitrate(ByteSource& src, std::uint64_t from, std::uint64_t limit, std::uint64_t end,
                     const FrameHeader& stream, std::int32_t& bitrate, std::uint64_t& reached) {
    const auto run = FindRun(src, from, end, &stream, 3);
    if (!run || run->offset >= limit) return Sample::NotFound;
    int checked = 0;
    for (std::uint64_t p = run->offset; p < limit; ++checked) {
        if (checked >= 2 && !src.Cached(p, kFrameHeaderSize)) break;
        const auto h = HeaderAt(src, p);
        if (!h || !SameStream(stream, *h) || p + static_cast<std::uint64_t>(h->frameSize) > end)
            break;
        if (bitrate == 0) bitrate = h->bitrate;
        if (h->bitrate != bitrate) return Sample::Differs;
        p += static_cast<std::uint64_t>(h->frameSize);
        reached = p;
    }
    return Sample::Same;
}

// Whether frames sampled at the start, middle and end all have one bit rate; that rate, if so.
std::optional<std::int32_t> ConstantBitrate(ByteSource& src, std::uint64_t start, std::uint64_t end,
                                            const FrameHeader& stream) {
    constexpr std::uint64_t kWindow = 2048;
    std::int32_t bitrate = 0;
    std::uint64_t reached = start;
    const std::uint64_t middle = start + (end - start) / 2;
    const std::uint64_t tail = end - std::min(end - start, kWindow);
    for (std::uint64_t from : {start, middle, tail}) {
        // A short stream is checked whole by the first sample.
        if (from < reached) from = reached;
        if (from == end && from > start) continue;
        if (SampleBitrate(src, from, from + kWindow, end, stream, bitrate, reached) != Sample::Same)
            return std::nullopt;
    }
    return bitrate;
}

struct Walk {
    std::uint64_t frames = 0;
    std::uint64_t bytes = 0;
    std::int32_t bitrate = 0;  // the one rate of every frame, or 0 when they differ
};

// Counts every frame header from `start` to `end`, finding the stream again after junk. Frames
// are stepped over inside each large read, the one part of measuring that costs per frame.
Walk WalkFrames(ByteSource& src, std::uint64_t start, std::uint64_t end,
                const FrameHeader& stream) {
    src.StartWalk();
    Walk walk;
    bool first = true;
    for (std::uint64_t pos = start; pos + kFrameHeaderSize <= end;) {
        const Bytes chunk = src.GetUpTo(
            pos, static_cast<std::size_t>(std::min<std::uint64_t>(kWalkRead, end - pos)));
        if (chunk.size() < kFrameHeaderSize) break;
        std::size_t i = 0;
        bool lost = false;
        while (i + kFrameHeaderSize <= chunk.size()) {
            const auto h = ParseFrameHeader(chunk.subspan(i, kFrameHeaderSize));
            if (!h || !SameStream(stream, *h)) {
                lost = true;
                break;
            }
            const auto size = static_cast<std::size_t>(h->frameSize);
            if (pos + i + size > end) return walk;  // cut off: it would not decode whole
            ++walk.frames;
            walk.bytes += size;
            if (first) walk.bitrate = h->bitrate;
            if (h->bitrate != walk.bitrate) walk.bitrate = 0;
            first = false;
            i += size;
        }
        pos += i;
        if (lost) {
            const auto again = FindRun(src, pos + 1, end, &stream, 3);
            if (!again) break;
            pos = again->offset;
        }
    }
    return walk;
}

std::optional<StreamInfo> Measure(ByteSource& src) {
    const std::uint64_t end = AudioEnd(src);

    std::uint64_t pos = 0;
    while (const unsigned char* head = src.Get(pos, kId3v2HeaderSize)) {
        const auto tagSize = Id3v2TagSize(Bytes(head, kId3v2HeaderSize));
        if (!tagSize) break;
        pos += *tagSize;
    }
    if (pos >= end) return std::nullopt;
    const auto start = FindRun(src, pos, end, nullptr, 4);
    if (!start) return std::nullopt;
    const FrameHeader& first = start->header;

    StreamInfo info;
    info.sampleRate = first.sampleRate;
    info.channels = first.Channels();
    info.version = first.version;
    info.layer = first.layer;
    info.audioStart = start->offset;
    info.audioEnd = end;

    // The first frame may be a tag frame that carries no audio.
    std::optional<XingTag> xing;
    std::optional<VbriTag> vbri;
    if (first.layer == 3) {
        const Bytes frame = src.GetUpTo(start->offset, static_cast<std::size_t>(first.frameSize));
        xing = ParseXingTag(frame, first);
        if (!xing) vbri = ParseVbriTag(frame, first);
    }
    std::uint64_t audioFrom = start->offset;
    FrameHeader stream = first;
    if (xing || vbri) {
        audioFrom += static_cast<std::uint64_t>(first.frameSize);
        if (const auto next = HeaderAt(src, audioFrom); next && SameStream(first, *next))
            stream = *next;
    }
    const std::uint64_t audioBytes = end > audioFrom ? end - audioFrom : 0;
    const auto spf = static_cast<std::uint64_t>(first.samplesPerFrame);
    const auto rate = static_cast<std::uint64_t>(first.sampleRate);

    // A file cut short keeps the header's counts of the whole stream; it is measured from the
    // frames it still has. (Some encoders count the tags before the audio too.)
    const std::uint64_t statedBytes = xing && xing->bytes ? *xing->bytes : vbri ? vbri->bytes : 0;
    const bool cutShort = statedBytes > end;
    const std::uint64_t tagFrames = cutShort               ? 0
                                    : xing && xing->frames ? *xing->frames
                                    : vbri                 ? vbri->frames
                                                           : 0;
    if (tagFrames > 0) {
        info.source = xing ? LengthSource::XingHeader : LengthSource::VbriHeader;
        info.frames = tagFrames;
        info.samples = tagFrames * spf;
        if (xing && xing->hasLameTag &&
            static_cast<std::uint64_t>(xing->encoderDelay + xing->padding) < info.samples) {
            info.encoderDelay = xing->encoderDelay;
            info.padding = xing->padding;
            info.samples -= static_cast<std::uint64_t>(xing->encoderDelay + xing->padding);
        }
        info.lengthMs = static_cast<std::int64_t>(MulDiv(info.samples, 1000, rate));
        info.vbr = !(xing && xing->info);
        info.bitrate = stream.bitrate;
        if (info.vbr && info.lengthMs > 0) {
            const auto average = static_cast<std::int32_t>(std::min<std::uint64_t>(
                MulDiv(audioBytes, 8000, static_cast<std::uint64_t>(info.lengthMs)), INT32_MAX));
            // Some encoders tag constant bit rate streams as variable.
            const bool nearHeader =
                std::abs(std::int64_t{average} - stream.bitrate) * 100 < stream.bitrate;
            if (nearHeader && ConstantBitrate(src, audioFrom, end, stream) == stream.bitrate)
                info.vbr = false;
            else
                info.bitrate = average;
        }
        return info;
    }

    if (audioBytes == 0) return std::nullopt;
    if (const auto cbr = ConstantBitrate(src, audioFrom, end, stream)) {
        const auto bitrate = static_cast<std::uint64_t>(*cbr);
        info.source = LengthSource::ConstantBitrate;
        info.bitrate = *cbr;
        info.samples = MulDiv(audioBytes, 8 * rate, bitrate);
        info.frames = info.samples / spf;
        info.lengthMs = static_cast<std::int64_t>(MulDiv(audioBytes, 8000, bitrate));
        return info;
    }

    const Walk walk = WalkFrames(src, audioFrom, end, stream);
    if (walk.frames == 0 || src.Failed()) return std::nullopt;
    info.source = LengthSource::FrameWalk;
    info.frames = walk.frames;
    info.samples = walk.frames * spf;
    info.lengthMs = static_cast<std::int64_t>(MulDiv(info.samples, 1000, rate));
    info.vbr = walk.bitrate == 0;
    if (info.vbr && info.lengthMs > 0)
        info.bitrate = static_cast<std::int32_t>(std::min<std::uint64_t>(
            MulDiv(walk.bytes, 8000, static_cast<std::uint64_t>(info.lengthMs)), INT32_MAX));
    else
        info.bitrate = walk.bitrate ? walk.bitrate : stream.bitrate;
    return info;
}

bool IsTagName(const unsigned char* p) {
    for (int i = 0; i < 4; ++i) {
        const unsigned char c = p[i];
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
              c == '.'))
            return false;
    }
    return true;
}

std::optional<XingTag> XingTagAt(Bytes frame, std::size_t at) {
    if (frame.size() < at + 8) return std::nullopt;
    const unsigned char* p = frame.data() + at;
    XingTag tag;
    if (std::memcmp(p, "Info", 4) == 0)
        tag.info = true;
    else if (std::memcmp(p, "Xing", 4) != 0)
        return std::nullopt;
    const std::uint32_t flags = BigEndian32(p + 4);
    std::size_t next = at + 8;
    auto field = [&](std::uint32_t bit, std::size_t size) -> const unsigned char* {
        if (!(flags & bit) || frame.size() < next + size) return nullptr;
        const unsigned char* f = frame.data() + next;
        next += size;
        return f;
    };
    if (const unsigned char* f = field(1, 4)) tag.frames = BigEndian32(f);
    if (const unsigned char* f = field(2, 4)) tag.bytes = BigEndian32(f);
    field(4, 100);  // seek table
    field(8, 4);    // quality
    // LAME's extension: a nine-byte encoder name, then delay and padding as two 12-bit numbers
    // at bytes 21 to 23.
    constexpr std::size_t kLameTagSize = 36;
    if (frame.size() >= next + kLameTagSize && IsTagName(frame.data() + next)) {
        const unsigned char* d = frame.data() + next + 21;
        tag.hasLameTag = true;
        tag.encoderDelay = static_cast<std::int32_t>(d[0] << 4 | d[1] >> 4);
        tag.padding = static_cast<std::int32_t>((d[1] & 0x0F) << 8 | d[2]);
    }
    return tag;
}

}  // namespace

std::optional<XingTag> ParseXingTag(Bytes frame, const FrameHeader& header) {
    if (header.layer != 3) return std::nullopt;
    const std::size_t at = SideInfoEnd(header);
    if (auto tag = XingTagAt(frame, at)) return tag;
    // Some writers leave the CRC flag set but put the tag where it would be without one.
    if (header.crc) return XingTagAt(frame, at - 2);
    return std::nullopt;
}

std::optional<VbriTag> ParseVbriTag(Bytes frame, const FrameHeader& header) {
    // Always 32 bytes after the header, whatever the mode: "VBRI", version, delay, quality, then
    // the stream's bytes and frames.
    constexpr std::size_t kAt = kFrameHeaderSize + 32;
    if (header.layer != 3 || frame.size() < kAt + 18) return std::nullopt;
    const unsigned char* p = frame.data() + kAt;
    if (std::memcmp(p, "VBRI", 4) != 0) return std::nullopt;
    return VbriTag{BigEndian32(p + 10), BigEndian32(p + 14)};
}

std::optional<StreamStart> FindStreamStart(Bytes bytes, std::uint64_t from, std::uint64_t end) {
    ByteSource src(bytes);
    return FindRun(src, from, std::min<std::uint64_t>(end, bytes.size()), nullptr, 4);
}

std::optional<StreamInfo> MeasureMpegBuffer(Bytes bytes) {
    ByteSource src(bytes);
    return Measure(src);
}

std::optional<StreamInfo> MeasureMpegFile(const std::string& path) {
    struct stat st {};
    const FileDescriptor file = OpenRegularFile(path, &st);
    if (!file.valid()) return std::nullopt;
    ByteSource src(file.get(), static_cast<std::uint64_t>(st.st_size));
    std::optional<StreamInfo> info = Measure(src);
    if (src.Failed()) info.reset();
    return info;
}

std::optional<StreamInfo> MeasureMpegFile(const OpenMpegFile& file) {
    if (file.fd < 0) return std::nullopt;
    ByteSource src(file);
    std::optional<StreamInfo> info = Measure(src);
    if (src.Failed()) info.reset();
    return info;
}

}  // namespace trackfold
