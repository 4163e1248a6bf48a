#include "database/databasefile.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string_view>

#include "base/filedescriptor.h"
#include "base/paths.h"
#include "base/replacementfile.h"
#include "database/qtbformat.h"
#include "database/sorting.h"

namespace trackfold {

namespace {

// Reads the file at `path` into `reader` a piece at a time; false when it cannot be opened as a
// regular file. A read error ends the file where it happened.
bool ReadInPieces(const std::string& path, QtbReader& reader) {
    // A FIFO, device or socket is refused before anything is read.
    const FileDescriptor file = OpenRegularFile(path);
    if (!file.valid()) return false;
    // Small enough to stay in the cache between the read and the parse; grows only for a row
    // larger than itself.
    std::string window(std::size_t{1} << 18, '\0');
    std::size_t filled = 0;
    bool atEnd = false;
    while (!reader.Finished()) {
        while (!atEnd && filled < window.size()) {
            const ssize_t got = ::read(file.get(), window.data() + filled, window.size() - filled);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0)
                atEnd = true;
            else
                filled += static_cast<std::size_t>(got);
        }
        const std::size_t used = reader.Feed({window.data(), filled}, atEnd);
        std::memmove(window.data(), window.data() + used, filled - used);
        filled -= used;
        if (filled == window.size()) window.resize(2 * window.size());
    }
    return true;
}

void ShowLoadProgress(Workspace& ws, UserInterface& ui, int row, std::int32_t declaredRows) {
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

QtbReadResult ReadDatabaseFile(const std::string& path, std::size_t fileSize, SongTable& table,
                               bool replace, QtbProgress progress) {
    // The header is the first thing the reader judges: a large file that is no database costs one
    // small read, and memory follows what the file really holds, never what it claims.
    QtbReader reader(table, replace, fileSize, std::move(progress));
    QtbReadResult result = reader.Result();
    if (ReadInPieces(path, reader))
        result = reader.Result();
    else
        result.status = QtbStatus::InvalidFormat;
    return result;
}

namespace {

// Rows a database brings into the table it is added to go before the table's input row, and the
// empty rows of the file (its own input row) stay behind: one table, one input row at its end.
void TakeInAppendedRows(SongTable& table, int rowsBefore) {
    const bool inputRow = table.IsEmptyRow(rowsBefore);
    table.RemoveRowsIf([&](int row) { return row > rowsBefore && table.IsEmptyRow(row); });
    if (!inputRow || table.LastRow() == rowsBefore) return;
    table.Remove(rowsBefore);
    table.AppendEmptyRow();
}

// What a load does once the file is read, whoever read it.
bool EndLoad(Workspace& ws, UserInterface& ui, const std::string& path, const QtbReadResult& result,
             bool replace, int rowsBefore, bool rowsInOrder) {
    if (result.status != QtbStatus::Ok && !replace) {
        // A database met while adding is taken whole or not at all, and the adding goes on.
        ws.table.ResizeDataRows(rowsBefore);
        ui.ShowMessage("Skipped " + path + ": " + QtbFaultText(result), MessageKind::Information);
    }
    if (result.status == QtbStatus::Ok && !replace) TakeInAppendedRows(ws.table, rowsBefore);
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
    Resort(ws, ui, false, rowsInOrder);
    ui.ShowStatus("Done");
    ws.Modified = false;
    ws.settings.DBFile = path;
    return true;
}

}  // namespace

bool LoadDatabase(Workspace& ws, UserInterface& ui, const std::string& fileName, bool replace,
                  DatabasePreload* preload) {
    const std::string path = AbsolutePath(ws.currentDirectory, fileName);
    std::optional<DatabasePreload::Read> read;
    if (preload && replace && preload->Path() == path) read = preload->Take();
    const DatabasePreload::FileState file = DatabasePreload::StateOf(path);
    // A file changed since the read began is read again.
    if (read && read->file != file) read.reset();
    ui.EndCellEdit();
    GenreButtonHidden genreButton(ui);
    GridPaintSuspension painting(ui);
    if (!file.found) {
        ui.ShowStatus("Error! File not found...");
        return false;
    }
    ui.ShowStatus("Loading " + FileNamePart(fileName));

    if (read) {
        // The messages of the reading come now, in their order.
        for (const auto& [row, declared] : read->progress) ShowLoadProgress(ws, ui, row, declared);
        // A refused header, or a file that could not be opened, leaves the table as it was.
        if (read->result.tableChanged) ws.table = std::move(read->table);
        return EndLoad(ws, ui, path, read->result, true, 0, read->sortedOn == ws.SortColumn);
    }
    QtbProgress progress;
    if (replace)
        progress = [&](int row, std::int32_t declared) { ShowLoadProgress(ws, ui, row, declared); };
    const int rowsBefore = ws.table.DataRowCount();
    const QtbReadResult result = ReadDatabaseFile(path, file.size, ws.table, replace, progress);
    return EndLoad(ws, ui, path, result, replace, rowsBefore, false);
}

}  // namespace trackfold
