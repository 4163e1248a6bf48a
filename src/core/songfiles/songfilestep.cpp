#include "songfiles/songfilestep.h"

#include <memory>
#include <unordered_map>
#include <utility>

#include "base/textencoding.h"
#include "database/sorting.h"
#include "database/textsasread.h"
#include "database/workspace.h"

namespace trackfold {

namespace {

// The rows of each of `files`, by the file's full path, in one pass over the table.
void TakeRows(const Workspace& ws, std::vector<ChangedSongFile>& files,
              RowStates ChangedSongFile::*states) {
    std::unordered_map<std::string_view, RowStates*> byPath;
    for (ChangedSongFile& file : files) {
        file.*states = {};
        byPath.emplace(file.change.path, &(file.*states));
    }
    for (int row = 1; row <= ws.table.LastRow(); ++row) {
        const std::string_view cell = ws.table.Cell(row, kPath);
        if (cell.empty()) continue;
        const std::string full = cell.front() == '/' ? std::string(cell) : RowFullPath(ws, row);
        auto found = byPath.find(full);
        if (found == byPath.end()) continue;
        found->second->rows.push_back(row);
        found->second->contents.push_back(ws.table.Row(row));
    }
}

std::size_t MemoryOf(const RowStates& states) {
    std::size_t bytes = states.rows.size() * sizeof(int);
    for (const SongRow& row : states.contents)
        for (const std::string& cell : row.cells) bytes += sizeof cell + cell.size();
    return bytes;
}

}  // namespace

SongFilesStep::SongFilesStep(std::string what, std::vector<ChangedSongFile> files)
    : what_(std::move(what)), files_(std::move(files)) {
    memoryBytes_ = sizeof(*this);
    for (const ChangedSongFile& f : files_)
        memoryBytes_ += MemoryOf(f.change) + MemoryOf(f.rowsBefore) + MemoryOf(f.rowsAfter);
}

std::string SongFilesStep::Description() const {
    return what_ + " of " + std::to_string(files_.size()) +
           (files_.size() == 1 ? " file" : " files");
}

Result<void> SongFilesStep::Swap(Workspace& ws, std::string_view failed) {
    if (halfway_) {
        halfway_ = false;
        return {};
    }
    std::string report;
    bool moved = false;
    for (auto file = files_.begin(); file != files_.end();) {
        Result<SongFileChange> again = PutBack(file->change);
        if (!again) {
            const Failure& why = again.failure();
            report += (report.empty() ? "" : "\r") + std::string(failed) +
                      DisplayUtf8(file->change.path) +
                      (why.code == FailureCode::ChangedMeanwhile ? " " : ": ") + why.text;
            file = files_.erase(file);
            continue;
        }
        file->change = std::move(*again);
        // The rows stand where the change left them: the history runs in a line.
        const RowStates& now = file->rowsAfter;
        for (std::size_t i = 0; i < now.rows.size() && i < file->rowsBefore.rows.size(); ++i) {
            if (!ws.table.IsDataRow(now.rows[i])) continue;
            ws.table.SetRow(now.rows[i], file->rowsBefore.contents[i]);
            moved = moved || now.rows[i] != file->rowsBefore.rows[i];
            ws.Modified = true;
        }
        std::swap(file->rowsBefore, file->rowsAfter);
        ++file;
    }
    // The change sorted its rows into place; putting them back sorts them back.
    if (moved && ws.SortColumn < kSortNone) SortRows(ws.table, ws.SortColumn);
    if (report.empty()) return {};
    halfway_ = true;
    return Failure{FailureCode::ChangedMeanwhile, report};
}

void SongFileChanges::TakeRowsBefore(const Workspace& ws) {
    TakeRows(ws, files_, &ChangedSongFile::rowsBefore);
    rowsTaken_ = true;
}

void SongFileChanges::Record(Workspace& ws, std::string what) {
    if (files_.empty()) return;
    if (rowsTaken_) {
        TakeRows(ws, files_, &ChangedSongFile::rowsAfter);
        // Rows the command left as they were need no putting back.
        for (ChangedSongFile& file : files_)
            if (file.rowsBefore.contents == file.rowsAfter.contents &&
                file.rowsBefore.rows == file.rowsAfter.rows)
                file.rowsBefore = file.rowsAfter = {};
    }
    ws.undo.Record(std::make_unique<SongFilesStep>(std::move(what), std::move(files_)));
    files_.clear();
    rowsTaken_ = false;
}

}  // namespace trackfold
