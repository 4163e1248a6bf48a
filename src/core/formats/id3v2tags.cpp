#include "formats/id3v2tags.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <taglib/id3v2tag.h>
#include <taglib/tbytevectorstream.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

#include "base/filedescriptor.h"
#include "base/textencoding.h"
#include "formats/genres.h"
#include "formats/id3v2.h"
#include "formats/taglibmemoryfile.h"

namespace trackfold {

namespace {

std::string Utf8(const TagLib::String& text) {
    return text.to8Bit(true);
}

// The first frame `id` of the tag. The ids are made once: a map lookup by a text would build one
// for every field of every file.
const TagLib::ID3v2::Frame* FirstFrame(const TagLib::ID3v2::FrameListMap& frames,
                                       const TagLib::ByteVector& id) {
    const auto it = frames.find(id);
    return it == frames.end() || it->second.isEmpty() ? nullptr : it->second.front();
}

std::string FrameText(const TagLib::ID3v2::FrameListMap& frames, const TagLib::ByteVector& id) {
    const TagLib::ID3v2::Frame* frame = FirstFrame(frames, id);
    return frame ? Utf8(frame->toString()) : std::string();
}

void FillFrom(const TagLib::ID3v2::Tag& tag, TagFields& fields) {
    static const TagLib::ByteVector kArtist("TPE1"), kSongname("TIT2"), kAlbum("TALB"),
        kYear("TDRC"), kGenre("TCON"), kComment("COMM"), kTrack("TRCK");
    const TagLib::ID3v2::FrameListMap& frames = tag.frameListMap();
    auto fill = [&](std::string& field, const TagLib::ByteVector& id) {
        if (field.empty()) field = FrameText(frames, id);
    };
    fill(fields.Artist, kArtist);
    fill(fields.Songname, kSongname);
    fill(fields.Album, kAlbum);
    // TagLib turns the TYER of older versions into TDRC.
    if (fields.Year.empty()) fields.Year = CutToCharacters(FrameText(frames, kYear), 4);
    if (fields.Genre.empty()) fields.Genre = ResolveId3v2Genre(FrameText(frames, kGenre));
    // TagLib's own comment() would insert the key it looks up when it is missing.
    if (fields.Comment.empty() && frames.contains(kComment)) fields.Comment = Utf8(tag.comment());
    // What TagLib's track() gives, from one lookup instead of its two.
    if (fields.Track != 0) return;
    if (const TagLib::ID3v2::Frame* track = FirstFrame(frames, kTrack))
        fields.Track = static_cast<int>(static_cast<unsigned>(track->toString().toInt()));
}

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

// The start of a file as the tags are read from it: the head already read serves what it holds,
// anything past it is read in windows that reach at most `limit`, so the frames that are skipped
// past the head, pictures above all, are never read.
class TagBytes {
  public:
    TagBytes(int fd, std::uint64_t size, std::span<const unsigned char> head)
        : fd_(fd), size_(size), head_(head) {}

    std::uint64_t Size() const { return size_; }
    bool Failed() const { return failed_; }

    // The `n` bytes at `offset`, or nothing when they lie past the file or cannot be read.
    std::optional<std::span<const unsigned char>> At(std::uint64_t offset, std::size_t n,
                                                     std::uint64_t limit) {
        if (offset + n > size_) return std::nullopt;
        if (offset + n <= head_.size()) return head_.subspan(static_cast<std::size_t>(offset), n);
        if (offset < windowStart_ || offset + n > windowStart_ + windowSize_) {
            if (fd_ < 0) return std::nullopt;
            const std::uint64_t reach = std::min(size_, std::max(limit, offset + n));
            const auto want = static_cast<std::size_t>(
                std::max<std::uint64_t>(n, std::min<std::uint64_t>(small_.size(), reach - offset)));
            window_ = small_.data();
            if (want > small_.size()) {
                large_ = std::make_unique_for_overwrite<unsigned char[]>(want);
                window_ = large_.get();
            }
            windowSize_ = 0;
            if (!ReadAt(fd_, window_, want, offset)) {
                failed_ = true;
                return std::nullopt;
            }
            windowStart_ = offset;
            windowSize_ = want;
        }
        return std::span<const unsigned char>(window_ + (offset - windowStart_), n);
    }

