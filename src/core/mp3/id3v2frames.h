#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace trackfold {

// Our own walk over the frames of one ID3v2 tag (versions 2.2, 2.3 and 2.4). TagLib stops reading
// at the first frame it does not take (an empty frame, as some players write for every field
// they leave blank, or a damaged one) and 1.13 misreads the size of a 2.3 extended header, so
// that it sees none of the frames after it; whatever TagLib is given to read or write is chosen
// from this walk.

struct Id3v2FrameSpan {
    std::string id;            // three letters in 2.2, four otherwise
    std::uint64_t offset = 0;  // of the frame's header, from the tag's first byte
    std::size_t headerSize = 0;
    std::uint64_t dataSize = 0;

    std::uint64_t end() const { return offset + headerSize + dataSize; }
};

struct Id3v2FrameWalk {
    int version = 0;  // 2, 3 or 4; 0 when the bytes begin with no ID3v2 header
    unsigned char flags = 0;
    std::vector<Id3v2FrameSpan> frames;
    // 2.4 frame sizes are syncsafe, except in tags whose writer put plain numbers there.
    bool syncsafeSizes = true;
    // The walk reached the padding or the end of the tag with every frame within it: the frames
    // are all the tag holds.
    bool whole = false;
};

// `n` bytes of the tag at `offset` from its first byte, or nothing when they cannot be had.
using Id3v2ByteSource = std::function<std::optional<std::span<const unsigned char>>(
    std::uint64_t offset, std::size_t n)>;

// The frames of the tag whose bytes `bytes` gives, reading only the headers. The tag must be
// free of 2.2/2.3 unsynchronisation (WithoutUnsynchronisation). 2.4 frame sizes that are plain
// numbers where syncsafe ones belong, as an old encoder wrote them, are read as they were meant.
Id3v2FrameWalk WalkId3v2Frames(const Id3v2ByteSource& bytes);
Id3v2FrameWalk WalkId3v2Frames(std::span<const unsigned char> tag);

// True when the 2.2 or 2.3 tag `tag` begins with is unsynchronised as a whole.
bool IsUnsynchronisedTag(std::span<const unsigned char> tag);
// The tag with its unsynchronisation undone: the header's flag cleared and its size made the
// new one; any other tag as it is.
std::string WithoutUnsynchronisation(std::span<const unsigned char> tag);

// The header of `frame` as a tag of the walk's version holds it: as stored, but for 2.4 sizes
// that were plain numbers, which become syncsafe.
std::string Id3v2FrameHeader(std::span<const unsigned char> stored, const Id3v2FrameWalk& walk,
                             const Id3v2FrameSpan& frame);

// The ID3v2 size field of `value` in `bytes` bytes, seven bits to a byte when `syncsafe`.
std::string Id3v2SizeBytes(std::uint64_t value, int bytes, bool syncsafe);

}  // namespace trackfold
