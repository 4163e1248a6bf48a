#include "collect/addfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <limits>
#include <span>

#include "app/paths.h"
#include "database/databasefile.h"
#include "database/rowprimitives.h"
#include "database/timecell.h"
#include "mp3/filenames.h"
#include "mp3/id3v1.h"
#include "mp3/memoblock.h"
#include "playlists/m3ureader.h"
#include "playlists/plsreader.h"

namespace trackfold {

namespace {

// How much of the file's head memo detection looks at.
constexpr std::size_t kMemoHeadSize = 255;

struct Probe {
    bool exists = false;  // a regular file
    std::uint64_t size = 0;
    bool tagDetected = false;
    std::optional<TagFields> tag;
    bool memo = false;
};

bool ReadExactly(int fd, unsigned char* into, std::size_t n, std::uint64_t offset) {
    ssize_t got;
    do {
        got = ::pread(fd, into, n, static_cast<off_t>(offset));
    } while (got < 0 && errno == EINTR);
    return got == static_cast<ssize_t>(n);
}

// Whether the file exists, its size, tag detection, tag reading and memo detection, all from one
// open of the file: the tag's two windows together are the last 256 bytes, the memo's start is
// judged from the first 255. The windows are judged by the rules of DetectId3Tag, ReadId3Tag and
// DetectMemo. Sharing the open leaves an added file with one open and no other look-up of its
// path besides the decoder's, which counts when a whole disc is added.
Probe ProbeFile(const std::string& path, bool wantTag, bool wantMemo) {
    Probe probe;
    struct stat st {};
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        // A file that may not be read still exists; it just shows no tag and no memo.
        probe.exists = errno == EACCES && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
        probe.size = static_cast<std::uint64_t>(st.st_size);
        return probe;
    }
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        const auto size = static_cast<std::uint64_t>(st.st_size);
        probe.exists = true;
        probe.size = size;
        std::array<unsigned char, kTagWindowSize + 1> tail{};
        if (wantTag && DetectionWindowOffset(size) &&
            ReadExactly(fd, tail.data(), tail.size(), size - tail.size())) {
            const std::span<const unsigned char> bytes(tail);
            probe.tagDetected = LastTagMarker(bytes.first(kTagWindowSize)).has_value();
            if (probe.tagDetected) probe.tag = ParseTagWindow(bytes.last(kTagWindowSize), size);
        }
        std::array<unsigned char, kMemoHeadSize> head{};
        if (wantMemo && size >= head.size() && ReadExactly(fd, head.data(), head.size(), 0)) {
            const std::uint64_t start = MemoStart(head, size);
            unsigned char first = kAudioStartByte;
            if (start < head.size())
                first = head[static_cast<std::size_t>(start)];
            else if (start < size)
                ReadExactly(fd, &first, 1, start);
            probe.memo = first != kAudioStartByte;
        }
    }
    ::close(fd);
    return probe;
}

// The full path of `name`. A directory walk hands over paths that are full and normal already;
// recognising them spares the general normalisation for every file of a disc.
std::string FullPath(const Workspace& ws, const std::string& name) {
    const std::string_view p = name;
    const bool normal =
        p.starts_with('/') && (p.size() == 1 || !p.ends_with('/')) && !p.ends_with("/.") &&
        !p.ends_with("/..") && p.find("//") == std::string_view::npos &&
        p.find("/./") == std::string_view::npos && p.find("/../") == std::string_view::npos;
    return normal ? name : AbsolutePath(ws, name);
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

// A playlist or database file met while adding.
void ReadContainer(Workspace& ws, UserInterface& ui, Decoder& decoder, const std::string& path,
                   const AddOptions& options) {
    const std::string ext = LowerExtension(path);
    const Settings& settings = ws.settings;
    const PlaylistEntryAction addEntry = [&](const std::string& entry) {
        AddFile(ws, ui, decoder, entry, options);
    };
    if (ext == ".qtb") {
        ui.Beep();
        if (!MayReadContainer(ws, path)) return;
        if (settings.AutoReadQTB || Confirm(ui, kQtbQuestion, path)) {
            ContainerRead reading(ws, path);
            if (reading.Entered()) LoadDatabase(ws, ui, path, false);
        }
    } else if (ext == ".m3u") {
        // A playlist that is being read already is passed over without a question.
        if (!MayReadContainer(ws, path)) return;
        if (settings.AutoReadM3U || Confirm(ui, kM3uQuestion, path)) ReadM3u(ws, path, addEntry);
    } else if (ext == ".pls") {
        if (!MayReadContainer(ws, path)) return;
        if (settings.AutoReadPLS || Confirm(ui, kPlsQuestion, path)) ReadPls(ws, path, addEntry);
    }
}

}  // namespace

bool AddFile(Workspace& ws, UserInterface& ui, Decoder& decoder, const std::string& path,
             const AddOptions& options) {
    ws.tagFields = TagFields{};
    if (path.find('\0') != std::string::npos) return false;
    const std::string full = FullPath(ws, path);
    const Settings& settings = ws.settings;

    if (!IsMpegFileName(full)) {
        struct stat st {};
        if (::stat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            ReadContainer(ws, ui, decoder, full, options);
        return false;
    }
    Probe probe = ProbeFile(full, settings.AutoID3, settings.AutoMemo);
    if (!probe.exists) return false;
    const bool tagFound = probe.tagDetected;
    if (probe.tag) ws.tagFields = std::move(*probe.tag);
    // A tag that was read is never supplemented from the file name, even where it is empty.
    if (!tagFound && settings.AutoFE) ExtractNamesFromFileName(full, ws.tagFields);
    const bool memoFound = probe.memo;

    std::string time;
    std::optional<std::int64_t> size;
    std::optional<std::int32_t> bitrate;
    if (settings.AutoBitrate || settings.AutoLength) {
        decoder.SetStreamName(full);
        if (decoder.Open(ui)) {
            if (settings.AutoLength) {
                time = MakeTimeCell(TimeCellValue(decoder.LengthMs()));
                // Taken from the file itself, which needs no write access: a file on a read-only
                // medium has its real size.
                size = static_cast<std::int64_t>(probe.size);
            }
            if (settings.AutoBitrate) bitrate = decoder.GetBitrate();
            decoder.Close();
        }
    }

    if (settings.ID3 && !tagFound) return false;
    if (settings.Memo && !memoFound) return false;
    if (settings.Kb128 && bitrate && *bitrate != 128000) return false;
    if (settings.MaxSize != -1 && size && *size > SizeLimit(settings.MaxSize)) return false;
    if (settings.MinSize != -1 && size && *size < SizeLimit(settings.MinSize)) return false;

    const TagFields& f = ws.tagFields;
    RowCells cells = {f.Artist,       f.Songname,
                      f.Album,        options.drive ? *options.drive : ws.RememberedValues[kDrive],
                      f.Year,         f.Genre,
                      f.Comment,      full,
                      std::move(time)};
    PutRow(ws, ui, ws.table.LastRow(), std::move(cells), true, true, memoFound, tagFound);
    return true;
}

}  // namespace trackfold