  private:
    int fd_;
    std::uint64_t size_;
    std::span<const unsigned char> head_;
    // Most windows are a frame header or the end of a tag; only a large frame past the head
    // needs memory of its own.
    std::array<unsigned char, 4096> small_;
    std::unique_ptr<unsigned char[]> large_;
    unsigned char* window_ = nullptr;
    std::uint64_t windowStart_ = 0;
    std::size_t windowSize_ = 0;
    bool failed_ = false;
};

void Append(std::string& to, std::span<const unsigned char> bytes) {
    to.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// TagLib spends microseconds on every frame it parses, and files from shops and rippers carry
// pictures, private, encoder and replay-gain frames by the dozen. For the plain layouts (2.3
// and 2.4 without unsynchronisation or an extended header) TagLib gets a tag of only the frames
// read here, and the others are not even read; any other layout, or one that cannot be walked,
// it gets whole. The tag runs from `start` to `end`; what follows it up to `limit` is read with
// its last frames.
std::optional<std::string> WithReadFramesOnly(TagBytes& file, std::uint64_t start,
                                              std::uint64_t end, std::uint64_t limit) {
    static constexpr std::string_view kRead[] = {"TIT2", "TPE1", "TALB", "TYER",
                                                 "TDRC", "TCON", "COMM", "TRCK"};
    if (end - start < kId3v2HeaderSize) return std::nullopt;
    const auto header = file.At(start, kId3v2HeaderSize, limit);
    if (!header) return std::nullopt;
    const int version = (*header)[3];
    const unsigned char flags = (*header)[5];
    if ((version != 3 && version != 4) || (flags & 0xC0) != 0) return std::nullopt;
    std::string tag(reinterpret_cast<const char*>(header->data()), 6);
    tag[5] = static_cast<char>(flags & ~0x10);  // no footer
    tag.resize(kId3v2HeaderSize);
    for (std::uint64_t at = start + kId3v2HeaderSize; at + kId3v2HeaderSize <= end;) {
        const auto frame = file.At(at, kId3v2HeaderSize, limit);
        if (!frame) return std::nullopt;
        if ((*frame)[0] == 0) break;  // padding
        std::uint32_t size = 0;
        for (std::size_t i = 4; i < 8; ++i) {
            if (version == 4 && ((*frame)[i] & 0x80)) return std::nullopt;
            size = version == 4 ? (size << 7) | (*frame)[i] : (size << 8) | (*frame)[i];
        }
        const std::uint64_t frameEnd = at + kId3v2HeaderSize + size;
        if (frameEnd > end) return std::nullopt;
        const std::string_view id(reinterpret_cast<const char*>(frame->data()), 4);
        if (std::find(std::begin(kRead), std::end(kRead), id) != std::end(kRead)) {
            const auto whole = file.At(at, static_cast<std::size_t>(frameEnd - at), limit);
            if (!whole) return std::nullopt;
            Append(tag, *whole);
        }
        at = frameEnd;
    }
    const std::size_t frames = tag.size() - kId3v2HeaderSize;
    for (std::size_t i = 0; i < 4; ++i)
        tag[6 + i] = static_cast<char>((frames >> (21 - 7 * i)) & 0x7F);
    return tag;
}

TagReadResult Failure(const std::string& why) {
    TagReadResult result;
    result.status = TagReadStatus::Failed;
    result.message = why;
    return result;
}

bool AllDigits(std::string_view text) {
    return !text.empty() && text.size() <= 3 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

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

namespace {

// The tags at the start of `file`, each parsed by TagLib from what WithReadFramesOnly leaves of
// it, or whole.
TagReadResult ReadTags(TagBytes& file) {
    TagReadResult result;
    std::uint64_t start = 0;
    for (int n = 0; n < kMaxId3v2TagsInARow && start + kId3v2HeaderSize <= file.Size(); ++n) {
        const auto header = file.At(start, kId3v2HeaderSize, start + kId3v2HeaderSize);
        if (!header) break;
        const auto tagSize = Id3v2TagSize(*header);
        if (!tagSize) break;
        const std::uint64_t end = std::min(file.Size(), start + *tagSize);
        // The header of a tag that may follow comes with the end of this one.
        const std::uint64_t limit = std::min(file.Size(), end + kId3v2HeaderSize);
        std::optional<std::string> reduced = WithReadFramesOnly(file, start, end, limit);
        if (!reduced && !file.Failed()) {
            const auto whole = file.At(start, static_cast<std::size_t>(end - start), limit);
            if (whole) Append(reduced.emplace(), *whole);
        }
        if (!reduced) break;
        TagLib::ByteVectorStream stream(
            TagLib::ByteVector(reduced->data(), static_cast<unsigned>(reduced->size())));
        TagLibMemoryFile tagFile(&stream);
        const TagLib::ID3v2::Tag tag(&tagFile, 0);
        FillFrom(tag, result.fields);
        result.status = TagReadStatus::Read;
        start = end;
    }
    if (file.Failed()) return Failure(std::strerror(errno));
    return result;
}

}  // namespace

TagReadResult ParseId3v2Tags(std::span<const unsigned char> bytes) {
    TagBytes file(-1, bytes.size(), bytes);
    return ReadTags(file);
}

TagReadResult ReadId3v2Tags(int fd, std::uint64_t size, std::span<const unsigned char> head) {
    if (!Id3v2TagSize(head)) return {};
    TagBytes file(fd, size, head);
    return ReadTags(file);
}

TagReadResult ReadId3v2Tags(const std::string& path) {
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    struct stat st {};
    if (!file.valid() || ::fstat(file.get(), &st) != 0) return Failure(std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return Failure("not a regular file");
    unsigned char head[kId3v2HeaderSize];
    const auto size = static_cast<std::uint64_t>(st.st_size);
    if (size < kId3v2HeaderSize || !ReadAt(file.get(), head, sizeof head, 0)) return {};
    return ReadId3v2Tags(file.get(), size, head);
}

}  // namespace trackfold
