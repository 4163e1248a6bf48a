#include "database/databasefile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

#include "base/filedescriptor.h"
#include "base/paths.h"
#include "base/replacementfile.h"
#include "database/qtbformat.h"
#include "database/sorting.h"

namespace trackfold {

namespace {

// Progress is shown for the first row, every this many rows and the last: a port call per row
// would cost more than the whole parse at a million rows.
constexpr int kProgressInterval = 1024;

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
    ReplacementFile file(AbsolutePath(ws.currentDirectory, fileName));
    if (file.Open()) WriteQtb(ws.table, [&](std::string_view piece) { file.Write(piece); });
    if (!file.Commit()) {
        ui.ShowMessage("Cannot save '" + fileName + "': " + file.Reason(), MessageKind::Error);
        return false;
    }
    ui.ShowStatus("Done");
    ws.Modified = false;
    return true;
}

bool LoadDatabase(Workspace& ws, UserInterface& ui, const std::string& fileName, bool replace) {
    GenreButtonHidden genreButton(ui);
    GridPaintSuspension painting(ui);

    const std::string path = AbsolutePath(ws.currentDirectory, fileName);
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
