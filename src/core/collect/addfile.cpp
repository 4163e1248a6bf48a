#include "collect/addfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>

#include "base/filedescriptor.h"
#include "base/paths.h"
#include "base/textencoding.h"
#include "collect/addsession.h"
#include "collect/playlistreadahead.h"
#include "database/databaselock.h"
#include "database/databasefile.h"
#include "database/rowprimitives.h"
#include "database/timecell.h"
#include "formats/id3v1.h"
#include "formats/id3v2.h"
#include "formats/id3v2tags.h"
#include "formats/memoblock.h"
#include "formats/songfile.h"
#include "formats/songtags.h"
#include "formats/tagview.h"
#include "playlists/m3ureader.h"
#include "playlists/plsreader.h"
#include "songfiles/filenames.h"

namespace trackfold {

namespace {

// How much of the file's head memo detection looks at, and of its tail tag detection and reading
// (the tag's two windows together).
constexpr std::size_t kMemoHeadSize = 255;
constexpr std::size_t kTagTailSize = kTagWindowSize + 1;
// How much of each end is read for measuring: what the measurer would read first itself.
constexpr std::size_t kMeasureEndSize = 4096;

// Why a file whose open or status failed with `error` is passed over.
std::string UnreadableReason(int error) {
    if (error == ENOENT || error == ENOTDIR) return "not found";
    return std::string("unreadable: ") + std::strerror(error);
}

bool ReadExactly(int fd, unsigned char* into, std::size_t n, std::uint64_t offset) {
    ssize_t got;
    do {
        got = ::pread(fd, into, n, static_cast<off_t>(offset));
    } while (got < 0 && errno == EINTR);
    return got == static_cast<ssize_t>(n);
}

// Whether the file exists, its size, tag detection, tag reading and memo detection, from one open
// of the file that then serves the decoder's measuring too, so an added file is opened and looked
// up by its path once, which counts when a whole disc is added. Both ends are read once, in the
// sizes the measuring wants (one read when they meet), and each check takes its part: the tag's
// windows are the last 256 bytes, the memo's start is judged from the first 255; they are judged
// by the rules of DetectId3v1Tag, ReadId3v1Tag and DetectMemo. An ID3v2 tag is read only when the
// first ten bytes are its header, so a file without one costs no read more.
class Probe {
  public:
    Probe(const std::string& path, bool wantTag, bool wantMemo, bool wantMeasure) {
        struct stat st {};
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (fd_ < 0) {
            missing_ = UnreadableReason(errno);
            // A file that may not be read still exists; it just shows no tag and no memo.
            exists_ = errno == EACCES && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
            size_ = static_cast<std::uint64_t>(st.st_size);
            return;
        }
        if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
            missing_ = "not a regular file";
            return;
        }
        exists_ = true;
        size_ = static_cast<std::uint64_t>(st.st_size);
        ReadEnds(wantMeasure ? kMeasureEndSize
                 : wantMemo  ? kMemoHeadSize
                 : wantTag   ? kId3v2HeaderSize
                             : 0,
                 wantMeasure ? kMeasureEndSize
                 : wantTag   ? kTagTailSize
                             : 0);

        if (wantTag && DetectionWindowOffset(size_) && tail_.size() >= kTagTailSize) {
            const auto bytes = tail_.last(kTagTailSize);
            tagDetected_ = LastTagMarker(bytes.first(kTagWindowSize)).has_value();
            if (tagDetected_) tag_ = ParseTagWindow(bytes.last(kTagWindowSize), size_);
        }
        if (wantTag && head_.size() >= kId3v2HeaderSize) id3v2_ = ReadId3v2Tags(fd_, size_, head_);
        if (wantMemo && size_ >= kMemoHeadSize && head_.size() >= kMemoHeadSize) {
            const std::uint64_t start = MemoStart(head_, size_);
            unsigned char first = kAudioStartByte;
            if (start < head_.size())
                first = head_[static_cast<std::size_t>(start)];
            else if (start < size_)
                ReadExactly(fd_, &first, 1, start);
            memo_ = first != kAudioStartByte;
        }
    }
    ~Probe() {
        if (fd_ >= 0) ::close(fd_);
    }
    Probe(const Probe&) = delete;
    Probe& operator=(const Probe&) = delete;

