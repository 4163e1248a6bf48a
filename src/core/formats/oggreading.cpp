#include "formats/oggreading.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string_view>
#include <vector>

#include "formats/vorbiscomment.h"

namespace trackfold {

namespace {

constexpr std::uint64_t kPageHeader = 27;
constexpr unsigned char kLastPageOfStream = 4;

// Where the bytes of one packet lie: a run of segments on each page it spans.
struct Packet {
    struct Piece {
        std::uint64_t offset;
        std::uint64_t size;
    };
    std::vector<Piece> pieces;
    std::uint64_t size = 0;

    void Add(std::uint64_t offset, std::uint64_t n) {
        if (!pieces.empty() && pieces.back().offset + pieces.back().size == offset)
            pieces.back().size += n;
        else
            pieces.push_back({offset, n});
        size += n;
    }

    bool CopyAt(const EndsCachedStream& file, std::uint64_t at, void* into, std::size_t n) const {
        auto* out = static_cast<unsigned char*>(into);
        for (const Piece& piece : pieces) {
            if (n == 0) break;
            if (at >= piece.size) {
                at -= piece.size;
                continue;
            }
            const auto take = static_cast<std::size_t>(std::min<std::uint64_t>(n, piece.size - at));
            if (!file.CopyAt(piece.offset + at, out, take)) return false;
            out += take;
            n -= take;
            at = 0;
        }
        return n == 0;
    }
};

std::int64_t Granule(const unsigned char* header) {
    std::uint64_t g = 0;
    for (int i = 7; i >= 0; --i) g = g << 8 | header[6 + i];
    return static_cast<std::int64_t>(g);
}

struct Headers {
    std::vector<Packet> packets;
    std::int64_t firstGranule = 0;
};

// The first `count` packets, from the page at the start of the file on, as TagLib indexes them;
// nothing where TagLib would find no such packet or read it short.
std::optional<Headers> HeaderPackets(const EndsCachedStream& file, std::uint64_t size,
                                     std::size_t count) {
    Headers headers;
    headers.packets.emplace_back();
    // Every page takes its 27-byte header at least, so the walk ends within the file.
    for (std::uint64_t at = 0; headers.packets.size() <= count;) {
        // The header and the longest lacing table in one read: a page the picture fills is
        // read no further.
        unsigned char header[kPageHeader + 255];
        const auto got = static_cast<std::size_t>(
            std::min<std::uint64_t>(sizeof header, size - std::min(at, size)));
        if (got < kPageHeader || !file.CopyAt(at, header, got) ||
            std::memcmp(header, "OggS", 4) != 0)
            return std::nullopt;
        const std::size_t segments = header[26];
        if (segments == 0 || (header[5] & kLastPageOfStream) != 0 || kPageHeader + segments > got)
            return std::nullopt;
        if (at == 0) headers.firstGranule = Granule(header);
        std::uint64_t data = at + kPageHeader + segments;
        for (std::size_t i = 0; i < segments; ++i) {
            const unsigned char lacing = header[kPageHeader + i];
            if (data + lacing > size) return std::nullopt;
            headers.packets.back().Add(data, lacing);
            data += lacing;
            if (lacing < 255) headers.packets.emplace_back();
        }
        at = data;
    }
    headers.packets.resize(count);
    return headers;
}

// The granule position of the last page as TagLib finds it: the last "OggS" in 1024-byte
// buffers read backwards from the end, which miss a marker across two of them. Zero-or-more
// when found, -1 for none (TagLib then states no length), nothing past the last 256 KiB.
std::optional<std::int64_t> LastGranule(const EndsCachedStream& file, std::uint64_t size) {
    constexpr std::uint64_t kBuffer = 1024;
    std::uint64_t offset = size + 4;
    std::uint64_t length = kBuffer;
    unsigned char buffer[kBuffer];
    for (int n = 0; n < 256; ++n) {
        if (offset > length) {
            offset -= length;
        } else {
            length = offset;
            offset = 0;
        }
        if (offset >= size) return -1;
        const auto got = static_cast<std::size_t>(std::min(length, size - offset));
        if (!file.CopyAt(offset, buffer, got)) return std::nullopt;
        for (std::size_t i = got >= 4 ? got - 4 + 1 : 0; i-- > 0;) {
            if (std::memcmp(buffer + i, "OggS", 4) != 0) continue;
            const std::uint64_t page = offset + i;
            unsigned char header[kPageHeader];
            if (page + kPageHeader > size || !file.CopyAt(page, header, kPageHeader) ||
                header[26] == 0 || page + kPageHeader + header[26] > size)
                return -1;
            return Granule(header);
        }
        if (offset == 0) return -1;
    }
    return std::nullopt;
}

std::uint32_t LittleEndian(const unsigned char* p, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
    return v;
}

// TagLib's arithmetic for the length and bit rate (kbit/s) of frames at a rate: rounded halves.
void MeasureFrames(std::int64_t frames, double rate, std::uint64_t audioBytes,
                   SongFileReading& reading) {
    if (frames <= 0) return;
    const double length = static_cast<double>(frames) * 1000.0 / rate;
    const double kbits = static_cast<double>(audioBytes) * 8.0 / length;
    if (length + 0.5 >= INT_MAX || kbits + 0.5 >= INT_MAX) return;
    reading.lengthMs = static_cast<int>(length + 0.5);
    const int rounded = static_cast<int>(kbits + 0.5);
    reading.bitrate = rounded > 0 && rounded <= INT32_MAX / 1000 ? rounded * 1000 : 0;
}

}  // namespace

std::optional<SongFileReading> ReadPicturedOggFile(const EndsCachedStream& file, std::uint64_t size,
                                                   SongFormat format, bool readTag, bool measure) {
    // Vorbis has three header packets, Opus two: the identification packet, which begins the
    // first page, says which.
    unsigned char page[kPageHeader];
    unsigned char kind[7] = {};
    const bool vorbisFirst = file.CopyAt(0, page, kPageHeader) &&
                             file.CopyAt(kPageHeader + page[26], kind, sizeof kind) &&
                             std::memcmp(kind, "\x01vorbis", 7) == 0;
    const std::size_t count = vorbisFirst ? 3 : 2;
    const auto first = HeaderPackets(file, size, count);
    if (!first) return std::nullopt;
    unsigned char id[28] = {};
    unsigned char tags[8] = {};
    const Packet& identification = first->packets[0];
    const Packet& comment = first->packets[1];
    if (!identification.CopyAt(file, 0, id,
                               std::min<std::size_t>(identification.size, sizeof id)) ||
        !comment.CopyAt(file, 0, tags, std::min<std::size_t>(comment.size, sizeof tags)))
        return std::nullopt;
    const bool vorbis = format == SongFormat::OggVorbis && identification.size >= sizeof id &&
                        std::memcmp(id, "\x01vorbis", 7) == 0 &&
                        std::memcmp(tags, "\x03vorbis", 7) == 0 && LittleEndian(id + 12, 4) > 0;
    const bool opus = !vorbis && identification.size >= 19 && std::memcmp(id, "OpusHead", 8) == 0 &&
                      std::memcmp(tags, "OpusTags", 8) == 0;
    if (!vorbis && !opus) return std::nullopt;

    const std::uint64_t skip = vorbis ? 7 : 8;
    const auto read =
        ReadVorbisComment([&](std::uint64_t at, void* into,
                              std::size_t n) { return comment.CopyAt(file, at + skip, into, n); },
                          comment.size - skip);
    if (!read || !read->picture) return std::nullopt;

    SongFileReading reading;
    reading.size = size;
    reading.recognised = true;
    if (readTag) {
        reading.tag = read->tag;
        reading.tagPresent = reading.tag != SongTag{};
    }
    if (!measure) return reading;
    const auto last = LastGranule(file, size);
    if (!last) return std::nullopt;
    std::uint64_t audioBytes = size - identification.size - comment.size;
    if (vorbis) {
        if (first->packets.size() < 3) return std::nullopt;
        audioBytes -= first->packets[2].size;
        const std::uint32_t rate = LittleEndian(id + 12, 4);
        if (first->firstGranule >= 0 && *last >= 0)
            MeasureFrames(*last - first->firstGranule, rate, audioBytes, reading);
        const auto nominal = static_cast<std::int32_t>(LittleEndian(id + 20, 4));
        if (nominal > 0) reading.bitrate = nominal;
    } else if (first->firstGranule >= 0 && *last >= 0) {
        const std::uint32_t preSkip = LittleEndian(id + 10, 2);
        MeasureFrames(*last - first->firstGranule - preSkip, 48000.0, audioBytes, reading);
    }
    return reading;
}

}  // namespace trackfold
