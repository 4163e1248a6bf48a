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
#include "mp3/memofile.h"
#include "playlists/m3ureader.h"
#include "playlists/plsreader.h"

namespace trackfold {

namespace {

struct TagProbe {
    bool detected = false;
    std::optional<TagFields> fields;
};

// Tag detection and tag reading look at two windows that together are the file's last 256 bytes,
// so one read serves both; with the memo and the decoder that keeps an added file to three opens.
// The windows are judged by the same rules as DetectId3Tag and ReadId3Tag.
TagProbe ProbeTag(const std::string& path) {
    TagProbe probe;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return probe;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        const auto size = static_cast<std::uint64_t>(st.st_size);
        std::array<unsigned char, kTagWindowSize + 1> tail{};
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(size, tail.size()));
        ssize_t got;
        do {
            got = ::pread(fd, tail.data(), want, static_cast<off_t>(size - want));
        } while (got < 0 && errno == EINTR);
        if (got == static_cast<ssize_t>(want)) {
            const std::span<const unsigned char> bytes(tail.data(), want);
            if (DetectionWindowOffset(size) && size > kId3v1TagSize - 2)
                probe.detected = LastTagMarker(bytes.first(kTagWindowSize)).has_value();
            if (probe.detected && ReadingWindowOffset(size))
                probe.fields = ParseTagWindow(bytes.last(kTagWindowSize), size);
        }
    }
    ::close(fd);
    return probe;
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
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        milliseconds, 0, std::numeric_limits<std::int32_t>::max()));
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
    const std::string full = AbsolutePath(ws, path);
    struct stat st {};
    if (::stat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;

    if (!IsMpegFileName(full)) {
        ReadContainer(ws, ui, decoder, full, options);
        return false;
    }
    const Settings& settings = ws.settings;

    bool tagFound = false;
    if (settings.AutoID3) {
        TagProbe probe = ProbeTag(full);
        tagFound = probe.detected;
        if (probe.fields) ws.tagFields = std::move(*probe.fields);
    }
    // A tag that was read is never supplemented from the file name, even where it is empty.
    if (!tagFound && settings.AutoFE) ExtractNamesFromFileName(full, ws.tagFields);

    const bool memoFound = settings.AutoMemo && DetectMemo(full);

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
                size = static_cast<std::int64_t>(st.st_size);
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
    RowCells cells = {f.Artist,
                      f.Songname,
                      f.Album,
                      options.drive ? *options.drive : ws.RememberedValues[kDrive],
                      f.Year,
                      f.Genre,
                      f.Comment,
                      full,
                      std::move(time)};
    PutRow(ws, ui, ws.table.LastRow(), std::move(cells), true, true, memoFound, tagFound);
    return true;
}

}  // namespace trackfold
