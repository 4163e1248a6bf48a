#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "formats/tagfields.h"

namespace trackfold {

inline constexpr std::size_t kId3v1TagSize = 128;
// The tag is looked for in a window of this many bytes near the end of the file, so a tag
// followed by some other data is still found.
inline constexpr std::size_t kTagWindowSize = 255;

// True when the file name's extension (from its last dot) is ".mp3", ".mp2" or ".mp1" in any
// letter case.
bool IsMpegFileName(std::string_view path);

// The file operations. Detection and reading open the file for reading only, so read-only files
// and media read normally; writing and removal leave a read-only file alone. None reports an
// error: a file that cannot be used behaves as untagged.

// True when `path` has an MPEG file name and a tag marker lies in the detection window.
bool DetectId3v1Tag(const std::string& path);
// Reads the tag into `fields` and returns true; leaves `fields` untouched when there is none.
// The file name is not looked at.
bool ReadId3v1Tag(const std::string& path, TagFields& fields);
// Writes a tag over the one that is there, or appends one. Files of 128 bytes or fewer, and
// read-only files, are left alone without a word; the file name is not looked at. Without `track`
// the tag keeps the track number of the one it replaces; 0 writes none. The new file is written
// beside the old one and renamed over it (a file with several hard links is written in place), so
// a failure leaves the old bytes and size. Empty on success (or when left alone), else the reason
// for the user.
std::string WriteId3v1Tag(const std::string& path, std::string_view songname,
                          std::string_view artist, std::string_view album, std::string_view genre,
                          std::string_view comment, std::string_view year,
                          std::optional<int> track = std::nullopt);
// Cuts the file at its tag marker; only for tagged files with an MPEG file name.
void RemoveId3v1Tag(const std::string& path);

// The byte-level rules, free of any file. The detection window D is the 255 bytes that end one
// byte before the end of the file; the reading window R is the last 255 bytes. `window` is what a
// read of that window gave: a short read, or a file too small for a whole window, holds no
// marker.

// Where the window's file offset starts, or nothing when the window would begin before the file.
std::optional<std::uint64_t> DetectionWindowOffset(std::uint64_t fileSize);
std::optional<std::uint64_t> ReadingWindowOffset(std::uint64_t fileSize);

// The offset inside `window` of the highest "TAG" lying wholly in it.
std::optional<std::size_t> LastTagMarker(std::span<const unsigned char> window);

// What a file of `fileSize` bytes whose reading window holds `window` reads as. Tag bytes that
// would lie past the end of the file read as zero bytes.
std::optional<TagFields> ParseTagWindow(std::span<const unsigned char> window,
                                        std::uint64_t fileSize);
// The ID3v1.1 track number of a 128-byte tag, or 0.
int Id3v1Track(std::span<const unsigned char, kId3v1TagSize> tag);
// The fields of a 128-byte tag: zero bytes read as blanks, trailing blanks are dropped.
TagFields DecodeId3v1Tag(std::span<const unsigned char, kId3v1TagSize> tag);
// The 128 bytes written for these texts, each in Windows-1252 and cut to its field's width; a
// track number of 1-255 makes it an ID3v1.1 tag with a 28-byte comment.
std::array<unsigned char, kId3v1TagSize> RenderId3v1Tag(
    std::string_view songname, std::string_view artist, std::string_view album,
    std::string_view genre, std::string_view comment, std::string_view year, int track = 0);
// Where a tag is written into a file of `fileSize` bytes whose detection window holds `window`:
// at the last marker, or at the end of the file when there is none.
std::uint64_t TagWriteOffset(std::span<const unsigned char> window, std::uint64_t fileSize);
// Where removal cuts a file whose reading window holds `window`, or nothing.
std::optional<std::uint64_t> TagCutOffset(std::span<const unsigned char> window,
                                          std::uint64_t fileSize);

}  // namespace trackfold
