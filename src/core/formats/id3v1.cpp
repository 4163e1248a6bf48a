#include "formats/id3v1.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "base/fileattributes.h"
#include "base/filesplice.h"
#include "base/textencoding.h"
#include "formats/genres.h"

namespace trackfold {

namespace {

struct FieldSpan {
    std::size_t offset;
    std::size_t width;
};
constexpr FieldSpan kSongnameField{3, 30};
constexpr FieldSpan kArtistField{33, 30};
constexpr FieldSpan kAlbumField{63, 30};
constexpr FieldSpan kYearField{93, 4};
constexpr FieldSpan kCommentField{97, 30};
// ID3v1.1: a zero byte 125 and a track number in byte 126 shorten the comment to 28 bytes.
constexpr FieldSpan kShortCommentField{97, 28};
constexpr std::size_t kTrackMarkOffset = 125;
constexpr std::size_t kTrackOffset = 126;
constexpr std::size_t kTextEnd = 127;  // the genre byte follows the texts
constexpr std::size_t kGenreOffset = 127;

// A regular file opened for one operation, closed when the object goes.
class OpenFile {
  public:
    OpenFile() = default;
    ~OpenFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    // O_NONBLOCK keeps a FIFO that happens to carry an MPEG name from hanging the caller;
    // anything but a regular file is then turned away.
    bool Open(const std::string& path, int mode) {
        fd_ = ::open(path.c_str(), mode | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (fd_ < 0 || ::fstat(fd_, &stat_) != 0 || !S_ISREG(stat_.st_mode)) return false;
        size_ = static_cast<std::uint64_t>(stat_.st_size);
        return true;
    }

    bool IsReadOnly() const { return ::trackfold::IsReadOnly(stat_, fd_); }

    // One block read of a window; empty when the window begins before the file.
    std::vector<unsigned char> ReadWindow(std::optional<std::uint64_t> offset) const {
        std::vector<unsigned char> window;
        if (!offset) return window;
        window.resize(kTagWindowSize);
        ssize_t got;
        do {
            got = ::pread(fd_, window.data(), window.size(), static_cast<off_t>(*offset));
        } while (got < 0 && errno == EINTR);
        window.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
        return window;
    }

    bool WriteAll(std::span<const unsigned char> bytes, std::uint64_t offset) const {
        while (!bytes.empty()) {
            ssize_t put = ::pwrite(fd_, bytes.data(), bytes.size(), static_cast<off_t>(offset));
            if (put < 0 && errno == EINTR) continue;
            if (put == 0) errno = ENOSPC;
            if (put <= 0) return false;
            bytes = bytes.subspan(static_cast<std::size_t>(put));
            offset += static_cast<std::uint64_t>(put);
        }
        return true;
    }

    // The track number of the tag at `offset`, or 0 when none lies there.
    int TrackAt(std::uint64_t offset) const {
        std::array<unsigned char, kId3v1TagSize> tag{};
        ssize_t got;
        do {
            got = ::pread(fd_, tag.data(), tag.size(), static_cast<off_t>(offset));
        } while (got < 0 && errno == EINTR);
        if (got < 3 || tag[0] != 'T' || tag[1] != 'A' || tag[2] != 'G') return 0;
        return Id3v1Track(tag);
    }

    int fd() const { return fd_; }
    std::uint64_t size() const { return size_; }

  private:
    int fd_ = -1;
    struct stat stat_ {};
    std::uint64_t size_ = 0;
};

// Opens for writing only what may be written; a read-only file is left alone without a word.
bool OpenForWriting(OpenFile& file, const std::string& path) {
    return file.Open(path, O_RDWR) && !file.IsReadOnly();
}

std::string TextField(std::span<const unsigned char, kId3v1TagSize> tag, FieldSpan field) {
    std::string text(reinterpret_cast<const char*>(tag.data()) + field.offset, field.width);
    std::replace(text.begin(), text.end(), '\0', ' ');
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// Every other tool reads ID3v1 as Latin-1, so the text goes in as Windows-1252, whose single
// bytes are whole characters: the cut at the field's width splits none.
void PutTextField(std::array<unsigned char, kId3v1TagSize>& tag, FieldSpan field,
                  std::string_view text) {
    const std::string bytes = ToWindows1252(text);
    std::size_t n = std::min(bytes.size(), field.width);
    std::copy_n(bytes.begin(), n, tag.begin() + static_cast<std::ptrdiff_t>(field.offset));
}

bool IsWholeWindow(std::span<const unsigned char> window, std::optional<std::uint64_t> offset) {
    return offset && window.size() == kTagWindowSize;
}

}  // namespace

bool IsMpegFileName(std::string_view path) {
    auto slash = path.rfind('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    auto dot = name.rfind('.');
    if (dot == std::string_view::npos) return false;
    std::string ext(name.substr(dot));
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return ext == ".mp3" || ext == ".mp2" || ext == ".mp1";
}

std::optional<std::uint64_t> DetectionWindowOffset(std::uint64_t fileSize) {
    if (fileSize < kTagWindowSize + 1) return std::nullopt;
    return fileSize - kTagWindowSize - 1;
}

std::optional<std::uint64_t> ReadingWindowOffset(std::uint64_t fileSize) {
    if (fileSize < kTagWindowSize) return std::nullopt;
    return fileSize - kTagWindowSize;
}

std::optional<std::size_t> LastTagMarker(std::span<const unsigned char> window) {
    const std::string_view bytes(reinterpret_cast<const char*>(window.data()), window.size());
    // An APEv2 header or footer ("APETAGEX") and a Lyrics3 block, which ends with "LYRICS200"
    // or "LYRICSEND" before any ID3v1 tag, can hold "TAG" without being a tag.
    auto isApeMarker = [&](std::size_t at) {
        return at >= 3 && bytes.substr(at - 3, 3) == "APE" &&
               (at + 5 > bytes.size() || bytes.substr(at + 3, 2) == "EX");
    };
    // The end marker may be cut by the window's end (the detection window leaves out the file's
    // last byte), so any "LYRICS" after the candidate that does not begin a block counts.
    auto insideLyrics = [&](std::size_t at) {
        for (auto end = bytes.find("LYRICS", at); end != std::string_view::npos;
             end = bytes.find("LYRICS", end + 1))
            if (bytes.substr(end + 6, 5) != "BEGIN") return true;
        return false;
    };
    for (std::size_t at = bytes.rfind("TAG"); at != std::string_view::npos;
         at = at == 0 ? std::string_view::npos : bytes.rfind("TAG", at - 1)) {
        if (!isApeMarker(at) && !insideLyrics(at)) return at;
    }
    return std::nullopt;
}

int Id3v1Track(std::span<const unsigned char, kId3v1TagSize> tag) {
    return tag[kTrackMarkOffset] == 0 ? tag[kTrackOffset] : 0;
}

TagFields DecodeId3v1Tag(std::span<const unsigned char, kId3v1TagSize> tag) {
    static_assert(kCommentField.offset + kCommentField.width == kTextEnd);
    TagFields fields;
    fields.Songname = TextField(tag, kSongnameField);
    fields.Artist = TextField(tag, kArtistField);
    fields.Album = TextField(tag, kAlbumField);
    fields.Year = TextField(tag, kYearField);
    fields.Track = Id3v1Track(tag);
    fields.Comment = TextField(tag, fields.Track ? kShortCommentField : kCommentField);
    fields.Genre = GenreName(tag[kGenreOffset]);
    return fields;
}

std::optional<TagFields> ParseTagWindow(std::span<const unsigned char> window,
                                        std::uint64_t fileSize) {
    if (fileSize <= kId3v1TagSize - 2) return std::nullopt;
    if (!IsWholeWindow(window, ReadingWindowOffset(fileSize))) return std::nullopt;
    auto marker = LastTagMarker(window);
    if (!marker) return std::nullopt;
    // The window ends where the file ends, so what it lacks of the tag lies past the end.
    std::array<unsigned char, kId3v1TagSize> tag{};
    std::size_t available = std::min(kId3v1TagSize, window.size() - *marker);
    std::copy_n(window.begin() + static_cast<std::ptrdiff_t>(*marker), available, tag.begin());
    return DecodeId3v1Tag(tag);
}

std::array<unsigned char, kId3v1TagSize> RenderId3v1Tag(
    std::string_view songname, std::string_view artist, std::string_view album,
    std::string_view genre, std::string_view comment, std::string_view year, int track) {
    std::array<unsigned char, kId3v1TagSize> tag{};
    tag[0] = 'T';
    tag[1] = 'A';
    tag[2] = 'G';
    PutTextField(tag, kSongnameField, songname);
    PutTextField(tag, kArtistField, artist);
    PutTextField(tag, kAlbumField, album);
    PutTextField(tag, kYearField, year);
    const bool withTrack = track > 0 && track <= 255;
    PutTextField(tag, withTrack ? kShortCommentField : kCommentField, comment);
    if (withTrack) tag[kTrackOffset] = static_cast<unsigned char>(track);
    tag[kGenreOffset] = GenreNumber(genre);
    return tag;
}

std::uint64_t TagWriteOffset(std::span<const unsigned char> window, std::uint64_t fileSize) {
    auto offset = DetectionWindowOffset(fileSize);
    if (!IsWholeWindow(window, offset)) return fileSize;
    auto marker = LastTagMarker(window);
    return marker ? *offset + *marker : fileSize;
}

std::optional<std::uint64_t> TagCutOffset(std::span<const unsigned char> window,
                                          std::uint64_t fileSize) {
    auto offset = ReadingWindowOffset(fileSize);
    if (!IsWholeWindow(window, offset)) return std::nullopt;
    auto marker = LastTagMarker(window);
    if (!marker) return std::nullopt;
    return *offset + *marker;
}

bool DetectId3v1Tag(const std::string& path) {
    if (!IsMpegFileName(path)) return false;
    OpenFile file;
    if (!file.Open(path, O_RDONLY) || file.size() <= kId3v1TagSize - 2) return false;
    auto offset = DetectionWindowOffset(file.size());
    auto window = file.ReadWindow(offset);
    return IsWholeWindow(window, offset) && LastTagMarker(window).has_value();
}

bool ReadId3v1Tag(const std::string& path, TagFields& fields) {
    OpenFile file;
    if (!file.Open(path, O_RDONLY)) return false;
    auto window = file.ReadWindow(ReadingWindowOffset(file.size()));
    auto read = ParseTagWindow(window, file.size());
    if (!read) return false;
    fields = std::move(*read);
    return true;
}

std::string WriteId3v1Tag(const std::string& path, std::string_view songname,
                          std::string_view artist, std::string_view album, std::string_view genre,
                          std::string_view comment, std::string_view year,
                          std::optional<int> track) {
    OpenFile file;
    if (!OpenForWriting(file, path) || file.size() <= kId3v1TagSize) return {};
    auto window = file.ReadWindow(DetectionWindowOffset(file.size()));
    const std::uint64_t offset = TagWriteOffset(window, file.size());
    if (!track) track = file.TrackAt(offset);
    const auto tag = RenderId3v1Tag(songname, artist, album, genre, comment, year, *track);
    const auto spliced =
        SpliceFile(path, file.fd(), offset, kId3v1TagSize,
                   std::string_view(reinterpret_cast<const char*>(tag.data()), tag.size()));
    if (!spliced) return "Cannot write " + path + ": " + spliced.failure().text;
    if (*spliced == Spliced::Done) return {};
    if (file.WriteAll(tag, offset)) return {};
    const int error = errno;
    // A tag cut short by a full disk must not stay appended; should even that fail, the first
    // reason is still the one to give.
    static_cast<void>(::ftruncate(file.fd(), static_cast<off_t>(file.size())) == 0);
    return "Cannot write " + path + ": " + std::strerror(error);
}

void RemoveId3v1Tag(const std::string& path) {
    if (!DetectId3v1Tag(path)) return;
    OpenFile file;
    if (!OpenForWriting(file, path)) return;
    auto cut = TagCutOffset(file.ReadWindow(ReadingWindowOffset(file.size())), file.size());
    // A failed cut leaves the file as it was, which is all that can be done without a report.
    if (cut && ::ftruncate(file.fd(), static_cast<off_t>(*cut)) != 0) return;
}

}  // namespace trackfold
