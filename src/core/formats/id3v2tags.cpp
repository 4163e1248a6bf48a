#include "formats/id3v2tags.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/id3v2header.h>
#include <taglib/id3v2tag.h>
#include <taglib/textidentificationframe.h>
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
#include "formats/id3v2frames.h"

namespace trackfold {

namespace {

// A text that is only a byte-order mark (a UTF-16 mark in a frame that says Latin-1, as one
// tagger wrote its empty years) is empty, and a mark before a text is no part of it.
std::string Utf8(const TagLib::String& text) {
    std::string utf8 = text.to8Bit(true);
    if (utf8.starts_with("\xEF\xBB\xBF")) utf8.erase(0, 3);
    if (utf8 == "\xC3\xBE\xC3\xBF" || utf8 == "\xC3\xBF\xC3\xBE") utf8.clear();
    return utf8;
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

// Some encoders write the comment as a user text frame described "comment".
std::string UserTextComment(const TagLib::ID3v2::FrameListMap& frames) {
    static const TagLib::ByteVector kUserText("TXXX");
    const auto found = frames.find(kUserText);
    if (found == frames.end()) return {};
    for (const TagLib::ID3v2::Frame* frame : found->second) {
        const auto* text = dynamic_cast<const TagLib::ID3v2::UserTextIdentificationFrame*>(frame);
        if (!text || text->description().upper() != "COMMENT") continue;
        const TagLib::StringList values = text->fieldList();
        if (values.size() > 1) return Utf8(values[1]);
    }
    return {};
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
    if (fields.Comment.empty()) fields.Comment = UserTextComment(frames);
    // What TagLib's track() gives, from one lookup instead of its two.
    if (fields.Track != 0) return;
    if (const TagLib::ID3v2::Frame* track = FirstFrame(frames, kTrack))
        fields.Track = static_cast<int>(static_cast<unsigned>(track->toString().toInt()));
}

// The start of a file as the tags are read from it: the head already read serves what it holds,
// anything past it is read in windows that reach at most `limit`, so the frames that are skipped
// past the head, pictures above all, are never read.
class TagBytes {
  public:
    TagBytes(int fd, std::uint64_t size, std::span<const unsigned char> head)
        : fd_(fd), size_(size), head_(head) {}
    // The tags of a chunk of `size` bytes at `base` of the file (WAV, AIFF), with no head.
    TagBytes(int fd, std::uint64_t base, std::uint64_t size) : fd_(fd), base_(base), size_(size) {}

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
            if (!ReadAllAt(fd_, window_, want, base_ + offset)) {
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
    std::uint64_t base_ = 0;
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

// TagLib spends microseconds on every frame it parses, and files from shops and rippers carry
// pictures, private, encoder and replay-gain frames by the dozen. Our own walk picks the frames
// read here, and the others are not even read; TagLib parses each of them on its own, so that a
// frame it refuses (an empty one, a damaged one) costs only itself, where its own parse of a
// whole tag would stop there. The tag (free of unsynchronisation) runs from `start` to `end`;
// what follows it up to `limit` is read with its last frames. False when the bytes begin with
// no tag the walk can read.
bool ReadFrames(TagBytes& file, std::uint64_t start, std::uint64_t end, std::uint64_t limit,
                TagFields& fields) {
    static constexpr std::string_view kRead[] = {"TIT2", "TPE1", "TALB", "TYER", "TDRC", "TCON",
                                                 "COMM", "TRCK", "TXXX", "TT2",  "TP1",  "TAL",
                                                 "TYE",  "TCO",  "COM",  "TRK",  "TXX"};
    const std::uint64_t length = end - start;
    const Id3v2FrameWalk walk = WalkId3v2Frames(
        [&](std::uint64_t offset, std::size_t n) -> std::optional<std::span<const unsigned char>> {
            if (offset > length || n > length - offset) return std::nullopt;
            return file.At(start + offset, n, limit);
        });
    if (walk.version == 0) return false;
    // 2.4 keeps unsynchronisation in each frame's own flags; nothing else of the header counts.
    const char flags = static_cast<char>(walk.version == 4 ? walk.flags & 0x80 : 0);
    const std::string headerBytes =
        std::string("ID3") + static_cast<char>(walk.version) + '\0' + flags + std::string(4, '\0');
    const TagLib::ID3v2::Header header(TagLib::ByteVector(headerBytes.data(), 10));
    const TagLib::ID3v2::FrameFactory* factory = TagLib::ID3v2::FrameFactory::instance();
    TagLib::ID3v2::Tag tag;
    for (const Id3v2FrameSpan& frame : walk.frames) {
        if (frame.dataSize == 0 ||
            std::find(std::begin(kRead), std::end(kRead), frame.id) == std::end(kRead))
            continue;
        const auto whole = file.At(start + frame.offset,
                                   static_cast<std::size_t>(frame.end() - frame.offset), limit);
        if (!whole) break;
        std::string bytes = Id3v2FrameHeader(whole->first(frame.headerSize), walk, frame);
        bytes.append(reinterpret_cast<const char*>(whole->data()) + frame.headerSize,
                     static_cast<std::size_t>(frame.dataSize));
        TagLib::ID3v2::Frame* parsed = factory->createFrame(
            TagLib::ByteVector(bytes.data(), static_cast<unsigned>(bytes.size())), &header);
        if (parsed) tag.addFrame(parsed);
    }
    FillFrom(tag, fields);
    return true;
}

TagReadResult Unread(Failure failure) {
    TagReadResult result;
    result.failure = std::move(failure);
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

// The tags at the start of `file`, each read by ReadFrames.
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
        bool read = false;
        if (IsUnsynchronisedTag(*header)) {
            const auto whole = file.At(start, static_cast<std::size_t>(end - start), limit);
            if (!whole) break;
            const std::string plain = WithoutUnsynchronisation(*whole);
            const auto bytes = ByteSpan(plain);
            TagBytes decoded(-1, bytes.size(), bytes);
            read = ReadFrames(decoded, 0, bytes.size(), bytes.size(), result.fields);
        } else {
            read = ReadFrames(file, start, end, limit, result.fields);
        }
        if (!read) break;
        result.status = TagReadStatus::Read;
        start = end;
    }
    if (file.Failed()) return Unread(ReadFailure(errno));
    return result;
}

}  // namespace

TagReadResult ReadId3v2TagsAt(int fd, std::uint64_t offset, std::uint64_t size) {
    TagBytes file(fd, offset, size);
    return ReadTags(file);
}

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
    if (!file.valid() || ::fstat(file.get(), &st) != 0) return Unread(ReadFailure(errno));
    if (!S_ISREG(st.st_mode)) return Unread({FailureCode::NotRegularFile, "not a regular file"});
    unsigned char head[kId3v2HeaderSize];
    const auto size = static_cast<std::uint64_t>(st.st_size);
    if (size < kId3v2HeaderSize || !ReadAllAt(file.get(), head, sizeof head, 0)) return {};
    return ReadId3v2Tags(file.get(), size, head);
}

}  // namespace trackfold
