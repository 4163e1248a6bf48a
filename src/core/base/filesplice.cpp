#include "base/filesplice.h"

#include <sys/stat.h>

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
    ReplacementFile file(path, ReplacementOptions{.keepTimes = true});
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
        return {Status::Failed, false, "the file was replaced meanwhile"};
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

}  // namespace trackfold
