#include "database/databasefile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>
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

bool ReadFully(int fd, char* into, std::size_t size, std::size_t& got) {
    got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, into + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;  // the file shrank meanwhile
        got += static_cast<std::size_t>(n);
    }
    return true;
}

// Reads the database file at `path` into `table`. The header is read and judged first, so a
// large file that is no database costs one small read; only then is the rest read, into one
// buffer as large as the file really is. The buffer is not cleared first: at a million rows that
// alone would cost a tenth of the load.
QtbReadResult ReadDatabaseFile(const std::string& path, SongTable& table, bool replace,
                               const QtbProgress& progress) {
    QtbReadResult refused;
    refused.status = QtbStatus::InvalidFormat;
    struct stat info {};
    const FileDescriptor file = OpenRegularFile(path, &info);
    if (!file.valid()) return refused;
    const auto fileSize = static_cast<std::uint64_t>(info.st_size);
    if (fileSize > std::numeric_limits<std::size_t>::max()) return refused;

    char header[kQtbHeaderSize];
    std::size_t headerSize = 0;
    if (!ReadFully(file.get(), header, sizeof header, headerSize)) return refused;
    QtbReadResult judged = CheckQtbHeader(std::string_view(header, headerSize));
    if (judged.status != QtbStatus::Ok) return judged;

    const auto capacity = std::max(static_cast<std::size_t>(fileSize), headerSize);
    std::unique_ptr<char[]> bytes = std::make_unique_for_overwrite<char[]>(capacity);
    std::memcpy(bytes.get(), header, headerSize);
    std::size_t rest = 0;
    if (!ReadFully(file.get(), bytes.get() + headerSize, capacity - headerSize, rest))
        return refused;
    return ReadQtb(std::string_view(bytes.get(), headerSize + rest), table, replace, progress);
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
    std::string reason =
        ReplaceFileContents(AbsolutePath(ws.currentDirectory, fileName), RenderQtb(ws.table));
    if (!reason.empty()) {
        ui.ShowMessage("Cannot save '" + fileName + "': " + reason, MessageKind::Error);
        return false;
    }
    ui.ShowStatus("Done");
    ws.Modified = false;
    return true;
}

bool LoadDatabase(Workspace& ws, UserInterface& ui, const std::string& fileName, bool replace) {
    ui.EndCellEdit();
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

    QtbProgress progress;
    if (replace)
        progress = [&](int row, std::int32_t declared) { ShowLoadProgress(ws, ui, row, declared); };
    const int rowsBefore = ws.table.DataRowCount();
    const QtbReadResult result = ReadDatabaseFile(path, ws.table, replace, progress);
    if (result.status != QtbStatus::Ok && !replace) {
        // A database met while adding is taken whole or not at all, and the adding goes on.
        ws.table.ResizeDataRows(rowsBefore);
        ui.ShowMessage("Skipped " + path + ": " + QtbFaultText(result), MessageKind::Information);
    }
    if (ws.cursor.row > ws.table.LastRow()) ws.cursor.row = ws.table.LastRow();
    if (ws.cursor.row < 1) ws.cursor.row = 1;

    if (result.status != QtbStatus::Ok) {
        if (replace) {
            if (result.tableChanged) ws.Modified = true;
            ui.ShowMessage(QtbErrorMessage(result), MessageKind::Error);
        }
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
