/*
 * Walks the frame headers of one ID3v2 tag and converts between the ways such tags store sizes and
 * bytes. Both WalkId3v2Frames overloads end in Walk, which fetches bytes through a callback and
 * stops at the first thing it cannot follow, leaving `whole` false. Offsets count bytes as the
 * source gives them, so a tag that IsUnsynchronisedTag accepts has to pass through
 * WithoutUnsynchronisation before the walk. Id3v2FrameHeader relies on the walk's record of how
 * the sizes were read.
 */
#include "mp3/id3v2frames.h"

#include "mp3/id3v2.h"

namespace trackfold {

namespace {

bool IsFrameIdCharacter(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Big-endian: 00 00 02 01 is 257 with seven bits to a byte and 513 with eight.
std::uint64_t SizeField(std::span<const unsigned char> bytes, bool syncsafe) {
    std::uint64_t size = 0;
    for (const unsigned char b : bytes)
        size = syncsafe ? (size << 7) | (b & 0x7F) : (size << 8) | b;
    return size;
}

Id3v2FrameWalk Walk(const Id3v2ByteSource& bytes, bool syncsafeSizes) {
    Id3v2FrameWalk walk;
    const auto header = bytes(0, kId3v2HeaderSize);
    if (!header) return walk;
    const auto total = Id3v2TagSize(*header);
    const int version = (*header)[3];
    if (!total || version < 2 || version > 4) return walk;
    walk.version = version;
    walk.flags = (*header)[5];
    walk.syncsafeSizes = syncsafeSizes;
    // The total counts a footer, which holds no frames, so the walk has to end before it.
    const std::uint64_t end = *total - ((walk.flags & 0x10) ? kId3v2HeaderSize : 0);
    std::uint64_t at = kId3v2HeaderSize;
    if (walk.flags & 0x40) {
        // In 2.2 the flag means a compression no one ever defined.
        if (version == 2) return walk;
        const auto field = bytes(at, 4);
        if (!field) return walk;
        // 2.3 counts the bytes after the size field (6 or 10), 2.4 the whole extended header.
        const std::uint64_t size = SizeField(*field, version == 4);
        at += version == 3 ? 4 + size : size;
        // A 2.4 size counts its own field and is at least 6; less would start the frames inside
        // the extended header.
        if ((version == 4 && size < 6) || at > end) return walk;
    }
    const std::size_t idSize = version == 2 ? 3 : 4;
    const std::size_t headerSize = version == 2 ? 6 : 10;
    for (; at + headerSize <= end;) {
        const auto frame = bytes(at, headerSize);
        if (!frame) return walk;
        if ((*frame)[0] == 0) break;  // padding
        for (std::size_t i = 0; i < idSize; ++i)
            if (!IsFrameIdCharacter((*frame)[i])) return walk;
        const auto sizeBytes = frame->subspan(idSize, version == 2 ? 3 : 4);
        const bool syncsafe = version == 4 && syncsafeSizes;
        // A set top bit rules out a syncsafe size; giving up here lets WalkId3v2Frames try plain
        // sizes.
        if (syncsafe)
            for (const unsigned char b : sizeBytes)
                if (b & 0x80) return walk;
        const std::uint64_t size = SizeField(sizeBytes, syncsafe);
        if (at + headerSize + size > end) return walk;
        walk.frames.push_back({std::string(reinterpret_cast<const char*>(frame->data()), idSize),
                               at, headerSize, size});
        at += headerSize + size;
    }
    walk.whole = true;
    return walk;
}

}  // namespace

// Sizes below 128 read the same both ways, so only a walk that fails shows that a 2.4 tag may hold
// plain sizes. The second walk counts only if it is whole; otherwise the frames found by the first
// are returned.
Id3v2FrameWalk WalkId3v2Frames(const Id3v2ByteSource& bytes) {
    Id3v2FrameWalk walk = Walk(bytes, true);
    if (walk.version == 4 && !walk.whole) {
        Id3v2FrameWalk plain = Walk(bytes, false);
        if (plain.whole) return plain;
    }
    return walk;
}

Id3v2FrameWalk WalkId3v2Frames(std::span<const unsigned char> tag) {
    return WalkId3v2Frames([tag](std::uint64_t offset,
                                 std::size_t n) -> std::optional<std::span<const unsigned char>> {
        // The offset is checked first so that the subtraction cannot wrap.
        if (offset > tag.size() || n > tag.size() - offset) return std::nullopt;
        return tag.subspan(static_cast<std::size_t>(offset), n);
    });
}

bool IsUnsynchronisedTag(std::span<const unsigned char> tag) {
    return Id3v2TagSize(tag) && tag[3] <= 3 && (tag[5] & 0x80) != 0;
}

std::string WithoutUnsynchronisation(std::span<const unsigned char> tag) {
    std::string out(reinterpret_cast<const char*>(tag.data()), tag.size());
    if (!IsUnsynchronisedTag(tag)) return out;
    out.resize(kId3v2HeaderSize);
    out[5] = static_cast<char>(tag[5] & ~0x80);
    for (std::size_t i = kId3v2HeaderSize; i < tag.size(); ++i) {
        out += static_cast<char>(tag[i]);
        // Drops the one zero stored after FF: FF 00 00 becomes FF 00, the second zero being data.
        if (tag[i] == 0xFF && i + 1 < tag.size() && tag[i + 1] == 0) ++i;
    }
    const std::string size = Id3v2SizeBytes(out.size() - kId3v2HeaderSize, 4, true);
    out.replace(6, 4, size);
    return out;
}

std::string Id3v2FrameHeader(std::span<const unsigned char> stored, const Id3v2FrameWalk& walk,
                             const Id3v2FrameSpan& frame) {
    std::string header(reinterpret_cast<const char*>(stored.data()), stored.size());
    if (walk.version == 4 && !walk.syncsafeSizes && header.size() == 10)
        header.replace(4, 4, Id3v2SizeBytes(frame.dataSize, 4, true));
    return header;
}

// Most significant byte first: 300 in four bytes is 00 00 02 2C when syncsafe and 00 00 01 2C when
// not.
std::string Id3v2SizeBytes(std::uint64_t value, int bytes, bool syncsafe) {
    std::string out;
    for (int i = bytes - 1; i >= 0; --i) {
        const int shift = i * (syncsafe ? 7 : 8);
        out += static_cast<char>((value >> shift) & (syncsafe ? 0x7F : 0xFF));
    }
    return out;
}

}  // namespace trackfold
