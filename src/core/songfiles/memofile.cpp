#include "songfiles/memofile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>

#include "base/fileattributes.h"
#include "base/filedescriptor.h"
#include "base/filesplice.h"
#include "base/replacementfile.h"
#include "database/commandguard.h"
#include "formats/id3v1.h"
#include "formats/id3v2.h"
#include "formats/memoblock.h"

namespace trackfold {

namespace {

constexpr std::size_t kMoveBlockSize = 8192;
constexpr std::size_t kExtractBlockSize = 2048;
constexpr std::size_t kDetectBlockSize = 255;
constexpr std::uint64_t kSmallestMemoFileSize = 129;

// A read or write the system refused; ends the operation with what was refused and why.
struct IoFailure {
    std::string message;
};

Failure Refused(std::string message) {
    return {FailureCode::WriteFailed, std::move(message)};
}

std::string Reason(const std::string& what, const std::string& path, int error) {
    return what + path + ": " + std::strerror(error);
}

// Reads up to `length` bytes at `offset`; fewer only at the end of the file, -1 on an error.
ssize_t ReadAt(int fd, unsigned char* buffer, std::size_t length, std::uint64_t offset) {
    std::size_t done = 0;
    while (done < length) {
        const ssize_t n =
            ::pread(fd, buffer + done, length - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

// Writes `length` bytes at `offset`; returns how many were written (fewer when the system stopped
// it, with errno telling why).
std::size_t WriteAt(int fd, const void* data, std::size_t length, std::uint64_t offset) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::size_t done = 0;
    while (done < length) {
        const ssize_t n =
            ::pwrite(fd, bytes + done, length - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    return done;
}

std::uint64_t FileSize(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return 0;
    return static_cast<std::uint64_t>(st.st_size);
}

std::uint64_t ReadMemoStart(int fd, std::uint64_t size) {
    std::array<unsigned char, kId3v2HeaderSize> header{};
    const ssize_t n = ReadAt(fd, header.data(), header.size(), 0);
    if (n < 0) return 0;
    return MemoStart(std::span(header.data(), static_cast<std::size_t>(n)), size);
}

// Offset of the first byte 255 at or after `start`: where the audio part begins.
std::optional<std::uint64_t> FindAudioStart(int fd, std::uint64_t start, UserInterface& ui,
                                            const std::string& path) {
    std::array<unsigned char, kMoveBlockSize> buffer{};
    for (std::uint64_t offset = start;;) {
        ui.ProcessPendingEvents();
        const ssize_t n = ReadAt(fd, buffer.data(), buffer.size(), offset);
        if (n < 0) throw IoFailure{Reason("Cannot read ", path, errno)};
        if (n == 0) return std::nullopt;
        const unsigned char* begin = buffer.data();
        const unsigned char* end = begin + n;
        const unsigned char* found = std::find(begin, end, kAudioStartByte);
        if (found != end) return offset + static_cast<std::uint64_t>(found - begin);
        offset += static_cast<std::uint64_t>(n);
    }
}

// Appends `growth` bytes in checked pieces; false when the disk (or the file size limit) would
// not take them all.
bool ExtendFile(int fd, std::uint64_t size, std::uint64_t growth) {
    static const std::array<unsigned char, kMoveBlockSize> zeros{};
    for (std::uint64_t written = 0; written < growth;) {
        const auto piece =
            static_cast<std::size_t>(std::min<std::uint64_t>(zeros.size(), growth - written));
        if (WriteAt(fd, zeros.data(), piece, size + written) != piece) return false;
        written += piece;
    }
    return true;
}

void MoveBlock(int fd, unsigned char* buffer, std::size_t length, std::uint64_t from,
               std::uint64_t to, const std::string& path) {
    const ssize_t n = ReadAt(fd, buffer, length, from);
    if (n < 0) throw IoFailure{Reason("Cannot read ", path, errno)};
    if (static_cast<std::size_t>(n) != length)
        throw IoFailure{"Cannot read " + path + ": the file was shortened meanwhile"};
    if (WriteAt(fd, buffer, length, to) != length)
        throw IoFailure{Reason("Cannot write ", path, errno)};
}

// Moves the bytes [begin, end) up by `distance`, last block first so that nothing not yet moved
// is overwritten.
void MoveUp(int fd, std::uint64_t begin, std::uint64_t end, std::uint64_t distance,
            UserInterface& ui, const std::string& path) {
    std::array<unsigned char, kMoveBlockSize> buffer{};
    for (std::uint64_t position = end; position > begin;) {
        const auto length =
            static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), position - begin));
        position -= length;
        ui.ProcessPendingEvents();
        MoveBlock(fd, buffer.data(), length, position, position + distance, path);
    }
}

// Moves the bytes [begin, end) down by `distance`, first block first.
void MoveDown(int fd, std::uint64_t begin, std::uint64_t end, std::uint64_t distance,
              UserInterface& ui, const std::string& path) {
    std::array<unsigned char, kMoveBlockSize> buffer{};
    for (std::uint64_t position = begin; position < end;) {
        const auto length =
            static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), end - position));
        ui.ProcessPendingEvents();
        MoveBlock(fd, buffer.data(), length, position, position - distance, path);
        position += length;
    }
}