    bool Exists() const { return exists_; }
    // Why a file that does not exist as a regular file is passed over.
    const std::string& MissingReason() const { return missing_; }
    std::uint64_t Size() const { return size_; }
    bool TagDetected() const { return tagDetected_; }
    std::optional<TagFields>& Tag() { return tag_; }
    TagReadResult& Id3v2() { return id3v2_; }
    bool Memo() const { return memo_; }

    // Measures through the decoder, from this open when there is one.
    bool OpenInDecoder(UserInterface& ui, Decoder& decoder, const std::string& path) const {
        if (fd_ < 0) {
            decoder.SetStreamName(path);
            return decoder.Open(ui);
        }
        return decoder.Open(ui, path, OpenMpegFile{fd_, size_, head_, tail_});
    }

  private:
    // The first `headSize` and the last `tailSize` bytes, or as many as the file has; an end that
    // could not be read whole is left empty.
    void ReadEnds(std::size_t headSize, std::size_t tailSize) {
        headSize = static_cast<std::size_t>(std::min<std::uint64_t>(headSize, size_));
        tailSize = static_cast<std::size_t>(std::min<std::uint64_t>(tailSize, size_));
        if (size_ <= headSize + tailSize) {
            const auto whole = static_cast<std::size_t>(size_);
            if (whole == 0 || !ReadExactly(fd_, ends_.data(), whole, 0)) return;
            head_ = std::span<const unsigned char>(ends_).first(headSize);
            tail_ = std::span<const unsigned char>(ends_).subspan(whole - tailSize, tailSize);
            return;
        }
        if (headSize > 0 && ReadExactly(fd_, ends_.data(), headSize, 0))
            head_ = std::span<const unsigned char>(ends_).first(headSize);
        if (tailSize > 0 && ReadExactly(fd_, ends_.data() + headSize, tailSize, size_ - tailSize))
            tail_ = std::span<const unsigned char>(ends_).subspan(headSize, tailSize);
    }

    int fd_ = -1;
    bool exists_ = false;  // a regular file
    std::string missing_;
    std::uint64_t size_ = 0;
    bool tagDetected_ = false;
    std::optional<TagFields> tag_;
    TagReadResult id3v2_;
    bool memo_ = false;
    std::array<unsigned char, 2 * kMeasureEndSize> ends_;
    std::span<const unsigned char> head_;
    std::span<const unsigned char> tail_;
};

// The full path of `name`. A directory walk hands over paths that are full and normal already;
// recognising them spares the general normalisation for every file of a disc.
std::string FullPath(const Workspace& ws, const std::string& name) {
    const std::string_view p = name;
    const bool normal =
        p.starts_with('/') && (p.size() == 1 || !p.ends_with('/')) && !p.ends_with("/.") &&
        !p.ends_with("/..") && p.find("//") == std::string_view::npos &&
        p.find("/./") == std::string_view::npos && p.find("/../") == std::string_view::npos;
    return normal ? name : AbsolutePath(ws.currentDirectory, name);
}

std::string LowerExtension(const std::string& path) {
    const std::string name = FileNamePart(path);
    const auto dot = name.rfind('.');
    if (dot == std::string::npos) return {};
    std::string ext = name.substr(dot);
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return ext;
}

// Settings hold the limit in thousands of bytes; the product is a 32-bit signed number.
std::int64_t SizeLimit(std::int32_t thousands) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(thousands) * 1000u);
}

std::int32_t TimeCellValue(std::int64_t milliseconds) {
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(milliseconds, 0, std::numeric_limits<std::int32_t>::max()));
}

