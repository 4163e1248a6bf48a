#include "base/filesplice.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/replacementfile.h"

namespace trackfold {

SpliceResult ReplaceFileWith(const std::string& path, const struct stat& info,
                             const std::function<std::string(ReplacementFile& file)>& fill) {
    using Status = SpliceResult::Status;
    // A new file would take the name from the other links, which would keep the old bytes.
    if (info.st_nlink > 1) return {Status::InPlace, false, {}};
    ReplacementFile file(
        path, ReplacementOptions{.keepTimes = true, .unchangedSince = FileIdentity(info)});
    if (!file.Open()) {
        const int error = file.error();
        if (!file.targetReadOnly() && (error == EACCES || error == EPERM))
            return {Status::InPlace, false, {}};
        return {Status::Failed, file.DiskFull(), file.Reason()};
    }
    // A file of someone else's that we may write (a shared directory) would become ours.
    if (!file.ownerKept()) return {Status::InPlace, false, {}};
    // The name may have been pointed elsewhere since the caller opened it.
    if (!file.replacesFile() || file.replacedFile().st_dev != info.st_dev ||
        file.replacedFile().st_ino != info.st_ino)
        return {Status::Failed, false, std::string(kChangedMeanwhile)};
    if (std::string reason = fill(file); !reason.empty())
        return {Status::Failed, false, std::move(reason)};
    if (!file.Commit()) return {Status::Failed, file.DiskFull(), file.Reason()};
    return {};
}

SpliceResult SpliceFile(const std::string& path, int fd, std::uint64_t offset, std::uint64_t length,
                        std::string_view bytes, const std::function<void()>& betweenBlocks,
                        std::size_t blockSize) {
    using Status = SpliceResult::Status;
    struct stat info {};
    if (::fstat(fd, &info) != 0) return {Status::Failed, false, std::strerror(errno)};
    const auto size = static_cast<std::uint64_t>(info.st_size);
    if (offset > size) return {Status::Failed, false, std::strerror(EINVAL)};
    return ReplaceFileWith(path, info, [&](ReplacementFile& file) {
        const std::uint64_t rest = std::min(size, offset + length);
        file.CopyFrom(fd, 0, offset, betweenBlocks, blockSize);
        file.Write(bytes);
        file.CopyFrom(fd, rest, size - rest, betweenBlocks, blockSize);
        return std::string();
    });
}

SpliceResult SplicePieces(const std::string& path, int fd, const struct stat& info,
                          std::span<const SplicePiece> pieces) {
    using Status = SpliceResult::Status;
    const auto size = static_cast<std::uint64_t>(info.st_size);
    SpliceResult result = ReplaceFileWith(path, info, [&](ReplacementFile& file) {
        std::uint64_t at = 0;
        for (const SplicePiece& piece : pieces) {
            file.CopyFrom(fd, at, piece.offset - at);
            file.Write(piece.bytes);
            at = std::min(size, piece.offset + piece.length);
        }
        file.CopyFrom(fd, at, size - at);
        return std::string();
    });
    if (result.status != Status::InPlace) return result;
    for (const SplicePiece& piece : pieces)
        if (piece.bytes.size() != piece.length)
            return {Status::Failed, false, std::string(kNoRoomInPlace)};
    FileDescriptor out(::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat now {};
    if (!out.valid() || ::fstat(out.get(), &now) != 0)
        return {Status::Failed, false, std::strerror(errno)};
    if (!(FileIdentity(now) == FileIdentity(info)))
        return {Status::Failed, false, std::string(kChangedMeanwhile)};
    for (const SplicePiece& piece : pieces) {
        if (!WriteAllAt(out.get(), piece.bytes, piece.offset))
            return {Status::Failed, errno == ENOSPC || errno == EDQUOT || errno == EFBIG,
                    std::strerror(errno)};
    }
    if (::fsync(out.get()) != 0 && errno != EINVAL)
        return {Status::Failed, false, std::strerror(errno)};
    return {};
}

}  // namespace trackfold
