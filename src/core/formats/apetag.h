#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "formats/tagfields.h"

namespace trackfold {

inline constexpr std::size_t kApeFooterSize = 32;

// Where an APEv2 tag lies in a file: from its header (or first item) to the end of its footer.
struct ApeTagSpan {
    std::uint64_t start = 0;
    std::uint64_t end = 0;
};

// The APEv2 tag of the open regular file `fd` whose footer ends at `end` (the end of the file, or
// where its ID3v1 tag begins), lying wholly at or after `notBefore` (the end of the ID3v2 tags);
// nothing when there is none there.
std::optional<ApeTagSpan> FindApeTag(int fd, std::uint64_t end, std::uint64_t notBefore);

// The APEv2 tag `tag` (its bytes, from header to footer) with the fields of the six texts
// (as cells hold them) whose text differs set, emptied ones removed, the track set when given,
// and every other item kept. Nothing when TagLib does not read every item the footer counts: a
// tag written from that would lose the rest.
std::optional<std::string> RenderApeTag(std::span<const unsigned char> tag, const TagFields& texts,
                                        std::optional<int> track);

}  // namespace trackfold