bool Confirm(UserInterface& ui, const char* question, const std::string& path) {
    std::optional<Placement> where;
    // The front end knows where its window stands; without one the box is centred.
    if (auto window = ui.MainWindowPosition())
        where = Placement{window->left + kContainerQuestionOffset.left,
                          window->top + kContainerQuestionOffset.top};
    return ui.AskYesNo(question + FileNamePart(path) + kQuestionEnd, where);
}

bool IsContainerFileName(const std::string& path) {
    const std::string ext = LowerExtension(path);
    return ext == ".qtb" || ext == ".m3u" || ext == ".m3u8" || ext == ".pls";
}

// A playlist that exists but cannot be read is reported, as a plain message: the adding goes on.
bool Readable(UserInterface& ui, const std::string& path) {
    if (OpenRegularFile(path).valid()) return true;
    ui.ShowMessage(CannotOpenMessage(path, errno), MessageKind::Information);
    return false;
}

// A playlist or database file met while adding, `info` its status. Each is met once per command:
// a second mention asks nothing and reads nothing, which keeps playlists that name one another
// many times from being read once per way of reaching them.
void ReadContainer(Workspace& ws, UserInterface& ui, Decoder& decoder, AddSession& session,
                   const std::string& path, const struct stat& info, const AddOptions& options) {
    const std::string ext = LowerExtension(path);
    if (!IsContainerFileName(path)) return;
    if (ext == ".qtb") ui.Beep();
    // A playlist that is being read already, or that would nest too deep, is passed over
    // without a question.
    if (!MayReadContainer(ws, path) || !session.FirstMeeting(info)) return;
    const Settings& settings = ws.settings;
    PlaylistReadAhead songs(ws, ui, decoder, options);
    const PlaylistEntryAction addEntry = [&](const std::string& entry) { songs.Entry(entry); };
    if (ext == ".qtb") {
        if (settings.addReadsDatabasesWithoutAsking || Confirm(ui, kQtbQuestion, path)) {
            ContainerRead reading(ws, path);
            if (reading.Entered() && LoadDatabase(ws, ui, path, false)) session.RowsLoaded();
        }
    } else if (ext == ".m3u" || ext == ".m3u8") {
        if ((settings.addReadsM3uWithoutAsking || Confirm(ui, kM3uQuestion, path)) &&
            Readable(ui, path))
            ReadM3u(ws, path, addEntry);
    } else if (settings.addReadsPlsWithoutAsking || Confirm(ui, kPlsQuestion, path)) {
        if (Readable(ui, path)) ReadPls(ws, path, addEntry);
    }
    songs.Finish();
}

// What adding learnt of a file, for the filters and the row.
struct Findings {
    bool tag = false;
    bool memo = false;
    std::string time;
    std::optional<std::int64_t> size;
    std::optional<std::int32_t> bitrate;
    // A lossless stream passes the 128 kbit/s filter: it has no bit rate to match.
    bool lossless = false;
};

// The filters, then the row from ws.tagFields. A file a filter passes over is told to
// options.skipped with the reason.
bool FilterAndPut(Workspace& ws, UserInterface& ui, const std::string& full,
                  const AddOptions& options, AddSession& session, Findings found) {
    const Settings& settings = ws.settings;
    auto skip = [&](const std::string& reason) {
        if (options.skipped) options.skipped(full, reason);
        return false;
    };
    if (settings.addRequiresId3Tag && !found.tag) return skip("filter: no ID3 tag");
    if (settings.addRequiresMemo && !found.memo) return skip("filter: no memo");
    if (settings.addRequires128kbps && found.bitrate && !found.lossless && *found.bitrate != 128000)
        return skip("filter: not 128 kbit/s");
    if (settings.addMaxSizeKb != -1 && found.size && *found.size > SizeLimit(settings.addMaxSizeKb))
        return skip("filter: larger than MaxSize");
    if (settings.addMinSizeKb != -1 && found.size && *found.size < SizeLimit(settings.addMinSizeKb))
        return skip("filter: smaller than MinSize");

    const TagFields& f = ws.tagFields;
    RowCells cells = {f.Artist,
                      f.Songname,
                      f.Album,
                      options.drive ? *options.drive : ws.RememberedValues[kDrive],
                      f.Year,
                      f.Genre,
                      f.Comment,
                      full,
                      std::move(found.time)};
    PutRow(ws, ui, ws.table.LastRow(), std::move(cells), true, true, found.memo, found.tag);
    session.Added(full);
    return true;
}

