#include "formats/adtsstream.h"

#include <algorithm>
#include <array>
#include <memory>

#include "formats/id3v2.h"

namespace trackfold {

namespace {

constexpr std::size_t kHeaderSize = 7;
constexpr std::array<std::int32_t, 13> kSampleRates = {
    96000, 88200, 64000, 48000, 44100, 32000, 24000, 22050, 16000, 12000, 11025, 8000, 7350};
// Headers are read through a window of this size, so a walk reads each byte of the file once at
// most and never holds more than this.
constexpr std::size_t kWindowSize = 1 << 16;

struct Header {
    std::size_t frameLength = 0;
    std::int32_t sampleRate = 0;
    std::int32_t channels = 0;
    int blocks = 0;
};

std::optional<Header> ParseHeader(const unsigned char* h) {
    // Sync word, layer 0.
    if (h[0] != 0xFF || (h[1] & 0xF6) != 0xF0) return std::nullopt;
    const int rateIndex = (h[2] >> 2) & 0x0F;
    if (rateIndex >= static_cast<int>(kSampleRates.size())) return std::nullopt;
    Header header;
    header.sampleRate = kSampleRates[static_cast<std::size_t>(rateIndex)];
    header.channels = ((h[2] & 0x01) << 2) | (h[3] >> 6);
    header.frameLength = (static_cast<std::size_t>(h[3] & 0x03) << 11) |
                         (static_cast<std::size_t>(h[4]) << 3) | (h[5] >> 5);
    header.blocks = (h[6] & 0x03) + 1;
    const bool crc = (h[1] & 0x01) == 0;
    if (header.frameLength < kHeaderSize + (crc ? 2u : 0u)) return std::nullopt;
    return header;
}

// A window over the file that moves forward as the walk does.
class Window {
  public:
    // Not zeroed: the walk reads nothing but what was read into it.
    Window(const ReadAt& read, std::uint64_t size)
        : read_(read),
          size_(size),
          bytes_(std::make_unique_for_overwrite<unsigned char[]>(kWindowSize)) {}

    // The `n` bytes at `offset`, or nullptr when the file has fewer.
    const unsigned char* At(std::uint64_t offset, std::size_t n) {
        if (offset > size_ || size_ - offset < n) return nullptr;
        if (offset < start_ || offset + n > start_ + filled_) {
            const std::size_t want =
                static_cast<std::size_t>(std::min<std::uint64_t>(kWindowSize, size_ - offset));
            filled_ = read_(offset, bytes_.get(), want);
            start_ = offset;
            if (filled_ < n) return nullptr;
        }
        return bytes_.get() + (offset - start_);
    }

  private:
    const ReadAt& read_;
    std::uint64_t size_;
    std::uint64_t start_ = 0;
    std::unique_ptr<unsigned char[]> bytes_;
    std::size_t filled_ = 0;
};

}  // namespace

std::optional<AdtsInfo> MeasureAdts(const ReadAt& read, std::uint64_t size) {
    Window window(read, size);
    std::uint64_t offset = 0;
    // Tags in front, several of them perhaps; each length is checked against the file.
    for (;;) {
        const unsigned char* head = window.At(offset, kId3v2HeaderSize);
        if (!head) return std::nullopt;
        const auto tag = Id3v2TagSize(std::span<const unsigned char>(head, kId3v2HeaderSize));
        if (!tag) break;
        if (*tag > size - offset) return std::nullopt;
        offset += *tag;
    }

    AdtsInfo info;
    while (const unsigned char* bytes = window.At(offset, kHeaderSize)) {
        const auto header = ParseHeader(bytes);
        if (!header || header->frameLength > size - offset) break;
        if (info.frames == 0) {
            info.sampleRate = header->sampleRate;
            info.channels = header->channels;
        } else if (header->sampleRate != info.sampleRate) {
            break;
        }
        info.frames += static_cast<std::uint64_t>(header->blocks);
        info.audioBytes += header->frameLength;
        offset += header->frameLength;
    }
    if (info.frames == 0) return std::nullopt;
    info.samples = info.frames * 1024;
    const auto rate = static_cast<std::uint64_t>(info.sampleRate);
    info.lengthMs = static_cast<std::int64_t>(info.samples * 1000 / rate);
    info.bitrate = static_cast<std::int32_t>(info.audioBytes * 8 * rate / info.samples);
    return info;
}

}  // namespace trackfold
