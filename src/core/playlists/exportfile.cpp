#include "playlists/exportfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "app/paths.h"
#include "collect/fileutilities.h"

namespace trackfold {

namespace {

constexpr std::size_t kWriteChunk = 1 << 16;

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t put = ::write(fd, bytes.data(), bytes.size());
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
    return true;
}

}  // namespace

bool ExportTakesRow(const SongTable& table, int row, int which) {
    switch (which) {
        case 1:
            return true;
        case 2:
            return table.HasFlag(row, kSelected);
        case 3:
            return !table.HasFlag(row, kSelected);
        default:
            return false;
    }
}

std::string DrivePart(std::string_view path) {
    if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0])))
        return std::string(path.substr(0, 2));
    return {};
}

namespace {

// True for a path AbsolutePath would give back unchanged; most cells are such paths, and
// normalising a million of them would cost more than the rest of an export.
bool IsNormalAbsolute(std::string_view path) {
    if (path.empty() || path[0] != '/') return false;
    if (path.size() > 1 && path.back() == '/') return false;
    std::size_t start = 1;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view name = path.substr(start, end - start);
        if (path.size() > 1 && (name.empty() || name == "." || name == "..")) return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

std::string ExportFullPath(const Workspace& ws, const std::string& cell) {
    if (cell.empty() || !DrivePart(cell).empty() || IsNormalAbsolute(cell)) return cell;
    return AbsolutePath(ws, cell);
}

ExportFile::ExportFile(std::string path) : path_(std::move(path)) {}

ExportFile::~ExportFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

bool ExportFile::Open() {
    std::error_code error;
    auto target = std::filesystem::canonical(path_, error);
    if (!error) path_ = target.string();

    struct stat info {};
    const bool exists = ::stat(path_.c_str(), &info) == 0;
    if (exists && (S_ISDIR(info.st_mode) || (FileAttributes(path_) & kAttributeReadOnly) != 0)) {
        Fail(Failure::Create, exists && S_ISDIR(info.st_mode) ? EISDIR : EACCES);
        return false;
    }
    const std::string directory = DirectoryPart(path_);
    static std::atomic<unsigned> counter = 0;
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        temporary_ = directory + ".trackfold-" + std::to_string(::getpid()) + "-" +
                     std::to_string(++counter) + ".tmp";
        fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ >= 0) {
        if (exists) ::fchmod(fd_, info.st_mode & 07777);
        return true;
    }
    temporary_.clear();
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ >= 0) return true;
    Fail(Failure::Create, errno);
    return false;
}

void ExportFile::Write(std::string_view bytes) {
    if (failure_ != Failure::None) return;
    buffer_.append(bytes);
    if (buffer_.size() >= kWriteChunk) Flush();
}

bool ExportFile::Flush() {
    if (failure_ != Failure::None) return false;
    if (!WriteAll(fd_, buffer_)) {
        Fail(Failure::Write, errno);
        return false;
    }
    buffer_.clear();
    return true;
}

bool ExportFile::Commit() {
    if (fd_ < 0 || !Flush()) return false;
    if (::fsync(fd_) != 0 && errno != EINVAL) {
        Fail(Failure::Write, errno);
        return false;
    }
    const int closed = ::close(fd_);
    fd_ = -1;
    if (closed != 0) {
        Fail(Failure::Write, errno);
        return false;
    }
    if (!temporary_.empty()) {
        if (::rename(temporary_.c_str(), path_.c_str()) != 0) {
            Fail(Failure::Write, errno);
            return false;
        }
        temporary_.clear();
    }
    return true;
}

void ExportFile::Fail(Failure failure, int error) {
    if (failure_ == Failure::None) {
        failure_ = failure;
        error_ = error;
    }
}

std::string ExportFile::Reason() const {
    return std::strerror(error_);
}

}  // namespace trackfold
