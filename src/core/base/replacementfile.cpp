#include "base/replacementfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "base/fileattributes.h"
#include "base/paths.h"

namespace trackfold {

namespace {

constexpr std::size_t kWriteChunk = 1 << 16;

void SyncDirectory(const std::string& directory) {
    FileDescriptor dir(
        ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.valid()) ::fsync(dir.get());
}

}  // namespace

ReplacementFile::ReplacementFile(std::string target, bool mayRewriteInPlace)
    : target_(std::move(target)), mayRewriteInPlace_(mayRewriteInPlace) {}

ReplacementFile::~ReplacementFile() {
    file_ = FileDescriptor();
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

bool ReplacementFile::Open() {
    std::error_code error;
    auto resolved = std::filesystem::canonical(target_, error);
    if (!error) target_ = resolved.string();

    struct stat info {};
    const bool exists = ::stat(target_.c_str(), &info) == 0;
    if (exists && S_ISDIR(info.st_mode)) {
        Fail(Step::Create, EISDIR);
        return false;
    }
    if (exists && IsReadOnly(info, target_)) {
        readOnlyTarget_ = true;
        Fail(Step::Create, EACCES);
        return false;
    }
    const std::string directory = DirectoryPart(target_);
    struct statvfs volume {};
    if (::statvfs(directory.empty() ? "." : directory.c_str(), &volume) == 0 &&
        (volume.f_flag & ST_RDONLY) != 0) {
        Fail(Step::Create, EROFS);
        return false;
    }

    // A short name of our own: the target's name may already be as long as a name can be.
    static std::atomic<unsigned> counter = 0;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary_ = directory + ".trackfold-" + std::to_string(::getpid()) + "-" +
                     std::to_string(++counter) + ".tmp";
        fd = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd >= 0) {
        file_ = FileDescriptor(fd);
        if (exists) ::fchmod(fd, info.st_mode & 07777);
        return true;
    }
    const int reason = errno;
    temporary_.clear();
    if (mayRewriteInPlace_) {
        file_ =
            FileDescriptor(::open(target_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
        if (file_.valid()) return true;
    }
    Fail(Step::Create, mayRewriteInPlace_ ? errno : reason);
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

bool ReplacementFile::Flush() {
    if (failedStep_ != Step::None) return false;
    if (!WriteAll(file_.get(), buffer_)) {
        Fail(Step::Write, errno);
        return false;
    }
    buffer_.clear();
    return true;
}

bool ReplacementFile::Commit() {
    if (!file_.valid() || !Flush()) return false;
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

std::string ReplacementFile::Reason() const {
    if (readOnlyTarget_) return "the file is read-only";
    return std::strerror(error_);
}

std::string ReplaceFileContents(const std::string& path, std::string_view bytes) {
    ReplacementFile file(path);
    if (file.Open()) {
        file.Write(bytes);
        if (file.Commit()) return {};
    }
    return file.Reason();
}

}  // namespace trackfold
