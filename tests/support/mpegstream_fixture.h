#pragma once

// Synthetic MPEG audio streams for tests and benchmarks. A frame is a valid header followed by
// zero bytes: all-zero side information and allocation decode as silence in every layer. Frame
// sizes are worked out here from the standard's formulas, not by the code under test.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "formats/mpegframe.h"

namespace trackfold::testing {

struct FrameFormat {
    MpegVersion version = MpegVersion::Mpeg1;
    int layer = 3;
    int sampleRate = 44100;
    bool mono = false;

    bool Mpeg1() const { return version == MpegVersion::Mpeg1; }
    int SamplesPerFrame() const { return layer == 1 ? 384 : (layer == 3 && !Mpeg1()) ? 576 : 1152; }
    // Bytes (layer I: four-byte slots) per frame are Coefficient × bit rate ÷ sample rate.
    int Coefficient() const { return layer == 1 ? 12 : (layer == 3 && !Mpeg1()) ? 72 : 144; }
    int SlotSize() const { return layer == 1 ? 4 : 1; }
};

inline int BitrateIndex(const FrameFormat& f, int kbps) {
    static const int table[2][3][15] = {
        {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}},
        {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
         {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
         {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
    };
    for (int i = 1; i < 15; ++i)
        if (table[f.Mpeg1() ? 1 : 0][f.layer - 1][i] == kbps) return i;
    return -1;
}

inline std::string FrameHeaderBytes(const FrameFormat& f, int kbps, bool padding) {
    const int versionBits = f.version == MpegVersion::Mpeg1   ? 3
                            : f.version == MpegVersion::Mpeg2 ? 2
                                                              : 0;
    const int base = f.version == MpegVersion::Mpeg1   ? 44100
                     : f.version == MpegVersion::Mpeg2 ? 22050
                                                       : 11025;
    const int rates[3] = {base,
                          base == 44100   ? 48000
                          : base == 22050 ? 24000
                                          : 12000,
                          base == 44100   ? 32000
                          : base == 22050 ? 16000
                                          : 8000};
    int ri = 0;
    for (int i = 0; i < 3; ++i)
        if (rates[i] == f.sampleRate) ri = i;
    std::string h(4, '\0');
    h[0] = static_cast<char>(0xFF);
    h[1] = static_cast<char>(0xE0 | versionBits << 3 | (4 - f.layer) << 1 | 1);  // no CRC
    h[2] = static_cast<char>(BitrateIndex(f, kbps) << 4 | ri << 2 | (padding ? 2 : 0));
    h[3] = static_cast<char>(f.mono ? 0xC0 : 0x40);  // mono or joint stereo
    return h;
}

// Writes frames one after another, padding them the way an encoder does so that the average
// frame size matches the bit rate exactly.
class StreamWriter {
  public:
    explicit StreamWriter(FrameFormat format) : f_(format) {}

    void Frame(int kbps) {
        const long numerator = long{f_.Coefficient()} * kbps * 1000;
        remainder_ += numerator % f_.sampleRate;
        const bool pad = remainder_ >= f_.sampleRate;
        if (pad) remainder_ -= f_.sampleRate;
        const long size = (numerator / f_.sampleRate + (pad ? 1 : 0)) * f_.SlotSize();
        bytes_ += FrameHeaderBytes(f_, kbps, pad);
        bytes_.append(static_cast<std::size_t>(size - 4), '\0');
        ++frames_;
    }
    void Frames(int kbps, int count) {
        for (int i = 0; i < count; ++i) Frame(kbps);
    }

    const std::string& Bytes() const { return bytes_; }
    int FrameCount() const { return frames_; }

  private:
    FrameFormat f_;
    std::string bytes_;
    long remainder_ = 0;
    int frames_ = 0;
};

inline std::size_t SideInfoSize(const FrameFormat& f) {
    return f.Mpeg1() ? (f.mono ? 17 : 32) : (f.mono ? 9 : 17);
}

inline void PutBigEndian32(std::string& s, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        s[at + static_cast<std::size_t>(i)] = static_cast<char>(v >> (24 - 8 * i));
}

// An unpadded layer III frame at `kbps` that carries a Xing ("Info" when `info`) tag with frame
// and byte counts, a seek table, and a LAME extension when `delayPadding` is given.
inline std::string XingFrame(const FrameFormat& f, int kbps, bool info, std::uint32_t frames,
                             std::uint32_t bytes,
                             std::optional<std::pair<int, int>> delayPadding = std::nullopt) {
    const std::size_t size = static_cast<std::size_t>(f.Coefficient() * kbps * 1000 / f.sampleRate);
    std::string frame = FrameHeaderBytes(f, kbps, false);
    frame.resize(size, '\0');
    std::size_t at = 4 + SideInfoSize(f);
    frame.replace(at, 4, info ? "Info" : "Xing");
    PutBigEndian32(frame, at + 4, 0x0F);
    PutBigEndian32(frame, at + 8, frames);
    PutBigEndian32(frame, at + 12, bytes);
    for (int i = 0; i < 100; ++i)
        frame[at + 16 + static_cast<std::size_t>(i)] = static_cast<char>(i * 255 / 100);
    PutBigEndian32(frame, at + 116, 57);
    if (delayPadding) {
        const std::size_t lame = at + 120;
        frame.replace(lame, 9, "LAME3.100");
        const auto [delay, padding] = *delayPadding;
        frame[lame + 21] = static_cast<char>(delay >> 4);
        frame[lame + 22] = static_cast<char>((delay & 0x0F) << 4 | padding >> 8);
        frame[lame + 23] = static_cast<char>(padding & 0xFF);
    }
    return frame;
}

// A layer III frame carrying a VBRI tag, 32 bytes after its header.
inline std::string VbriFrame(const FrameFormat& f, int kbps, std::uint32_t frames,
                             std::uint32_t bytes) {
    const std::size_t size = static_cast<std::size_t>(f.Coefficient() * kbps * 1000 / f.sampleRate);
    std::string frame = FrameHeaderBytes(f, kbps, false);
    frame.resize(size, '\0');
    frame.replace(36, 4, "VBRI");
    frame[41] = 1;  // version
    PutBigEndian32(frame, 46, bytes);
    PutBigEndian32(frame, 50, frames);
    return frame;
}

// An ID3v2.3 tag of `body` bytes (the body is taken as it is).
inline std::string Id3v2Tag(const std::string& body) {
    std::string tag = "ID3";
    tag += '\x03';
    tag += '\0';
    tag += '\0';
    const std::size_t n = body.size();
    for (int shift : {21, 14, 7, 0}) tag += static_cast<char>((n >> shift) & 0x7F);
    return tag + body;
}

inline std::string Id3v1Tag() {
    std::string tag = "TAG";
    tag.resize(128, ' ');
    tag[127] = static_cast<char>(0xFF);  // genre 255 ("none")
    return tag;
}

}  // namespace trackfold::testing
