/*
 * Reads artist, title and the other text fields from the run of ID3v2 tags at the start of a file.
 * The path overload of ReadId3v2Tags opens the file and reads one header; the descriptor overload
 * then grows a buffer until it holds the whole run, and ParseId3v2Tags hands the tags one by one
 * to TagLib from memory. All tags fill the same TagFields, and a field once filled stays, so an
 * earlier tag wins over a later one. A file without a tag gives a default result, not a failure.
 */
#include "mp3/id3v2tags.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <taglib/id3v2tag.h>
#include <taglib/tbytevectorstream.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "base/filedescriptor.h"
#include "base/textencoding.h"
#include "mp3/genres.h"
#include "mp3/id3v2.h"
#include "mp3/taglibmemoryfile.h"

namespace trackfold {

namespace {

std::string Utf8(const TagLib::String& text) {
    return text.to8Bit(true);
}

// Only the first frame with this id counts; a missing one gives empty text, which FillFrom treats
// as still open.
std::string FrameText(const TagLib::ID3v2::Tag& tag, const char* id) {
    const auto& frames = tag.frameListMap();
    const auto it = frames.find(id);
    if (it == frames.end() || it->second.isEmpty()) return {};
    return Utf8(it->second.front()->toString());
}

// Fills only what is still empty (0 for the track), so calls must follow the order of the tags in
// the file. A recording time such as "2004-05-12" is cut to the year "2004".
void FillFrom(const TagLib::ID3v2::Tag& tag, TagFields& fields) {
    auto fill = [](std::string& field, std::string text) {
        if (field.empty()) field = std::move(text);
    };
    fill(fields.Artist, FrameText(tag, "TPE1"));
    fill(fields.Songname, FrameText(tag, "TIT2"));
    fill(fields.Album, FrameText(tag, "TALB"));
    // TagLib turns the TYER of older versions into TDRC.
    fill(fields.Year, CutToCharacters(FrameText(tag, "TDRC"), 4));
    fill(fields.Genre, ResolveId3v2Genre(FrameText(tag, "TCON")));
    fill(fields.Comment, Utf8(tag.comment()));
    if (fields.Track == 0) fields.Track = static_cast<int>(tag.track());
}

// Loops because pread may return fewer bytes than asked for or be interrupted by a signal.
// Reaching the end of the file before `n` bytes counts as failure.
bool ReadAt(int fd, unsigned char* into, std::size_t n, std::uint64_t offset) {
    while (n > 0) {
        const ssize_t got = ::pread(fd, into, n, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        into += got;
        n -= static_cast<std::size_t>(got);
        offset += static_cast<std::uint64_t>(got);
    }
    return true;
}

// TagLib spends microseconds on every frame it parses, and files from shops and rippers carry
// pictures, private, encoder and replay-gain frames by the dozen. For the plain layouts (2.3
// and 2.4 without unsynchronisation or an extended header) TagLib gets a tag of only the frames
// read here; any other layout, or one it cannot walk, it gets whole.
std::optional<std::string> WithReadFramesOnly(std::span<const unsigned char> tag) {
    static constexpr std::string_view kRead[] = {"TIT2", "TPE1", "TALB", "TYER",
                                                 "TDRC", "TCON", "COMM", "TRCK"};
    if (tag.size() < kId3v2HeaderSize) return std::nullopt;
    const int version = tag[3];
    // These two bits mark unsynchronisation and an extended header; with either, the frames could
    // not be found by the simple steps below.
    if ((version != 3 && version != 4) || (tag[5] & 0xC0) != 0) return std::nullopt;
    std::string frames;
    for (std::size_t at = kId3v2HeaderSize; at + kId3v2HeaderSize <= tag.size();) {
        if (tag[at] == 0) break;  // padding
        std::uint32_t size = 0;
        for (std::size_t i = 4; i < 8; ++i) {
            // A syncsafe byte never has its top bit set, so this size cannot be read as one and
            // TagLib gets the tag whole.
            if (version == 4 && (tag[at + i] & 0x80)) return std::nullopt;
            size = version == 4 ? (size << 7) | tag[at + i] : (size << 8) | tag[at + i];
        }
        const std::size_t end = at + kId3v2HeaderSize + size;
        if (end > tag.size()) return std::nullopt;
        const std::string_view id(reinterpret_cast<const char*>(tag.data() + at), 4);
        // A wanted frame is copied with its header, unchanged and in its old order.
        if (std::find(std::begin(kRead), std::end(kRead), id) != std::end(kRead))
            frames.append(reinterpret_cast<const char*>(tag.data() + at), end - at);
        at = end;
    }
    std::string header(reinterpret_cast<const char*>(tag.data()), 6);
    header[5] = static_cast<char>(tag[5] & ~0x10);  // no footer
    // The size must match the shortened tag, seven bits to a byte: 1000 bytes of frames give 00 00
    // 07 68.
    for (int shift = 21; shift >= 0; shift -= 7)
        header += static_cast<char>((frames.size() >> shift) & 0x7F);
    return header + frames;
}

TagReadResult Failure(const std::string& why) {
    TagReadResult result;
    result.status = TagReadStatus::Failed;
    result.message = why;
    return result;
}

// The limit of three digits keeps std::stoi in ResolveId3v2Genre from overflowing, and refusing
// empty text keeps it from throwing.
bool AllDigits(std::string_view text) {
    return !text.empty() && text.size() <= 3 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// "(17)" and "17" both become the name of genre 17, while "(17)Hard Rock" gives "Hard Rock", the
// text after the number being the more exact. Parentheses around anything but one to three digits
// are ordinary text, so "(Live) Set" stays as it is.
std::string ResolveId3v2Genre(std::string_view text) {
    if (text.starts_with('(')) {
        const auto close = text.find(')');
        if (close != std::string_view::npos && AllDigits(text.substr(1, close - 1))) {
            const std::string_view refinement = text.substr(close + 1);
            if (!refinement.empty()) return std::string(refinement);
            text = text.substr(1, close - 1);
        }
    }
    if (AllDigits(text)) return GenreName(std::stoi(std::string(text)));
    return std::string(text);
}

TagReadResult ParseId3v2Tags(std::span<const unsigned char> bytes) {
    TagReadResult result;
    std::size_t offset = 0;
    for (int n = 0; n < kMaxId3v2TagsInARow; ++n) {
        const auto size = Id3v2TagSize(bytes.subspan(offset));
        if (!size) break;
        // A tag that claims more bytes than there are is cut to what is left, which also keeps
        // `offset` within `bytes`.
        const std::size_t length =
            static_cast<std::size_t>(std::min<std::uint64_t>(*size, bytes.size() - offset));
        const auto tagBytes = bytes.subspan(offset, length);
        const std::optional<std::string> reduced = WithReadFramesOnly(tagBytes);
        // Each tag gets a stream of its own, so it is found at position 0 below. The stream must
        // outlive the file object that reads from it, and that one the tag, hence the order of
        // these declarations.
        TagLib::ByteVectorStream stream(
            reduced ? TagLib::ByteVector(reduced->data(), static_cast<unsigned>(reduced->size()))
                    : TagLib::ByteVector(reinterpret_cast<const char*>(tagBytes.data()),
                                         static_cast<unsigned>(tagBytes.size())));
        TagLibMemoryFile file(&stream);
        const TagLib::ID3v2::Tag tag(&file, 0);
        FillFrom(tag, result.fields);
        result.status = TagReadStatus::Read;
        offset += length;
    }
    return result;
}

// `head` must be the first bytes of the file and `size` the file's length. With a 10-byte head and
// one tag of 2000 bytes in a larger file, the first round reads bytes 10 to 2009 at once, the
// second finds no tag at 2000, and the first 2000 bytes are parsed.
TagReadResult ReadId3v2Tags(int fd, std::uint64_t size, std::span<const unsigned char> head) {
    if (!Id3v2TagSize(head)) return {};
    // Only the tags are read, each with the header that may follow it in the same read; a tag
    // that lies inside the head already read costs no read at all.
    std::vector<unsigned char> bytes(head.begin(), head.end());
    // Reads only the missing bytes and appends them, so that an index into `bytes` is also the
    // offset in the file.
    auto growTo = [&](std::uint64_t want) {
        const std::size_t have = bytes.size();
        if (want <= have) return true;
        bytes.resize(static_cast<std::size_t>(want));
        return ReadAt(fd, bytes.data() + have, bytes.size() - have, have);
    };
    std::uint64_t end = 0;
    for (int n = 0; n < kMaxId3v2TagsInARow && end + kId3v2HeaderSize <= size; ++n) {
        if (!growTo(end + kId3v2HeaderSize)) return Failure(std::strerror(errno));
        const auto tagSize =
            Id3v2TagSize(std::span<const unsigned char>(bytes).subspan(end, kId3v2HeaderSize));
        if (!tagSize) break;
        // A tag said to run past the end of the file ends with the file, which also ends the loop.
        end = std::min(size, end + *tagSize);
        if (!growTo(std::min(size, end + kId3v2HeaderSize))) return Failure(std::strerror(errno));
    }
    // The buffer may hold bytes after the last tag, from the head or the look-ahead; they are left
    // out.
    return ParseId3v2Tags(std::span<const unsigned char>(bytes).first(
        static_cast<std::size_t>(std::min<std::uint64_t>(end, bytes.size()))));
}

TagReadResult ReadId3v2Tags(const std::string& path) {
    // O_NONBLOCK keeps the open from waiting on a FIFO without a writer, since the file's type is
    // only known after fstat.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    struct stat st {};
    if (!file.valid() || ::fstat(file.get(), &st) != 0) return Failure(std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return Failure("not a regular file");
    unsigned char head[kId3v2HeaderSize];
    const auto size = static_cast<std::uint64_t>(st.st_size);
    // A file too short for a header cannot hold a tag, so the result is the default one.
    if (size < kId3v2HeaderSize || !ReadAt(file.get(), head, sizeof head, 0)) return {};
    return ReadId3v2Tags(file.get(), size, head);
}

}  // namespace trackfold
