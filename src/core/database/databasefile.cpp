#include "database/databasefile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>

#include "app/paths.h"
#include "database/qtbformat.h"
#include "database/sorting.h"

namespace trackfold {

namespace {

// Progress is shown for the first row, every this many rows and the last: a port call per row
// would cost more than the whole parse at a million rows.
constexpr int kProgressInterval = 1024;

std::string SystemReason(int error) {
    return std::strerror(error);
}

class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    // Closes now so that the caller sees the error; -1 when it failed.
    int Close() {
        int result = ::close(fd_);
        fd_ = -1;
        return result;
    }

  private:
    int fd_;
};

struct FileBytes {
    std::unique_ptr<char[]> data;
    std::size_t size = 0;
    std::string_view view() const { return {data.get(), size}; }
};

// The whole file in one buffer, or nothing when it cannot be read. The buffer is not cleared
// first: at a million rows that alone would cost a tenth of the load.
std::optional<FileBytes> ReadWholeFile(const std::string& path) {
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) return std::nullopt;
    struct stat info {};
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    FileBytes bytes;
    const auto capacity = static_cast<std::size_t>(info.st_size);
    bytes.data = std::make_unique_for_overwrite<char[]>(capacity);
    while (bytes.size < capacity) {
        ssize_t got = ::read(file.get(), bytes.data.get() + bytes.size, capacity - bytes.size);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::nullopt;
        if (got == 0) break;  // the file shrank meanwhile
        bytes.size += static_cast<std::size_t>(got);
    }
    return bytes;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t put = ::write(fd, bytes.data(), bytes.size());
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
    return true;
}

void SyncDirectory(const std::string& directory) {
    FileDescriptor dir(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) ::fsync(dir.get());
}

// Replaces `path` with `bytes` so that a reader sees either the old file or the whole new one.
// Returns the reason of a failure, empty on success.
std::string ReplaceFile(std::string path, std::string_view bytes) {
    // Save through a link into the file it names rather than replacing the link by a file.
    std::error_code error;
    auto target = std::filesystem::canonical(path, error);
    if (!error) path = target.string();

    struct stat info {};
    const bool exists = ::stat(path.c_str(), &info) == 0;
    if (exists && S_ISDIR(info.st_mode)) return SystemReason(EISDIR);
    if (exists && (info.st_mode & S_IWUSR) == 0) return "the file is read-only";
    const std::string directory = DirectoryPart(path);
    struct statvfs volume {};
    if (::statvfs(directory.c_str(), &volume) == 0 && (volume.f_flag & ST_RDONLY) != 0)
        return SystemReason(EROFS);

    // A short name of our own: the target's name may already be as long as a name can be.
    std::string temporary;
    int fd = -1;
    static std::atomic<unsigned> counter = 0;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = directory + ".trackfold-" + std::to_string(::getpid()) + "-" +
                    std::to_string(++counter) + ".tmp";
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return SystemReason(errno);
    FileDescriptor file(fd);

    auto fail = [&](int reason) {
        if (file.get() >= 0) file.Close();
        ::unlink(temporary.c_str());
        return SystemReason(reason);
    };
    if (exists && ::fchmod(file.get(), info.st_mode & 07777) != 0) return fail(errno);
    if (!WriteAll(file.get(), bytes)) return fail(errno);
    if (::fsync(file.get()) != 0) return fail(errno);
    if (file.Close() != 0) return fail(errno);
    if (::rename(temporary.c_str(), path.c_str()) != 0) return fail(errno);
    SyncDirectory(directory);
    return {};
}

void ShowLoadProgress(Workspace& ws, UserInterface& ui, int row, std::int32_t declaredRows) {
    if (row != 1 && row % kProgressInterval != 0 && row != declaredRows) return;
    std::string text = std::to_string(row) + " (" + std::to_string(declaredRows) + ")";
    if (ws.FirstActivation)
        ui.SetSplashProgress(text);
    else
        ui.SetStatusLine(5, text);
}

// Shows the genre button again when the load ends, however it ends.
class GenreButtonHidden {
  public:
    explicit GenreButtonHidden(UserInterface& ui) : ui_(ui) { ui_.SetGenreButtonVisible(false); }
    ~GenreButtonHidden() { ui_.SetGenreButtonVisible(true); }
    GenreButtonHidden(const GenreButtonHidden&) = delete;
    GenreButtonHidden& operator=(const GenreButtonHidden&) = delete;

  private:
    UserInterface& ui_;
};

}  // namespace

bool SaveDatabase(Workspace& ws, UserInterface& ui, const std::string& fileName) {
    if (fileName.empty()) return false;
    ui.ShowStatus("Saving '" + fileName + "'");
    std::string reason = ReplaceFile(AbsolutePath(ws, fileName), RenderQtb(ws.table));
    if (!reason.empty()) {
        ui.ShowMessage("Cannot save '" + fileName + "': " + reason, MessageKind::Error);
        return false;
    }
    ui.ShowStatus("Done");
    ws.Modified = false;
    return true;
}

bool LoadDatabase(Workspace& ws, UserInterface& ui, const std::string& fileName, bool replace) {
    GenreButtonHidden genreButton(ui);
    GridPaintSuspension painting(ui);

    const std::string path = AbsolutePath(ws, fileName);
    struct stat info {};
    // A directory is no file to load, as the file dialogs see it.
    if (::stat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) {
        ui.ShowStatus("Error! File not found...");
        return false;
    }
    ui.ShowStatus("Loading " + FileNamePart(fileName));

    QtbReadResult result;
    {
        std::optional<FileBytes> bytes = ReadWholeFile(path);
        if (!bytes) {
            result.status = QtbStatus::InvalidFormat;
        } else {
            QtbProgress progress;
            if (replace)
                progress = [&](int row, std::int32_t declared) {
                    ShowLoadProgress(ws, ui, row, declared);
                };
            result = ReadQtb(bytes->view(), ws.table, replace, progress);
        }
    }
    if (ws.cursor.row > ws.table.LastRow()) ws.cursor.row = ws.table.LastRow();
    if (ws.cursor.row < 1) ws.cursor.row = 1;

    if (result.status != QtbStatus::Ok) {
        if (result.tableChanged) ws.Modified = true;
        ui.ShowMessage(QtbErrorMessage(result), MessageKind::Error);
        return false;
    }
    // Resort shows the current row whether or not it sorts.
    Resort(ws, ui, false);
    ui.ShowStatus("Done");
    ws.Modified = false;
    ws.settings.DBFile = path;
    return true;
}

}  // namespace trackfold
