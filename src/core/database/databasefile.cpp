#include "database/databasefile.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <string_view>

#include "base/filedescriptor.h"
#include "base/filelock.h"
#include "base/filestate.h"
#include "base/paths.h"
#include "base/replacementfile.h"
#include "database/changerecording.h"
#include "database/databaselock.h"
#include "database/knownvolumes.h"
#include "database/qtbformat.h"
#include "database/renamejournal.h"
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

// Writes the whole table to `path`; empty, or why it failed.
std::string WriteDatabaseFile(const SongTable& table, const std::string& path) {
    ReplacementFile file(path);
    if (file.Open()) WriteQtb(table, [&](std::string_view piece) { file.Write(piece); });
    return file.Commit() ? std::string() : file.Reason();
}

enum class ChangedFileAnswer { Reload, SaveAnyway, Cancel };

ChangedFileAnswer AskAboutChangedFile(UserInterface& ui, const std::string& path) {
    switch (ui.AskThreeWay(path +
                               " was changed by another program since it was opened.\r\r"
                               "Reload reads it again: the changes made here are lost. "
                               "Save anyway replaces it with this table.",
                           {"Reload", "Save anyway", "Cancel"})) {
        case 0:
            return ChangedFileAnswer::Reload;
        case 1:
            return ChangedFileAnswer::SaveAnyway;
        default:
            return ChangedFileAnswer::Cancel;
    }
}

void SeeDatabaseFile(Workspace& ws, const std::string& path, const FileState& state) {
    ws.databaseSeenPath = path;
    ws.databaseSeen = state;
}

// A replacing load of `path` takes over the renames a killed rename left in its journal, unless
// the writer that made them still runs (it holds the database's lock, and saves them itself).
void TakeRenameJournal(Workspace& ws, const std::string& path) {
    ws.database.renameJournal.reset();
    if (!FileStateOf(RenameJournal::PathFor(path)).found) return;
    FileLock probe;
    if (!LocksDatabase(ws.database.lock, path) &&
        LockDatabase(probe, path, std::chrono::milliseconds(0)) != "")
        return;
    if (ApplyRenameJournal(path, ws.table) > 0) ws.Modified = true;
    ws.database.renameJournal = std::make_unique<RenameJournal>(path);
}

}  // namespace

