/*
 * Reads an MP4 file's atom headers to judge its tag list or to locate parts of the file, without
 * changing anything. AtomAt decodes one header and checks it against the end of the enclosing
 * range, and Child uses it to find a named atom among its siblings. The public functions go down
 * moov, udta, meta and ilst this way, or walk the top level for media data. An atom must end
 * within its parent, so ranges handed down stay inside the first `size` bytes.
 */
#include "formats/mp4atoms.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>

namespace trackfold {

namespace {

struct Atom {
    std::uint64_t offset = 0;  // of its header
    std::uint64_t body = 0;    // where what it holds begins
    std::uint64_t end = 0;
    char type[4] = {};

    bool Is(std::string_view name) const { return std::string_view(type, 4) == name; }
};

std::uint64_t BigEndian(const unsigned char* p, int bytes) {
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v = v << 8 | p[i];
    return v;
}

// The atom at `offset`, which must end by `end`.
std::optional<Atom> AtomAt(const EndsCachedStream& file, std::uint64_t offset, std::uint64_t end) {
    // Room for the longest header: a 32-bit size, the type, then a 64-bit size when there is one.
    // `offset` must not lie past `end`, or the unsigned subtraction below would wrap.
    unsigned char header[16];
    if (end - offset < 8 || !file.CopyAt(offset, header, 8)) return std::nullopt;
    Atom atom;
    atom.offset = offset;
    std::memcpy(atom.type, header + 4, 4);
    std::uint64_t size = BigEndian(header, 4);
    atom.body = offset + 8;
    // A size of 1 means that the real one follows the type in eight bytes, so the body begins at
    // 16 instead of 8.
    if (size == 1) {
        if (end - offset < 16 || !file.CopyAt(offset + 8, header + 8, 8)) return std::nullopt;
        size = BigEndian(header + 8, 8);
        atom.body = offset + 16;
    } else if (size == 0) {
        // Size 0 stands for "up to the end", taken here as the end of the enclosing range.
        size = end - offset;
    }
    // A size smaller than its own header, such as 4, is refused, so a walk moves on by eight bytes
    // at least. Comparing with the bytes left, rather than adding first, keeps a huge 64-bit size
    // from wrapping.
    if (size < atom.body - offset || size > end - offset) return std::nullopt;
    atom.end = offset + size;
    return atom;
}

// The first child `type` of the atoms from `from` to `end`.
std::optional<Atom> Child(const EndsCachedStream& file, std::uint64_t from, std::uint64_t end,
                          std::string_view type) {
    // Every atom takes its eight-byte header at least, so the walk ends within `end`.
    for (std::uint64_t at = from; at < end;) {
        const auto atom = AtomAt(file, at, end);
        // An atom that cannot be read ends the search with the same answer as a missing one;
        // callers cannot tell the two apart.
        if (!atom) return std::nullopt;
        if (atom->Is(type)) return atom;
        at = atom->end;
    }
    return std::nullopt;
}

// The items TagLib 1.13 reads by their own rules; any other is read as text.
constexpr std::string_view kTypedItems[] = {
    "----", "trkn", "disk", "cpil", "pgap", "pcst", "hdvd", "shwm", "tmpo", "\251mvi",
    "\251mvc", "rate", "tvsn", "tves", "cnID", "sfID", "atID", "geID", "cmID", "plID",
    "stik", "rtng", "akID", "gnre", "covr", "purl", "egid"};
constexpr std::uint64_t kTextType = 1;

// Goes through the item's parts in order. An item with a name from the table passes unread; any
// other fails at the first part that breaks a rule.
bool ItemKept(const EndsCachedStream& file, const Atom& item) {
    const bool freeForm = item.Is("----");
    if (!freeForm &&
        std::find(std::begin(kTypedItems), std::end(kTypedItems),
                  std::string_view(item.type, 4)) != std::end(kTypedItems))
        return true;
    int index = 0;
    std::optional<std::uint64_t> dataType;
    for (std::uint64_t at = item.body; at < item.end; ++index) {
        const auto part = AtomAt(file, at, item.end);
        // The first four bytes of a data atom's body hold its type; a part too short for them
        // fails the item.
        if (!part || part->end - part->body < 4) return false;
        unsigned char flags[4];
        if (!file.CopyAt(part->body, flags, 4)) return false;
        const std::uint64_t type = BigEndian(flags, 4);
        // A free-form item must begin with "mean" and "name", in that order; from its third part
        // on only data atoms are accepted.
        if (freeForm && index < 2) {
            if (!part->Is(index == 0 ? "mean" : "name")) return false;
            // TagLib joins "----", the mean and the name with ':' and splits them again.
            std::string text(static_cast<std::size_t>(part->end - part->body - 4), '\0');
            if (!file.CopyAt(part->body + 4, text.data(), text.size()) ||
                text.find(':') != std::string::npos)
                return false;
        } else {
            if (!part->Is("data")) return false;
            // Free-form data may have any type as long as its parts agree: types 1, 1 pass and 1,
            // 0 fail. Other items must hold text throughout.
            if (freeForm ? dataType && *dataType != type : type != kTextType) return false;
            dataType = type;
        }
        at = part->end;
    }
    // A free-form item with just a mean and a name leaves `dataType` empty and is not kept.
    return !freeForm || dataType.has_value();
}

}  // namespace

bool TagLibKeepsEveryMp4Item(const EndsCachedStream& file, std::uint64_t size) {
    const auto moov = Child(file, 0, size, "moov");
    if (!moov) return true;
    const auto udta = Child(file, moov->body, moov->end, "udta");
    if (!udta) return true;
    const auto meta = Child(file, udta->body, udta->end, "meta");
    // TagLib steps over the four bytes of version and flags that "meta" begins with.
    if (!meta || meta->end - meta->body < 4) return true;
    const auto ilst = Child(file, meta->body + 4, meta->end, "ilst");
    if (!ilst) return true;
    for (std::uint64_t at = ilst->body; at < ilst->end;) {
        const auto item = AtomAt(file, at, ilst->end);
        if (!item) return true;
        if (!ItemKept(file, *item)) return false;
        at = item->end;
    }
    return true;
}

std::optional<Mp4CoverItem> FindMp4CoverItem(const EndsCachedStream& file, std::uint64_t size) {
    const auto moov = Child(file, 0, size, "moov");
    if (!moov) return std::nullopt;
    const auto udta = Child(file, moov->body, moov->end, "udta");
    if (!udta) return std::nullopt;
    const auto meta = Child(file, udta->body, udta->end, "meta");
    if (!meta || meta->end - meta->body < 4) return std::nullopt;
    const auto ilst = Child(file, meta->body + 4, meta->end, "ilst");
    // Only a list with a 32-bit size, whose items all fit it, is shortened.
    if (!ilst || ilst->body - ilst->offset != 8) return std::nullopt;
    std::optional<Atom> cover;
    for (std::uint64_t at = ilst->body; at < ilst->end;) {
        const auto item = AtomAt(file, at, ilst->end);
        if (!item) return std::nullopt;
        // The first cover counts, but the walk goes on: a later item that does not fit the list
        // still makes the whole answer nothing.
        if (item->Is("covr") && !cover) cover = item;
        at = item->end;
    }
    if (!cover) return std::nullopt;
    return Mp4CoverItem{moov->offset, ilst->offset, ilst->end, cover->offset, cover->end};
}

std::vector<Mp4MediaData> MediaDataOf(const EndsCachedStream& file, std::uint64_t size) {
    std::vector<Mp4MediaData> media;
    for (std::uint64_t at = 0; at < size;) {
        const auto atom = AtomAt(file, at, size);
        // Unlike the cover search, a broken atom here keeps what was found before it.
        if (!atom) break;
        if (atom->Is("mdat")) media.push_back({atom->body, atom->end - atom->body});
        at = atom->end;
    }
    return media;
}

}  // namespace trackfold
