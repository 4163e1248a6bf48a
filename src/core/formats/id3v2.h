#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace trackfold {

// An ID3v2 tag starts with a ten-byte header: "ID3", two version bytes, a flag byte and a
// four-byte syncsafe body size. A footer of ten more bytes follows the body when flag 0x10 is set.
inline constexpr std::size_t kId3v2HeaderSize = 10;

// Tag bytes held in a string, as the parsers and renderers take them.
inline std::span<const unsigned char> ByteSpan(std::string_view s) {
    return {reinterpret_cast<const unsigned char*>(s.data()), s.size()};
}
// Several tags may follow each other at the start of a file; more than this many in a row is no
// real file's layout but a trap.
inline constexpr int kMaxId3v2TagsInARow = 8;

// The total length of the ID3v2 tag that `header` (the file's first bytes, at least ten) starts
// with, or nothing when it does not start with a valid ID3v2 header.
std::optional<std::uint64_t> Id3v2TagSize(std::span<const unsigned char> header);

}  // namespace trackfold