bool SaveDatabase(Workspace& ws, UserInterface& ui, const std::string& fileName) {
    if (fileName.empty()) return false;
    ui.ShowStatus("Saving '" + fileName + "'");
    const std::string path = AbsolutePath(ws.currentDirectory, fileName);
    // Taken for this save alone unless the workspace holds it already.
    FileLock ownLock;
    auto lock = [&] {
        if (LocksDatabase(ws.database.lock, path)) return std::string();
        return LockDatabase(ownLock, path, ws.databaseLockWait,
                            [&](const std::string& waiting) { ui.ShowStatus(waiting); });
    };
    std::string failure = lock();
    if (failure.empty() && ws.databaseSeenPath == path && FileStateOf(path) != ws.databaseSeen) {
        // Nobody waits for the lock while the user thinks.
        ownLock.Unlock();
        switch (AskAboutChangedFile(ui, path)) {
            case ChangedFileAnswer::Reload:
                return LoadDatabase(ws, ui, path, true);
            case ChangedFileAnswer::SaveAnyway:
                failure = lock();
                break;
            case ChangedFileAnswer::Cancel:
                return false;
        }
    }
    if (failure.empty()) {
        // The volumes first: a database whose volumes could not be written is not saved either.
        if (const Result<void> volumes = WriteVolumesFile(path, ws.volumes); !volumes)
            failure = FileNamePart(VolumesFilePath(path)) + ": " + volumes.failure().text;
    }
    if (failure.empty()) failure = WriteDatabaseFile(ws.table, path);
    if (!failure.empty()) {
        ui.ShowMessage("Cannot save '" + fileName + "': " + failure, MessageKind::Error);
        return false;
    }
    SeeDatabaseFile(ws, path, FileStateOf(path));
    // The saved rows know every rename made so far.
    if (ws.database.renameJournal && ws.database.renameJournal->databasePath() == path) {
        ws.database.renameJournal->Remove();
        ws.database.renameJournal.reset();
    }
    ui.ShowStatus("Done");
    ws.Modified = false;
    ws.undo.NoteSaved();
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

// The volumes of a database appended to the table that the table does not know yet.
void TakeInVolumes(std::vector<KnownVolume>& volumes, std::vector<KnownVolume> appended) {
    for (KnownVolume& volume : appended)
        if (FindKnownVolume(volumes, volume.label) == nullptr) volumes.push_back(std::move(volume));
}

// What a load does once the file is read, whoever read it.
bool EndLoad(Workspace& ws, UserInterface& ui, const std::string& path, const FileState& file,
             const QtbReadResult& result, bool replace, int rowsBefore, bool rowsInOrder) {
    // The rows that were changed by hand are gone, or their texts now come from the file.
    if (replace) ws.textsAsRead.clear();
    if (result.status != QtbStatus::Ok && !replace) {
        // A database met while adding is taken whole or not at all, and the adding goes on.
        ws.table.ResizeDataRows(rowsBefore);
        ui.ShowMessage("Skipped " + path + ": " + QtbFaultText(result), MessageKind::Information);
    }
    if (result.status == QtbStatus::Ok && !replace) {
        RowsRecording recording(ws);
        const bool inputRow = ws.table.IsEmptyRow(rowsBefore);
        TakeInAppendedRows(ws.table, rowsBefore);
        // The file's rows stand where the input row stood, or after the last row.
        recording.RecordInserted(ws, inputRow ? rowsBefore : rowsBefore + 1,
                                 ws.table.DataRowCount() - rowsBefore,
                                 "add of " + FileNamePart(path));
        TakeInVolumes(ws.volumes, ReadVolumesFile(path));
    }
    if (replace && (result.status == QtbStatus::Ok || result.tableChanged))
        ws.volumes = ReadVolumesFile(path);
    if (ws.cursor.row > ws.table.LastRow()) ws.cursor.row = ws.table.LastRow();
    if (ws.cursor.row < 1) ws.cursor.row = 1;

    if (result.status != QtbStatus::Ok) {
        if (replace) {
            // The table holds part of another file: nothing before it can be taken back.
            if (result.tableChanged) {
                ws.undo.Clear();
                ws.Modified = true;
            }
            ui.ShowMessage(QtbErrorMessage(result), MessageKind::Error);
        }
        return false;
    }
    // Resort shows the current row whether or not it sorts.
    Resort(ws, ui, false, rowsInOrder);
    ui.ShowStatus("Done");
    ws.Modified = false;
    if (replace) {
        SeeDatabaseFile(ws, path, file);
        TakeRenameJournal(ws, path);
        ws.undo.Clear();
        // The table is the file's: undoing back to here leaves it unmodified.
        if (!ws.Modified) ws.undo.NoteSaved();
    }
    ws.settings.databasePath = path;
    return true;
}

}  // namespace

bool LoadDatabase(Workspace& ws, UserInterface& ui, const std::string& fileName, bool replace,
                  DatabasePreload* preload) {
    const std::string path = AbsolutePath(ws.currentDirectory, fileName);
    std::optional<DatabasePreload::Read> read;
    if (preload && replace && preload->Path() == path) read = preload->Take();
    const FileState file = FileStateOf(path);
    // A file changed since the read began is read again.
    if (read && read->file != file) read.reset();
    ui.EndCellEdit();
    GenreButtonHidden genreButton(ui);
    GridPaintSuspension painting(ui);
    if (!file.found) {
        // The program's own database not made yet: whoever makes it meanwhile is not saved over.
        if (replace && path == AbsolutePath(ws.currentDirectory, ws.settings.databasePath))
            SeeDatabaseFile(ws, path, file);
        ui.ShowStatus("Error! File not found...");
        return false;
    }
    ui.ShowStatus("Loading " + FileNamePart(fileName));

    if (read) {
        // The messages of the reading come now, in their order.
        for (const auto& [row, declared] : read->progress) ShowLoadProgress(ws, ui, row, declared);
        // A refused header, or a file that could not be opened, leaves the table as it was.
        if (read->result.tableChanged) ws.table = std::move(read->table);
        return EndLoad(ws, ui, path, file, read->result, true, 0, read->sortedBy == CurrentSortOrder(ws));
    }
    QtbProgress progress;
    if (replace)
        progress = [&](int row, std::int32_t declared) { ShowLoadProgress(ws, ui, row, declared); };
    const int rowsBefore = ws.table.DataRowCount();
    const QtbReadResult result = ReadDatabaseFile(path, file.size, ws.table, replace, progress);
    return EndLoad(ws, ui, path, file, result, replace, rowsBefore, false);
}

}  // namespace trackfold
