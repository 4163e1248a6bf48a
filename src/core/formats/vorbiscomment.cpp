#include "formats/vorbiscomment.h"

#include <taglib/xiphcomment.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <string_view>

#include "formats/taglibfile.h"

namespace trackfold {

namespace {

// The fields ReadTagTexts looks at; every other field's text stays unread.
constexpr std::string_view kFieldsRead[] = {"ARTIST", "TITLE",   "ALBUM",       "DATE",
                                            "GENRE",  "COMMENT", "DESCRIPTION", "TRACKNUMBER"};
// The names of those and of the picture fields are shorter than this: a field whose first bytes
// hold no "=" is none of them.
constexpr std::size_t kNameBytes = 32;

bool IsPictureField(std::string_view name) {
    return name == "METADATA_BLOCK_PICTURE" || name == "COVERART";
}

enum class Walked { Read, Unusual };

// Calls `field` with the upper-case name of each field TagLib would take and where its text
// lies, following TagLib's own arithmetic (a count too large for the comment gives no field, a
// field running past the end ends the list). Unusual where TagLib reads fewer bytes than a length
// says or its 32-bit positions wrap: the caller then leaves the file to TagLib.
template <typename Field>
Walked WalkFields(const CommentBytes& bytes, std::uint64_t size, Field field) {
    const auto u32 = [&](std::uint64_t at) -> std::optional<std::uint64_t> {
        unsigned char b[4];
        if (at + 4 > size || !bytes(at, b, 4)) return std::nullopt;
        return std::uint64_t{b[3]} << 24 | std::uint64_t{b[2]} << 16 | std::uint64_t{b[1]} << 8 |
               b[0];
    };
    const auto vendor = u32(0);
    if (!vendor || 8 + *vendor > size) return Walked::Unusual;
    std::uint64_t at = 4 + *vendor;
    const auto count = u32(at);
    if (!count) return Walked::Unusual;
    at += 4;
    if (*count > (size - 8) / 4) return Walked::Read;
    // Each field takes four bytes of length at least, so the count is bounded by the comment.
    for (std::uint64_t i = 0; i < *count; ++i) {
        const auto length = u32(at);
        if (!length) return Walked::Unusual;
        at += 4;
        const std::uint64_t start = at;
        at += *length;
        if (at > UINT32_MAX) return Walked::Unusual;
        if (at > size) break;
        char name[kNameBytes];
        const auto look = static_cast<std::size_t>(std::min<std::uint64_t>(*length, kNameBytes));
        if (!bytes(start, name, look)) return Walked::Unusual;
        const auto* equals = static_cast<const char*>(std::memchr(name, '=', look));
        if (equals == nullptr || equals == name) continue;
        std::string upper(name, static_cast<std::size_t>(equals - name));
        bool usable = true;
        for (char& c : upper) {
            const auto u = static_cast<unsigned char>(c);
            // Bytes past ASCII may decode to another name in TagLib's hands.
            if (u >= 0x80) return Walked::Unusual;
            usable = usable && u >= 0x20 && u <= 0x7D;
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        }
        if (!usable) continue;
        const std::uint64_t text = start + upper.size() + 1;
        if (!field(upper, text, start + *length - text)) return Walked::Unusual;
    }
    return Walked::Read;
}

}  // namespace

std::optional<VorbisCommentReading> ReadVorbisComment(const CommentBytes& bytes,
                                                      std::uint64_t size) {
    VorbisCommentReading reading;
    TagLib::Ogg::XiphComment comment;
    const Walked walked =
        WalkFields(bytes, size, [&](const std::string& name, std::uint64_t at, std::uint64_t n) {
            if (IsPictureField(name)) {
                reading.picture = true;
                return true;
            }
            if (std::find(std::begin(kFieldsRead), std::end(kFieldsRead), name) ==
                    std::end(kFieldsRead) ||
                comment.contains(name))
                return true;
            TagLib::ByteVector text(static_cast<unsigned int>(n));
            if (!bytes(at, text.data(), text.size())) return false;
            comment.addField(name, TagLib::String(text, TagLib::String::UTF8), false);
            return true;
        });
    if (walked == Walked::Unusual) return std::nullopt;
    reading.tag = ReadTagTexts(comment);
    return reading;
}

}  // namespace trackfold