void Truncate(int fd, std::uint64_t size, const std::string& path) {
    if (::ftruncate(fd, static_cast<off_t>(size)) != 0)
        throw IoFailure{Reason("Cannot shorten ", path, errno)};
}

// Opens an existing regular file for writing, or says why not.
int OpenForWriting(const std::string& path, Failure& refusal) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        refusal = {FailureCode::Unreadable, {}};
        return -1;
    }
    if (IsReadOnly(st, path)) {
        refusal = {FailureCode::ReadOnly, {}};
        return -1;
    }
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == EROFS || errno == EACCES || errno == EPERM || errno == ETXTBSY)
            refusal = {FailureCode::ReadOnly, {}};
        else
            refusal = {FailureCode::Unreadable, std::strerror(errno)};
        return -1;
    }
    // The name may have been pointed elsewhere since it was looked at.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        refusal = {FailureCode::Unreadable, {}};
        return -1;
    }
    return fd;
}

// Opens a regular file for reading only; -1 for anything else (a FIFO must not block us).
int OpenForReading(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Whether the four bytes at `offset` can begin an MPEG audio frame: the sync bits, then no
// reserved version, layer, bit rate or sampling rate.
bool HasMpegFrameAt(int fd, std::uint64_t offset) {
    std::array<unsigned char, 4> header{};
    if (ReadAt(fd, header.data(), header.size(), offset) != static_cast<ssize_t>(header.size()))
        return false;
    const unsigned version = (header[1] >> 3) & 3;
    const unsigned layer = (header[1] >> 1) & 3;
    const unsigned bitrate = header[2] >> 4;
    const unsigned sampling = (header[2] >> 2) & 3;
    return header[0] == 0xFF && (header[1] & 0xE0) == 0xE0 && version != 1 && layer != 0 &&
           bitrate != 15 && sampling != 3;
}

const Failure kNotMpeg{FailureCode::NotTaggable, {}};
const Failure kNoAudioPart{FailureCode::Damaged, {}};

}  // namespace

std::string MemoFailureMessage(const Failure& failure, const std::string& path) {
    switch (failure.code) {
        case FailureCode::Unreadable:
            return "Cannot open file " + path + (failure.text.empty() ? "" : ": " + failure.text);
        case FailureCode::ReadOnly:
            return "File " + path + " is READ ONLY!";
        case FailureCode::Damaged:
            return "No audio data found in " + path + "!";
        case FailureCode::NotTaggable:
            return "Not an MPEG audio file: " + path +
                   " (memos go only into MP3, MP2 and MP1 files)";
        case FailureCode::DiskFull:
            return {};
        default:
            return failure.text;
    }
}

bool ValidateMemoText(const Workspace& ws, UserInterface& ui) {
    const auto where = FindAudioStartByte(ws.memoText);
    if (!where) return true;
    ui.Beep();
    ui.ShowMessage(MemoByte255Message(*where));
    return false;
}

bool DetectMemo(const std::string& path) {
    if (!IsMpegFileName(path)) return false;
    FileDescriptor file(OpenForReading(path));
    if (!file.valid()) return false;
    const std::uint64_t size = FileSize(file.get());
    if (size < kSmallestMemoFileSize) return false;
    std::array<unsigned char, kDetectBlockSize> head{};
    if (ReadAt(file.get(), head.data(), head.size(), 0) != static_cast<ssize_t>(head.size()))
        return false;
    const std::uint64_t start = MemoStart(head, size);
    if (start >= size) return false;
    unsigned char first = 0;
    if (start < head.size()) {
        first = head[static_cast<std::size_t>(start)];
    } else if (ReadAt(file.get(), &first, 1, start) != 1) {
        return false;
    }
    return first != kAudioStartByte;
}

