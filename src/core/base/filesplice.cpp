/*
 * Builds a file's new content from ranges copied out of the old one with new bytes between them,
 * and puts it in place through a ReplacementFile. SpliceFile and SplicePieces hand ReplaceFileWith
 * a callback that writes the content from front to back, and the commit follows only when that
 * callback succeeds. On InPlace, SplicePieces goes on to overwrite the old bytes itself, while
 * SpliceFile passes the answer to its caller. InversePieces has to run before the splice, since it
 * saves the bytes that the pieces are about to replace.
 */
#include "base/filesplice.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/replacementfile.h"

namespace trackfold {

Result<Spliced> ReplaceFileWith(const std::string& path, const struct stat& info,
                                const std::function<Result<void>(ReplacementFile& file)>& fill) {
    // A new file would take the name from the other links, which would keep the old bytes.
    if (info.st_nlink > 1) return Spliced::InPlace;
    ReplacementFile file(
        path, ReplacementOptions{.keepTimes = true, .unchangedSince = FileIdentity(info)});
    if (!file.Open()) {
        const int error = file.error();
        // Permission refused although the target is not read-only: the directory takes no new
        // file, but an edit in place may still work. Other errors are reported as failures.
        if (!file.targetReadOnly() && (error == EACCES || error == EPERM)) return Spliced::InPlace;
        return file.failure();
    }
    // A file of someone else's that we may write (a shared directory) would become ours.
    if (!file.ownerKept()) return Spliced::InPlace;
    // The name may have been pointed elsewhere since the caller opened it.
    if (!file.replacesFile() || file.replacedFile().st_dev != info.st_dev ||
        file.replacedFile().st_ino != info.st_ino)
        return ChangedMeanwhileFailure();
    if (Result<void> filled = fill(file); !filled) return filled.failure();
    if (!file.Commit()) return file.failure();
    return Spliced::Done;
}

Result<Spliced> SpliceFile(const std::string& path, int fd, std::uint64_t offset,
                           std::uint64_t length, std::string_view bytes,
                           const std::function<void()>& betweenBlocks, std::size_t blockSize) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return WriteFailure(errno);
    const auto size = static_cast<std::uint64_t>(info.st_size);
    // An offset equal to the size passes and appends.
    if (offset > size) return WriteFailure(EINVAL);
    return ReplaceFileWith(path, info, [&](ReplacementFile& file) {
        // The replaced range is cut at the end of the file: with size 100, offset 90 and length
        // 20, `rest` is 100 and the second copy takes 0 bytes.
        const std::uint64_t rest = std::min(size, offset + length);
        file.CopyFrom(fd, 0, offset, betweenBlocks, blockSize);
        file.Write(bytes);
        file.CopyFrom(fd, rest, size - rest, betweenBlocks, blockSize);
        return Result<void>();
    });
}

Result<void> SplicePieces(const std::string& path, int fd, const struct stat& info,
                          std::span<const SplicePiece> pieces) {
    const auto size = static_cast<std::uint64_t>(info.st_size);
    const Result<Spliced> result = ReplaceFileWith(path, info, [&](ReplacementFile& file) {
        // The first old byte not yet copied or replaced. In a 50-byte file, 6 bytes for the 4 at
        // offset 10 and 2 bytes inserted at 20 give: copy 0 to 10, write 6, copy 14 to 20, write
        // 2, copy 20 to 50. Pieces out of order would make the unsigned `piece.offset - at` wrap
        // around.
        std::uint64_t at = 0;
        for (const SplicePiece& piece : pieces) {
            file.CopyFrom(fd, at, piece.offset - at);
            file.Write(piece.bytes);
            at = std::min(size, piece.offset + piece.length);
        }
        file.CopyFrom(fd, at, size - at);
        return Result<void>();
    });
    if (!result) return result.failure();
    if (*result == Spliced::Done) return {};
    // All pieces are checked before the first write, so a misfit in the last one cannot leave
    // earlier ones written.
    for (const SplicePiece& piece : pieces)
        if (piece.bytes.size() != piece.length) return NoRoomInPlaceFailure();
    FileDescriptor out(::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat now {};
    if (!out.valid() || ::fstat(out.get(), &now) != 0) return WriteFailure(errno);
    // The path was opened anew, so it may name another file by now, or one whose bytes have moved
    // away from the pieces' offsets.
    if (!(FileIdentity(now) == FileIdentity(info))) return ChangedMeanwhileFailure();
    for (const SplicePiece& piece : pieces) {
        if (!WriteAllAt(out.get(), piece.bytes, piece.offset)) return WriteFailure(errno);
    }
    // EINVAL says that this kind of file does not support fsync, not that data was lost.
    if (::fsync(out.get()) != 0 && errno != EINVAL) return WriteFailure(errno);
    return {};
}

Result<std::vector<SplicePiece>> InversePieces(int fd, std::uint64_t size,
                                               std::span<const SplicePiece> pieces) {
    std::vector<SplicePiece> inverse;
    inverse.reserve(pieces.size());
    // How far the bytes after the pieces so far stand from where they stood.
    std::int64_t shift = 0;
    for (const SplicePiece& piece : pieces) {
        if (piece.offset > size) return WriteFailure(EINVAL);
        const std::uint64_t replaced = std::min(size, piece.offset + piece.length) - piece.offset;
        // Offsets here count in the new file: if 6 bytes replace the 4 at offset 10, `shift`
        // becomes 2, and a later piece at 20 is undone at 22.
        SplicePiece back{
            static_cast<std::uint64_t>(static_cast<std::int64_t>(piece.offset) + shift),
            piece.bytes.size(), std::string(replaced, '\0')};
        if (!ReadAllAt(fd, back.bytes.data(), back.bytes.size(), piece.offset))
            return ReadFailure(errno);
        shift +=
            static_cast<std::int64_t>(piece.bytes.size()) - static_cast<std::int64_t>(replaced);
        inverse.push_back(std::move(back));
    }
    return inverse;
}

}  // namespace trackfold
