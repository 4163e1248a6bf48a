#include "base/replacementfile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <mutex>
#include <vector>

#include "base/fileattributes.h"
#include "base/paths.h"

namespace trackfold {

namespace {

constexpr std::size_t kWriteChunk = 1 << 16;
constexpr std::string_view kTemporaryPrefix = ".trackfold-";
constexpr std::string_view kTemporarySuffix = ".tmp";
// A save that has not touched its temporary file for this long is no longer running.
constexpr std::time_t kStaleAge = 60 * 60;

void SyncDirectory(const std::string& directory) {
    FileDescriptor dir(
        ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.valid()) ::fsync(dir.get());
}

// The writing process's id in a temporary file's name ".trackfold-<pid>-<n>.tmp", or 0 when the
// name is none of ours.
pid_t TemporaryFileOwner(std::string_view name) {
    if (!name.starts_with(kTemporaryPrefix) || !name.ends_with(kTemporarySuffix)) return 0;
    name.remove_prefix(kTemporaryPrefix.size());
    name.remove_suffix(kTemporarySuffix.size());
    const auto dash = name.find('-');
    if (dash == std::string_view::npos || dash + 1 == name.size()) return 0;
    pid_t pid = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + dash, pid);
    if (error != std::errc() || end != name.data() + dash || pid <= 0) return 0;
    const std::string_view counter = name.substr(dash + 1);
    if (!std::all_of(counter.begin(), counter.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    return pid;
}

// Sweeps `directory` of a killed writer's leftovers at most once an hour in one process: a copy
// of a thousand files into one directory must not read that directory a thousand times.
void SweepStaleReplacementsNow(const std::string& directory) {
    static std::mutex guard;
    static std::map<std::string, std::time_t> lastSweep;
    const std::time_t now = std::time(nullptr);
    {
        std::lock_guard<std::mutex> lock(guard);
        auto [at, first] = lastSweep.try_emplace(directory, now);
        if (!first && now - at->second < kStaleAge) return;
        at->second = now;
    }
    RemoveStaleReplacements(directory);
}

bool ProcessIsGone(pid_t pid) {
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

// Copies with the system's own copy where it can (a clone on file systems that share blocks).
ssize_t CopyBlock(int from, std::uint64_t offset, int to, std::size_t length, bool& plain) {
    if (!plain) {
        auto at = static_cast<off64_t>(offset);
        ssize_t n;
        do {
            n = ::copy_file_range(from, &at, to, nullptr, length, 0);
        } while (n < 0 && errno == EINTR);
        if (n >= 0) return n;
        if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP &&
            errno != EBADF)
            return -1;
        plain = true;
    }
    std::vector<char> buffer(length);
    ssize_t got;
    do {
        got = ::pread(from, buffer.data(), length, static_cast<off_t>(offset));
    } while (got < 0 && errno == EINTR);
    if (got <= 0) return got;
    if (!WriteAll(to, std::string_view(buffer.data(), static_cast<std::size_t>(got)))) return -1;
    return got;
}

}  // namespace

ReplacementFile::ReplacementFile(std::string target, ReplacementOptions options)
    : target_(std::move(target)), options_(options) {}

ReplacementFile::~ReplacementFile() {
    file_ = FileDescriptor();
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

bool ReplacementFile::CheckTarget() {
    if (options_.followLink) {
        std::error_code error;
        auto resolved = std::filesystem::canonical(target_, error);
        if (!error) target_ = resolved.string();
    }
    // Not followed: a link left at the target (dangling, or not to be followed) is replaced by
    // the rename like a new name, and nothing is written where it points.
    exists_ = ::lstat(target_.c_str(), &old_) == 0 && !S_ISLNK(old_.st_mode);
    if (!exists_) return true;
    if (!S_ISREG(old_.st_mode)) {
        Fail(Step::Create, S_ISDIR(old_.st_mode) ? EISDIR : EINVAL);
        return false;
    }
    if (IsReadOnly(old_, target_)) {
        readOnlyTarget_ = true;
        Fail(Step::Create, EACCES);
        return false;
    }
    return true;
}

void ReplacementFile::KeepAttributes(int fd) {
    if (!exists_) return;
    // Only root can give a file away; anyone may keep a group they belong to. Whatever is
    // refused here leaves the new file ours, as a new file would be.
    ownerKept_ = ::fchown(fd, old_.st_uid, old_.st_gid) == 0;
    if (!ownerKept_) static_cast<void>(::fchown(fd, static_cast<uid_t>(-1), old_.st_gid) == 0);
    // After the owner: a change of owner clears the set-id bits.
    ::fchmod(fd, old_.st_mode & 07777);
}

bool ReplacementFile::Open() {
    if (!CheckTarget()) return false;
    const std::string directory = DirectoryPart(target_);
    struct statvfs volume {};
    if (::statvfs(directory.empty() ? "." : directory.c_str(), &volume) == 0 &&
        (volume.f_flag & ST_RDONLY) != 0) {
        Fail(Step::Create, EROFS);
        return false;
    }

    // Before the new bytes go out: the leftovers of killed writes may be what fills the disk.
    SweepStaleReplacementsNow(directory);

    // A short name of our own: the target's name may already be as long as a name can be. The
    // process id in it lets a later save tell a killed writer's leftovers from a running one's.
    static std::atomic<unsigned> counter = 0;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary_ = directory + std::string(kTemporaryPrefix) + std::to_string(::getpid()) + "-" +
                     std::to_string(++counter) + std::string(kTemporarySuffix);
        // Readable too: EditableFd hands it to editors that read what they change.
        fd = ::open(temporary_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd >= 0) {
        file_ = FileDescriptor(fd);
        KeepAttributes(fd);
        return true;
    }
    const int reason = errno;
    temporary_.clear();
    if (options_.mayRewriteInPlace) {
        file_ = FileDescriptor(
            ::open(target_.c_str(),
                   O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666));
        struct stat info {};
        if (file_.valid() && ::fstat(file_.get(), &info) == 0 && S_ISREG(info.st_mode)) return true;
        const int error = file_.valid() ? EINVAL : errno;
        file_ = FileDescriptor();
        Fail(Step::Create, error);
        return false;
    }
    Fail(Step::Create, reason);
    return false;
}

void ReplacementFile::Write(std::string_view bytes) {
    if (failedStep_ != Step::None) return;
    if (buffer_.size() + bytes.size() < kWriteChunk) {
        buffer_.append(bytes);
        return;
    }
    // A large piece goes to the file as it is: copying a whole database into the buffer first
    // would double the memory of a save.
    if (!Flush()) return;
    if (bytes.size() < kWriteChunk)
        buffer_.append(bytes);
    else if (!WriteAll(file_.get(), bytes))
        Fail(Step::Write, errno);
}

void ReplacementFile::CopyFrom(int fd, std::uint64_t offset, std::uint64_t length,
                               const std::function<void()>& betweenBlocks, std::size_t blockSize) {
    if (!Flush()) return;
    bool plain = false;
    for (std::uint64_t done = 0; done < length;) {
        if (betweenBlocks) betweenBlocks();
        const auto piece =
            static_cast<std::size_t>(std::min<std::uint64_t>(blockSize, length - done));
        const ssize_t n = CopyBlock(fd, offset + done, file_.get(), piece, plain);
        if (n <= 0) {
            // A source that ends early was shortened meanwhile: a copy of it would be cut short.
            Fail(Step::Write, n < 0 ? errno : EIO);
            return;
        }
        done += static_cast<std::uint64_t>(n);
    }
}

bool ReplacementFile::Flush() {
    if (failedStep_ != Step::None || !file_.valid()) return false;
    if (!WriteAll(file_.get(), buffer_)) {
        Fail(Step::Write, errno);
        return false;
    }
    buffer_.clear();
    return true;
}

int ReplacementFile::EditableFd() {
    return Flush() ? file_.get() : -1;
}

bool ReplacementFile::Commit() {
    if (!file_.valid() || !Flush()) return false;
    if (options_.keepTimes && exists_) {
        const struct timespec times[2] = {old_.st_atim, old_.st_mtim};
        ::futimens(file_.get(), times);
    }
    // Some file systems cannot sync; that is no reason to fail the write.
    if (::fsync(file_.get()) != 0 && errno != EINVAL) {
        Fail(Step::Write, errno);
        return false;
    }
    if (file_.Close() != 0) {
        Fail(Step::Write, errno);
        return false;
    }
    if (!temporary_.empty()) {
        // As late as can be: a change after this check and before the rename is not seen, but
        // writers of our own wait for each other (SongWriteLock).
        struct stat now {};
        if (options_.unchangedSince && (::lstat(target_.c_str(), &now) != 0 ||
                                        !(FileIdentity(now) == *options_.unchangedSince))) {
            changedMeanwhile_ = true;
            Fail(Step::Write, 0);
            return false;
        }
        if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
            Fail(Step::Write, errno);
            return false;
        }
        temporary_.clear();
        SyncDirectory(DirectoryPart(target_));
    }
    return true;
}

void ReplacementFile::Fail(Step step, int error) {
    if (failedStep_ == Step::None) {
        failedStep_ = step;
        error_ = error;
    }
}

Failure ReplacementFile::failure() const {
    if (readOnlyTarget_) return {FailureCode::ReadOnly, "the file is read-only"};
    if (changedMeanwhile_) return ChangedMeanwhileFailure();
    if (error_ == EINVAL && failedStep_ == Step::Create)
        return {FailureCode::NotRegularFile, "it is not a regular file"};
    return WriteFailure(error_);
}

std::string NotWrittenMessage(const std::string& path, std::string_view reason) {
    if (reason == kChangedMeanwhile) return "Not written: " + path + " " + std::string(reason);
    return "Not written: " + path + ": " + std::string(reason);
}

Result<void> ReplaceFileContents(const std::string& path, std::string_view bytes) {
    ReplacementFile file(path);
    if (file.Open()) {
        file.Write(bytes);
        if (file.Commit()) return {};
    }
    return file.failure();
}

Result<void> ReplacementRefusal(const std::string& path) {
    ReplacementFile probe(path);
    if (probe.Open()) return {};
    return probe.failure();
}

int RemoveStaleReplacements(const std::string& directory) {
    DIR* listing = ::opendir(directory.empty() ? "." : directory.c_str());
    if (!listing) return 0;
    const std::time_t now = std::time(nullptr);
    int removed = 0;
    while (const dirent* entry = ::readdir(listing)) {
        const pid_t owner = TemporaryFileOwner(entry->d_name);
        if (owner == 0 || owner == ::getpid()) continue;
        struct stat info {};
        if (::fstatat(::dirfd(listing), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(info.st_mode) || now - info.st_mtime < kStaleAge || !ProcessIsGone(owner))
            continue;
        if (::unlinkat(::dirfd(listing), entry->d_name, 0) == 0) ++removed;
    }
    ::closedir(listing);
    return removed;
}

}  // namespace trackfold