bool LoadMemo(Workspace& ws, const std::string& path) {
    ws.memoText.clear();
    if (!IsMpegFileName(path)) return false;
    FileDescriptor file(OpenForReading(path));
    if (!file.valid()) return false;
    std::uint64_t offset = ReadMemoStart(file.get(), FileSize(file.get()));
    MemoLineReader reader;
    std::array<unsigned char, kMoveBlockSize> buffer{};
    for (;;) {
        const ssize_t n = ReadAt(file.get(), buffer.data(), buffer.size(), offset);
        if (n <= 0) break;
        if (!reader.Feed(std::span(buffer.data(), static_cast<std::size_t>(n)))) break;
        offset += static_cast<std::uint64_t>(n);
    }
    reader.Finish();
    ws.memoText = reader.TakeLines();
    return true;
}

namespace {

struct MemoBlockSpan {
    std::uint64_t fileSize;
    std::uint64_t start;       // where the memo begins (after an ID3v2 tag)
    std::uint64_t audioStart;  // the first byte 255 after it
};

// Where the memo block of the open file lies; nothing when the file has no audio part.
std::optional<MemoBlockSpan> LocateMemoBlock(int fd, UserInterface& ui, const std::string& path) {
    const std::uint64_t size = FileSize(fd);
    const std::uint64_t start = ReadMemoStart(fd, size);
    const auto audio = FindAudioStart(fd, start, ui, path);
    if (!audio) return std::nullopt;
    return MemoBlockSpan{size, start, *audio};
}

// Puts `block` in the place of the memo block, in a new file when the file allows it. Nothing
// when that was done or failed; the caller edits in place otherwise.
std::optional<MemoResult> SpliceMemo(int fd, UserInterface& ui, const std::string& path,
                                     const MemoBlockSpan& span, std::string_view block) {
    const auto spliced = SpliceFile(path, fd, span.start, span.audioStart - span.start, block,
                                    [&ui] { ui.ProcessPendingEvents(); });
    if (spliced) {
        if (*spliced == Spliced::InPlace) return std::nullopt;
        return MemoResult{MemoStatus::Done};
    }
    if (spliced.failure().code != FailureCode::DiskFull)
        return MemoResult{Refused("Cannot write " + path + ": " + spliced.failure().text)};
    ui.ShowMessage("ERROR: DISK FULL!", MessageKind::Error);
    return MemoResult{spliced.failure()};
}

// The memo moves of old, kept for files with several hard links: a new file would part them.
MemoResult WriteMemoInPlace(int fd, UserInterface& ui, const std::string& path,
                            const MemoBlockSpan& span, const std::string& block) {
    const auto [size, start, audio] = span;
    const std::uint64_t oldLength = audio - start;
    const std::uint64_t newLength = block.size();
    if (newLength > oldLength) {
        const std::uint64_t growth = newLength - oldLength;
        // The only step that can run out of space: everything after it writes into bytes the
        // file already has.
        if (!ExtendFile(fd, size, growth)) {
            Truncate(fd, size, path);
            ui.ShowMessage("ERROR: DISK FULL!", MessageKind::Error);
            return Failure{FailureCode::DiskFull, {}};
        }
        MoveUp(fd, audio, size, growth, ui, path);
    } else if (newLength < oldLength) {
        const std::uint64_t shrink = oldLength - newLength;
        MoveDown(fd, audio, size, shrink, ui, path);
        Truncate(fd, size - shrink, path);
    }
    if (WriteAt(fd, block.data(), block.size(), start) != block.size())
        throw IoFailure{Reason("Cannot write ", path, errno)};
    return MemoStatus::Done;
}

}  // namespace

