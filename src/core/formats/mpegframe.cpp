/*
 * Decodes the four-byte header of an MPEG audio frame and works out the frame's size, its sample
 * count and where its side information ends. ParseFrameHeader refuses reserved values before any
 * lookup, which keeps the table indexes in range. Frame sizes come from a table computed at
 * compile time out of the bit rates and sample rates, so no division is left for the parse itself.
 */
#include "formats/mpegframe.h"

namespace trackfold {

namespace {

// kbit/s by [MPEG-1?][layer - 1][index]; index 0 (free format) and 15 (invalid) are refused
// before the table is read.
constexpr std::int16_t kBitrates[2][3][15] = {
    {
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
    },
    {
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
    },
};

// Rows follow the order of MpegVersion, whose value is used as the index; the two must change
// together.
constexpr std::int32_t kSampleRates[3][3] = {
    {44100, 48000, 32000},
    {22050, 24000, 16000},
    {11025, 12000, 8000},
};

// Frame sizes without padding by [version][layer - 1][bit-rate index][sample-rate index], worked
// out once: the header walk looks one up for every frame of a file.
struct SizeTable {
    // The largest entry is 144 * 160000 / 8000 = 2880, so 16 bits are enough. Entries for bit-rate
    // index 0 stay zero.
    std::int16_t size[3][3][15][3] = {};
};

constexpr SizeTable MakeSizeTable() {
    SizeTable t;
    for (int v = 0; v < 3; ++v)
        for (int layer = 1; layer <= 3; ++layer)
            for (int b = 1; b < 15; ++b)
                for (int r = 0; r < 3; ++r) {
                    const int bitrate = kBitrates[v == 0 ? 1 : 0][layer - 1][b] * 1000;
                    const int rate = kSampleRates[v][r];
                    const int size = layer == 1               ? 12 * bitrate / rate * 4
                                     : (layer == 2 || v == 0) ? 144 * bitrate / rate
                                                              : 72 * bitrate / rate;
                    t.size[v][layer - 1][b][r] = static_cast<std::int16_t>(size);
                }
    return t;
}

constexpr SizeTable kSizes = MakeSizeTable();

}  // namespace

std::optional<FrameHeader> ParseFrameHeader(std::span<const unsigned char> bytes) {
    if (bytes.size() < kFrameHeaderSize) return std::nullopt;
    const unsigned b1 = bytes[1], b2 = bytes[2], b3 = bytes[3];
    // Eleven set bits mark a header: the whole first byte and the top three bits of the second.
    if (bytes[0] != 0xFF || (b1 & 0xE0) != 0xE0) return std::nullopt;
    const unsigned versionBits = (b1 >> 3) & 3;
    const unsigned layerBits = (b1 >> 1) & 3;
    const unsigned bitrateIndex = b2 >> 4;
    const unsigned rateIndex = (b2 >> 2) & 3;
    // Reserved values; emphasis 2 is reserved too and refusing it rejects more false syncs.
    if (versionBits == 1 || layerBits == 0 || bitrateIndex == 0 || bitrateIndex == 15 ||
        rateIndex == 3 || (b3 & 3) == 2)
        return std::nullopt;

    FrameHeader h;
    h.version = versionBits == 3   ? MpegVersion::Mpeg1
                : versionBits == 2 ? MpegVersion::Mpeg2
                                   : MpegVersion::Mpeg25;
    const int v = static_cast<int>(h.version);
    // The layer is stored in reverse: bits 3 mean layer I, bits 1 layer III.
    h.layer = 4 - static_cast<int>(layerBits);
    // The protection bit is inverted: clear means that a CRC follows.
    h.crc = (b1 & 1) == 0;
    const bool mpeg1 = h.version == MpegVersion::Mpeg1;
    h.bitrate = kBitrates[mpeg1 ? 1 : 0][h.layer - 1][bitrateIndex] * 1000;
    h.sampleRate = kSampleRates[v][rateIndex];
    h.padding = (b2 & 2) != 0;
    h.channelMode = static_cast<std::uint8_t>(b3 >> 6);
    h.samplesPerFrame = h.layer == 1 ? 384 : (h.layer == 2 || mpeg1) ? 1152 : 576;
    h.frameSize = kSizes.size[v][h.layer - 1][bitrateIndex][rateIndex] +
                  (h.padding ? (h.layer == 1 ? 4 : 1) : 0);
    return h;
}

bool SameStream(const FrameHeader& a, const FrameHeader& b) {
    return a.version == b.version && a.layer == b.layer && a.sampleRate == b.sampleRate;
}

// The sizes are those of layer III, and the layer is not checked here. An MPEG-1 stereo frame
// gives 4 + 32 = 36, or 38 with a CRC.
std::size_t SideInfoEnd(const FrameHeader& header) {
    const bool mono = header.channelMode == 3;
    const std::size_t side =
        header.version == MpegVersion::Mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17);
    return kFrameHeaderSize + (header.crc ? 2 : 0) + side;
}

}  // namespace trackfold
