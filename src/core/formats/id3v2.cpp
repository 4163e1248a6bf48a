/*
 * Validates a tag's ten header bytes and works out the tag's full length from them alone.
 */
#include "formats/id3v2.h"

namespace trackfold {

std::optional<std::uint64_t> Id3v2TagSize(std::span<const unsigned char> header) {
    if (header.size() < kId3v2HeaderSize) return std::nullopt;
    if (header[0] != 'I' || header[1] != 'D' || header[2] != '3') return std::nullopt;
    // Version bytes are never 0xFF; every size byte is 7-bit (syncsafe).
    if (header[3] == 0xFF || header[4] == 0xFF) return std::nullopt;
    std::uint64_t body = 0;
    for (int i = 6; i < 10; ++i) {
        if (header[i] & 0x80) return std::nullopt;
        // Highest byte first, so 00 00 02 01 gives 2 * 128 + 1 = 257.
        body = (body << 7) | header[i];
    }
    const bool hasFooter = (header[5] & 0x10) != 0;
    // The stored size counts neither header nor footer, so an empty body gives 10 or 20.
    return kId3v2HeaderSize + body + (hasFooter ? kId3v2HeaderSize : 0);
}

}  // namespace trackfold
