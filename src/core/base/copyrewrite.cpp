#include "base/copyrewrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "base/fileattributes.h"
#include "base/filedescriptor.h"
#include "base/filesplice.h"
#include "base/paths.h"
#include "base/replacementfile.h"
#include "base/songwritelock.h"

namespace trackfold {

namespace {

constexpr std::size_t kCompareBlock = 1 << 20;

bool ReadBlock(int fd, std::vector<char>& into, std::size_t n, std::uint64_t offset) {
    into.resize(n);
    return ReadAllAt(fd, into.data(), n, offset);
}

// A scratch file for the edit of a file that must stay the same file: beside it when its
// directory takes one, else in the temporary directory. Gone once closed.
FileDescriptor ScratchFile(const std::string& path) {
    for (const std::string& directory :
         {DirectoryPart(path), std::filesystem::temp_directory_path().string() + "/"}) {
        std::string name = (directory.empty() ? "./" : directory) + ".trackfold-edit-XXXXXX";
        const int fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd < 0) continue;
        ::unlink(name.c_str());
        return FileDescriptor(fd);
    }
    return FileDescriptor();
}

// A file that must stay the same file (several links, someone else's, a directory that takes no
// new file) is edited in a scratch copy first; only an edit that keeps its size is then written
// over it, block by changed block, so that a failure half-way cannot leave it shorter or longer.
Result<void> EditInPlace(const std::string& path, int original, const struct stat& info,
                         const std::function<Result<void>(int fd)>& edit) {
    FileDescriptor scratch = ScratchFile(path);
    if (!scratch.valid()) return WriteFailure(errno);
    const auto size = static_cast<std::uint64_t>(info.st_size);
    std::vector<char> block, now;
    for (std::uint64_t at = 0; at < size; at += kCompareBlock) {
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(kCompareBlock, size - at));
        if (!ReadBlock(original, block, n, at)) return WriteFailure(errno);
        if (!WriteAll(scratch.get(), std::string_view(block.data(), n))) return WriteFailure(errno);
    }
    if (Result<void> done = edit(scratch.get()); !done) return done;
    struct stat edited {};
    if (::fstat(scratch.get(), &edited) != 0) return WriteFailure(errno);
    if (edited.st_size != info.st_size) return NoRoomInPlaceFailure();

    FileDescriptor file(::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat target {};
    if (!file.valid() || ::fstat(file.get(), &target) != 0) return WriteFailure(errno);
    if (!(FileIdentity(target) == FileIdentity(info))) return ChangedMeanwhileFailure();
    for (std::uint64_t at = 0; at < size; at += kCompareBlock) {
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(kCompareBlock, size - at));
        if (!ReadBlock(scratch.get(), block, n, at) || !ReadBlock(file.get(), now, n, at))
            return WriteFailure(errno);
        if (block != now && !WriteAllAt(file.get(), std::string_view(block.data(), n), at))
            return WriteFailure(errno);
    }
    if (::fsync(file.get()) != 0 && errno != EINVAL) return WriteFailure(errno);
    return {};
}

}  // namespace

Result<void> RewriteThroughCopy(const std::string& path,
                                const std::function<Result<void>(int fd)>& edit) {
    const SongWriteLock lock(path);
    struct stat info {};
    FileDescriptor original = OpenRegularFile(path, &info);
    if (!original.valid()) {
        if (errno) return ReadFailure(errno);
        return Failure{FailureCode::NotRegularFile, "not a regular file"};
    }
    if (IsReadOnly(info, path)) return Failure{FailureCode::ReadOnly, "the file is read-only"};

    const Result<Spliced> replaced = ReplaceFileWith(path, info, [&](ReplacementFile& copy) {
        copy.CopyFrom(original.get(), 0, static_cast<std::uint64_t>(info.st_size));
        const int fd = copy.EditableFd();
        return fd < 0 ? Result<void>(copy.failure()) : edit(fd);
    });
    if (!replaced) return replaced.failure();
    if (*replaced == Spliced::Done) return {};
    return EditInPlace(path, original.get(), info, edit);
}

}  // namespace trackfold