// Under editBoxesFitId3v1 the texts of a tag are cut to the sizes an ID3v1 tag holds, counted in
// characters as ID3v1's one byte a character counts them.
void FitTagToId3v1(TagFields& f) {
    f.Artist = CutToCharacters(f.Artist, static_cast<std::size_t>(FieldLimits[kArtist]));
    f.Songname = CutToCharacters(f.Songname, static_cast<std::size_t>(FieldLimits[kSongname]));
    f.Album = CutToCharacters(f.Album, static_cast<std::size_t>(FieldLimits[kAlbum]));
    f.Year = CutToCharacters(f.Year, static_cast<std::size_t>(FieldLimits[kYear]));
    f.Genre = CutToCharacters(f.Genre, static_cast<std::size_t>(FieldLimits[kMusicStyle]));
    f.Comment = CutToCharacters(f.Comment, static_cast<std::size_t>(FieldLimits[kComment]));
}

// A tag's texts as a row takes them: cut to ID3v1's sizes under editBoxesFitId3v1.
TagFields RowTextsOfTag(const Settings& settings, TagFields fields) {
    if (settings.editBoxesFitId3v1) FitTagToId3v1(fields);
    return fields;
}

// An MPEG file's texts as a row takes them: the merged tags, and the names in the file name
// (addTakesNamesFromFileName) when no ID3v1 tag was found and the ID3v2 tag holds none of the texts
// (pictures only, say); an ID3v1 tag that was read is never supplemented from the file name, even
// where it is empty.
TagFields RowTextsOfMpegTags(const Settings& settings, const std::string& full, const TagView& tags,
                             bool id3v1Found) {
    TagFields fields = RowTextsOfTag(settings, tags.merged);
    const TagFields& v2 = tags.id3v2.fields;
    const bool v2Texts = !(v2.Artist.empty() && v2.Songname.empty() && v2.Album.empty() &&
                           v2.Year.empty() && v2.Genre.empty() && v2.Comment.empty());
    if (!id3v1Found && !v2Texts && settings.addTakesNamesFromFileName)
        ExtractNamesFromFileName(full, fields);
    return fields;
}

// The tags of an MPEG file as one view, from the probe that read them.
TagView TagViewOf(Probe& probe, bool preferId3v2) {
    TagReadResult id3v1;
    if (probe.Tag()) id3v1 = {TagReadStatus::Read, std::move(*probe.Tag()), {}};
    return MakeTagView(std::move(id3v1), std::move(probe.Id3v2()), preferId3v2);
}

// A song file of another format than MPEG: its own tag and its audio properties are read in one
// pass; it carries no memo. Content that is not what the extension says is catalogued with an
// unknown length and reported on the status line.
bool AddOtherSongFile(Workspace& ws, UserInterface& ui, const std::string& full, SongFormat format,
                      const AddOptions& options, AddSession& session) {
    const Settings& settings = ws.settings;
    const bool measure = settings.addReadsBitRate || settings.addReadsLengthAndSize;
    const auto reading = ReadSongFile(full, format, settings.addReadsId3Tags, measure);
    if (!reading) {
        if (options.skipped) options.skipped(full, "unreadable");
        return false;
    }
    Findings found;
    if (!reading->recognised)
        ui.ShowStatus("No " + std::string(SongFormatName(format)) + " content in " +
                      FileNamePart(full));
    found.tag = reading->tagPresent;
    if (found.tag) {
        ws.tagFields = RowTextsOfTag(settings, reading->tag.fields);
    } else if (settings.addTakesNamesFromFileName) {
        ExtractNamesFromFileName(full, ws.tagFields);
    }
    if (measure && reading->recognised) {
        if (settings.addReadsLengthAndSize) {
            if (reading->lengthMs >= 0) found.time = MakeTimeCell(TimeCellValue(reading->lengthMs));
            found.size = static_cast<std::int64_t>(reading->size);
        }
        if (settings.addReadsBitRate) found.bitrate = reading->bitrate;
        found.lossless = reading->lossless;
    }
    return FilterAndPut(ws, ui, full, options, session, std::move(found));
}

}  // namespace

