#include "formats/apetag.h"

#include <taglib/apefooter.h>
#include <taglib/apeitem.h>
#include <taglib/apetag.h>
#include <taglib/tbytevectorstream.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <memory>

#include "base/textencoding.h"
#include "formats/id3v2.h"
#include "formats/taglibmemoryfile.h"

namespace trackfold {

namespace {

// A tag larger than this is no tag of texts but a trap (or a large picture): it is kept as it is.
constexpr std::uint32_t kLargestApeTag = 16u << 20;

std::uint32_t Little32(const unsigned char* b) {
    return std::uint32_t{b[3]} << 24 | std::uint32_t{b[2]} << 16 | std::uint32_t{b[1]} << 8 | b[0];
}

}  // namespace

std::optional<ApeTagSpan> FindApeTag(int fd, std::uint64_t end, std::uint64_t notBefore) {
    if (end < notBefore + kApeFooterSize) return std::nullopt;
    std::array<unsigned char, kApeFooterSize> footer{};
    ssize_t got;
    do {
        got = ::pread(fd, footer.data(), footer.size(), static_cast<off_t>(end - footer.size()));
    } while (got < 0 && errno == EINTR);
    if (got != static_cast<ssize_t>(footer.size()) ||
        std::string_view(reinterpret_cast<const char*>(footer.data()), 8) != "APETAGEX")
        return std::nullopt;
    // The size counts the items and the footer; a header, when its flag says so, comes before.
    const std::uint32_t size = Little32(footer.data() + 12);
    const bool header = (Little32(footer.data() + 20) & 0x80000000u) != 0;
    const std::uint64_t whole = std::uint64_t{size} + (header ? kApeFooterSize : 0);
    if (size < kApeFooterSize || size > kLargestApeTag || whole > end - notBefore)
        return std::nullopt;
    return ApeTagSpan{end - whole, end};
}

namespace {

// Whether TagLib reads every item the footer of `tag` counts; `read` gets what it read.
bool ReadWhole(std::span<const unsigned char> tag, std::unique_ptr<TagLib::APE::Tag>& read,
               std::unique_ptr<TagLib::ByteVectorStream>& stream,
               std::unique_ptr<TagLibMemoryFile>& file) {
    stream = std::make_unique<TagLib::ByteVectorStream>(TagLib::ByteVector(
        reinterpret_cast<const char*>(tag.data()), static_cast<unsigned>(tag.size())));
    file = std::make_unique<TagLibMemoryFile>(stream.get());
    read = std::make_unique<TagLib::APE::Tag>(file.get(),
                                              static_cast<long>(tag.size() - kApeFooterSize));
    return read->itemListMap().size() == read->footer()->itemCount();
}

}  // namespace

std::optional<std::string> RenderApeTag(std::span<const unsigned char> tag, const TagFields& texts,
                                        std::optional<int> track) {
    std::unique_ptr<TagLib::ByteVectorStream> stream;
    std::unique_ptr<TagLibMemoryFile> file;
    std::unique_ptr<TagLib::APE::Tag> read;
    if (!ReadWhole(tag, read, stream, file)) return std::nullopt;
    TagLib::APE::Tag& ape = *read;

    auto current = [&](const char* key) {
        const auto found = ape.itemListMap().find(key);
        return found == ape.itemListMap().end() ? std::string()
                                                : found->second.toString().to8Bit(true);
    };
    auto set = [&](const char* key, const std::string& text) {
        if (text.empty())
            ape.removeItem(key);
        else
            ape.addValue(key, TagLib::String(text, TagLib::String::UTF8), true);
    };
    const struct {
        const char* key;
        std::string TagFields::*field;
    } items[] = {{"TITLE", &TagFields::Songname}, {"ARTIST", &TagFields::Artist},
                 {"ALBUM", &TagFields::Album},    {"YEAR", &TagFields::Year},
                 {"GENRE", &TagFields::Genre},    {"COMMENT", &TagFields::Comment}};
    for (const auto& item : items) {
        const std::string text = DisplayUtf8(texts.*item.field);
        std::string now = current(item.key);
        // A full date stays while its year does.
        if (item.field == &TagFields::Year) now = now.substr(0, 4);
        if (now != text) set(item.key, text);
    }
    if (track) {
        // "3/12" keeps its count of tracks.
        const std::string now = current("TRACK");
        const auto slash = now.find('/');
        set("TRACK", *track <= 0
                         ? std::string()
                         : std::to_string(*track) +
                               (slash == std::string::npos ? std::string() : now.substr(slash)));
    }
    const TagLib::ByteVector rendered = ape.render();
    std::string bytes(rendered.data(), rendered.size());
    // An item TagLib took but writes in a form it then cannot read (a key of no allowed
    // characters) would be lost at the next write: such a tag is not written.
    std::unique_ptr<TagLib::ByteVectorStream> againStream;
    std::unique_ptr<TagLibMemoryFile> againFile;
    std::unique_ptr<TagLib::APE::Tag> again;
    if (!ReadWhole(ByteSpan(bytes), again,
                   againStream, againFile) ||
        again->itemListMap().size() != ape.itemListMap().size())
        return std::nullopt;
    return bytes;
}

}  // namespace trackfold
