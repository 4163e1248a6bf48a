#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

namespace trackfold {

// What walking the frames of an ADTS stream (raw AAC, ".aac") yields.
struct AdtsInfo {
    std::uint64_t frames = 0;   // raw data blocks, 1024 samples each
    std::uint64_t samples = 0;  // per channel
    std::int32_t sampleRate = 0;
    std::int32_t channels = 0;
    std::uint64_t audioBytes = 0;
    std::int64_t lengthMs = 0;
    std::int32_t bitrate = 0;  // bit/s, the average over the stream
};

// Reads up to `n` bytes at `offset` into `into`; returns how many it read.
using ReadAt = std::function<std::size_t(std::uint64_t offset, unsigned char* into, std::size_t n)>;

// Walks the stream of `size` bytes frame header by frame header (an ID3v2 tag in front is
// skipped) and stops at the first byte that starts no frame, so trailing tags are passed over.
// Nothing when the stream does not start with a frame. Every length is taken from the stream
// and checked against `size`; only the headers are read.
std::optional<AdtsInfo> MeasureAdts(const ReadAt& read, std::uint64_t size);

}  // namespace trackfold