MemoResult WriteMemo(Workspace& ws, UserInterface& ui, const std::string& path) {
    CommandGuard guard(ws);
    // Taken now: the events let through below may change the editor's lines.
    const std::string block = RenderMemoBlock(ws.memoText);
    Failure refusal{FailureCode::Unreadable, {}};
    FileDescriptor file(OpenForWriting(path, refusal));
    if (!file.valid()) return refusal;
    if (!IsMpegFileName(path)) return kNotMpeg;
    const int fd = file.get();
    try {
        const auto span = LocateMemoBlock(fd, ui, path);
        if (!span) return kNoAudioPart;
        if (!HasMpegFrameAt(fd, span->audioStart)) return kNotMpeg;
        if (auto spliced = SpliceMemo(fd, ui, path, *span, block)) return *spliced;
        MemoResult result = WriteMemoInPlace(fd, ui, path, *span, block);
        if (result && file.Close() != 0) throw IoFailure{Reason("Cannot write ", path, errno)};
        return result;
    } catch (const IoFailure& failure) {
        return Refused(failure.message);
    }
}

MemoResult RemoveMemo(Workspace& ws, UserInterface& ui, const std::string& path) {
    CommandGuard guard(ws);
    Failure refusal{FailureCode::Unreadable, {}};
    FileDescriptor file(OpenForWriting(path, refusal));
    if (!file.valid()) return refusal;
    if (!DetectMemo(path)) return MemoStatus::NoMemo;
    const int fd = file.get();
    try {
        const auto span = LocateMemoBlock(fd, ui, path);
        if (!span) return kNoAudioPart;
        if (!HasMpegFrameAt(fd, span->audioStart)) return kNotMpeg;
        const auto [size, start, audio] = *span;
        const std::uint64_t length = audio - start;
        if (length == 0) return MemoStatus::NoMemo;
        if (auto spliced = SpliceMemo(fd, ui, path, *span, {})) return *spliced;
        MoveDown(fd, audio, size, length, ui, path);
        Truncate(fd, size - length, path);
        if (file.Close() != 0) throw IoFailure{Reason("Cannot write ", path, errno)};
    } catch (const IoFailure& failure) {
        return Refused(failure.message);
    }
    return MemoStatus::Done;
}

std::optional<MemoBlockInFile> ReadMemoBlock(UserInterface& ui, const std::string& path) {
    if (!IsMpegFileName(path)) return std::nullopt;
    FileDescriptor file(OpenForReading(path));
    if (!file.valid()) return std::nullopt;
    try {
        const auto span = LocateMemoBlock(file.get(), ui, path);
        if (!span) return std::nullopt;
        MemoBlockInFile block{span->start, std::string(span->audioStart - span->start, '\0')};
        if (!ReadAllAt(file.get(), block.bytes.data(), block.bytes.size(), block.start))
            return std::nullopt;
        return block;
    } catch (const IoFailure&) {
        return std::nullopt;
    }
}

MemoResult ExtractMemo(const std::string& source, const std::string& target) {
    if (!DetectMemo(source)) return MemoStatus::NoMemo;
    FileDescriptor in(OpenForReading(source));
    if (!in.valid()) return Failure{FailureCode::Unreadable, {}};
    struct stat sourceStat {};
    struct stat targetStat {};
    if (::fstat(in.get(), &sourceStat) == 0 && ::stat(target.c_str(), &targetStat) == 0 &&
        sourceStat.st_dev == targetStat.st_dev && sourceStat.st_ino == targetStat.st_ino) {
        // Creating the target would empty the very file the memo is to come from.
        return Refused("Cannot create file " + target + ": it is the source file");
    }
    // Written beside the target and renamed over it: a device or FIFO there is refused, and a
    // failure leaves an old target whole.
    ReplacementFile out(target);
    if (!out.Open()) return Refused("Cannot create file " + target + ": " + out.Reason());

    std::uint64_t offset = ReadMemoStart(in.get(), FileSize(in.get()));
    std::array<unsigned char, kExtractBlockSize> buffer{};
    for (;;) {
        const ssize_t n = ReadAt(in.get(), buffer.data(), buffer.size(), offset);
        if (n < 0) return Refused(Reason("Cannot read ", source, errno));
        if (n == 0) break;
        const char* begin = reinterpret_cast<const char*>(buffer.data());
        const char* end = begin + n;
        const char* stop = std::find(begin, end, static_cast<char>(kAudioStartByte));
        out.Write(std::string_view(begin, static_cast<std::size_t>(stop - begin)));
        if (stop != end) break;
        offset += static_cast<std::uint64_t>(n);
    }
    if (!out.Commit()) return Refused("Cannot write " + target + ": " + out.Reason());
    return MemoStatus::Done;
}

}  // namespace trackfold