bool AddFile(Workspace& ws, UserInterface& ui, Decoder& decoder, const std::string& path,
             const AddOptions& options) {
    ws.tagFields = TagFields{};
    // A playlist line may hold a zero byte, which no file name can.
    if (path.find('\0') != std::string::npos) {
        if (options.skipped) options.skipped(path.substr(0, path.find('\0')), "not found");
        return false;
    }
    const std::string full = FullPath(ws, path);
    const Settings& settings = ws.settings;
    AddSession session(ws);
    auto skip = [&](const std::string& reason) {
        if (options.skipped) options.skipped(full, reason);
        return false;
    };

    if (const auto format = SongFormatOf(full); format && *format != SongFormat::Mpeg)
        return session.MayAdd(full) && AddOtherSongFile(ws, ui, full, *format, options, session);
    if (!IsMpegFileName(full)) {
        struct stat st {};
        if (::stat(full.c_str(), &st) != 0) return skip(UnreadableReason(errno));
        if (!S_ISREG(st.st_mode)) return skip("not a regular file");
        if (IsDatabaseSideFile(full)) return false;
        if (!IsContainerFileName(full)) return skip("not a song file");
        ReadContainer(ws, ui, decoder, session, full, st, options);
        return false;
    }
    if (!session.MayAdd(full)) return false;
    const bool measure = settings.addReadsBitRate || settings.addReadsLengthAndSize;
    Probe probe(full, settings.addReadsId3Tags, settings.addReadsMemo, measure);
    if (!probe.Exists()) return skip(probe.MissingReason());
    Findings found;
    const TagView tags = TagViewOf(probe, settings.addPrefersId3v2);
    found.tag = probe.TagDetected() || tags.id3v2.found();
    ws.tagFields = RowTextsOfMpegTags(settings, full, tags, probe.TagDetected());
    found.memo = probe.Memo();

    if (measure) {
        if (probe.OpenInDecoder(ui, decoder, full)) {
            if (settings.addReadsLengthAndSize) {
                found.time = MakeTimeCell(TimeCellValue(decoder.LengthMs()));
                // Taken from the file itself, which needs no write access: a file on a read-only
                // medium has its real size.
                found.size = static_cast<std::int64_t>(probe.Size());
            }
            if (settings.addReadsBitRate) found.bitrate = decoder.GetBitrate();
            decoder.Close();
        } else {
            ui.ShowStatus("No MPEG audio in " + FileNamePart(full));
        }
    }
    return FilterAndPut(ws, ui, full, options, session, std::move(found));
}

std::optional<TagFields> ReadRowTexts(const Settings& settings, const std::string& fullPath) {
    if (fullPath.find('\0') != std::string::npos) return std::nullopt;
    if (const auto format = SongFormatOf(fullPath); format && *format != SongFormat::Mpeg) {
        const auto reading = ReadSongFile(fullPath, *format, true, false);
        if (!reading || !reading->tagPresent) return std::nullopt;
        return RowTextsOfTag(settings, reading->tag.fields);
    }
    if (!IsMpegFileName(fullPath)) return std::nullopt;
    Probe probe(fullPath, true, false, false);
    if (!probe.Exists()) return std::nullopt;
    const TagView tags = TagViewOf(probe, settings.addPrefersId3v2);
    if (!probe.TagDetected() && !tags.id3v2.found()) return std::nullopt;
    return RowTextsOfMpegTags(settings, fullPath, tags, probe.TagDetected());
}

}  // namespace trackfold
