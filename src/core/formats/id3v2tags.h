#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "formats/tagread.h"

namespace trackfold {

// ID3v2 tags (2.2, 2.3 and 2.4, every text encoding, unsynchronised or not) are read with TagLib.
// A file may begin with several tags one after the other; each field comes from the first of them
// that has it. Texts are UTF-8; the year is the first four characters of the recording time; the
// genre is a name of the genre table where the tag gives a number.

// The tags at the start of the file at `path`. Matches TagReader.
TagReadResult ReadId3v2Tags(const std::string& path);
// The same from an open regular file of `size` bytes whose first bytes are `head`; a file whose
// head is no ID3v2 header costs nothing more.
TagReadResult ReadId3v2Tags(int fd, std::uint64_t size, std::span<const unsigned char> head);
// The same from the `size` bytes at `offset` of an open regular file (the ID3 chunk of a WAV or
// AIFF file): the frames not read, pictures above all, are not read from the file either.
TagReadResult ReadId3v2TagsAt(int fd, std::uint64_t offset, std::uint64_t size);
// The same from bytes holding the tags as a file begins with them.
TagReadResult ParseId3v2Tags(std::span<const unsigned char> bytes);

// The genre cell for the text of a TCON frame: "(17)", "17" and "(17)Rock" all name genre 17 of
// the table ("(17)Rock" gives its refinement "Rock"); any other text stays as it is.
std::string ResolveId3v2Genre(std::string_view text);

}  // namespace trackfold
