// The ADTS frame walk on arbitrary bytes: every read stays inside the stream, and what it finds
// adds up.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "formats/adtsstream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const trackfold::ReadAt read = [&](std::uint64_t offset, unsigned char* into, std::size_t n) {
        if (offset > size) std::abort();
        const std::size_t got = std::min<std::size_t>(n, size - static_cast<std::size_t>(offset));
        std::memcpy(into, data + offset, got);
        return got;
    };
    const auto info = trackfold::MeasureAdts(read, size);
    if (info && (info->audioBytes > size || info->samples != info->frames * 1024)) std::abort();
    return 0;
}
