// Every MPEG stream parser on arbitrary bytes, and measuring them both from memory and through
// the file reader, which must agree.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "formats/mpegframe.h"
#include "formats/mpegstream.h"

namespace {

int MemoryFile() {
    // Being static, one descriptor serves all runs in the process and is not closed between them;
    // a failed creation is kept as well, and the caller then skips the file comparison.
    static const int fd = memfd_create("mpegstream_fuzz", 0);
    return fd;
}

bool SameResult(const std::optional<trackfold::StreamInfo>& a,
                const std::optional<trackfold::StreamInfo>& b) {
    if (a.has_value() != b.has_value()) return false;
    // Both are known here to be filled or both empty, so testing a alone is enough before b is
    // read.
    return !a ||
           (a->lengthMs == b->lengthMs && a->bitrate == b->bitrate &&
            a->audioStart == b->audioStart && a->audioEnd == b->audioEnd && a->frames == b->frames);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace trackfold;
    const std::span<const unsigned char> bytes(data, size);

    FrameHeader header;
    if (const auto parsed = ParseFrameHeader(bytes)) {
        header = *parsed;
    } else if (size > 0) {
        // Still try the tag parsers on every layout of side information.
        header.version = static_cast<MpegVersion>(data[0] % 3);
        // For a first byte of 0x1D (29), the version is 29 % 3 = 2, bit 2 sets crc, and bits 3 and
        // 4 give channel mode 3.
        header.crc = (data[0] & 4) != 0;
        header.channelMode = static_cast<std::uint8_t>((data[0] >> 3) & 3);
    }
    (void)ParseXingTag(bytes, header);
    (void)ParseVbriTag(bytes, header);
    (void)FindStreamStart(bytes, size > 0 ? data[0] % 16 : 0, size);

    const auto fromMemory = MeasureMpegBuffer(bytes);
    const int fd = MemoryFile();
    // Emptying the file first matters because it is reused: after a 500-byte input, a 100-byte one
    // would otherwise keep 400 old bytes at its end. Writing at offset 0 leaves the descriptor's
    // own position out of it.
    if (fd >= 0 && ftruncate(fd, 0) == 0 &&
        pwrite(fd, data, size, 0) == static_cast<ssize_t>(size)) {
        // The memory file has no name in a directory, so its /proc entry supplies the path the
        // file reader needs.
        const auto fromFile = MeasureMpegFile("/proc/self/fd/" + std::to_string(fd));
        if (!SameResult(fromMemory, fromFile)) __builtin_trap();
    }
    return 0;
}
