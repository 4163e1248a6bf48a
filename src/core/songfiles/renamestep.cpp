/*
 * Takes back or repeats the renames of one command, file by file, through RenameJournalled. Undo
 * walks the list from its end with old and new names swapped, Redo walks it from its start. The
 * row's Path cell changes only after its file's rename succeeded, so table and disk agree even
 * when a walk stops midway.
 */
#include "songfiles/renamestep.h"

#include <utility>

#include "database/workspace.h"
#include "songfiles/filenames.h"

namespace trackfold {

namespace {

JournalledRename Reversed(const JournalledRename& r) {
    return {r.newCell, r.oldCell, r.newFile, r.oldFile};
}

Result<void> Stopped(std::string_view what, const std::string& reason) {
    return Failure{FailureCode::WriteFailed, std::string(what) + reason};
}

}  // namespace

RenameStep::RenameStep(std::vector<RenamedFile> files) : files_(std::move(files)) {
    memoryBytes_ = sizeof(*this);
    for (const RenamedFile& f : files_)
        memoryBytes_ += sizeof f + f.rename.oldCell.size() + f.rename.newCell.size() +
                        f.rename.oldFile.size() + f.rename.newFile.size();
}

std::string RenameStep::Description() const {
    return "rename of " + std::to_string(files_.size()) + (files_.size() == 1 ? " file" : " files");
}

Result<void> RenameStep::Undo(Workspace& ws) {
    // Last first: a later rename may have taken a name an earlier one freed.
    for (std::size_t i = files_.size(); i-- > 0;) {
        const RenamedFile& f = files_[i];
        if (std::string refused = RenameJournalled(ws, Reversed(f.rename)); !refused.empty()) {
            // Drops the files already renamed back. With three files and a refusal at index 1,
            // file 2 goes and files 0 and 1 stay for the next try.
            files_.erase(files_.begin() + static_cast<std::ptrdiff_t>(i) + 1, files_.end());
            return Stopped("Not undone: ", refused);
        }
        ws.table.SetCell(f.row, kPath, f.rename.oldCell);
        ws.Modified = true;
    }
    return {};
}

Result<void> RenameStep::Redo(Workspace& ws) {
    for (std::size_t i = 0; i < files_.size(); ++i) {
        const RenamedFile& f = files_[i];
        if (std::string refused = RenameJournalled(ws, f.rename); !refused.empty()) {
            // The mirror of Undo: a refusal at index 2 drops files 0 and 1, which have their new
            // names again, and keeps the rest.
            files_.erase(files_.begin(), files_.begin() + static_cast<std::ptrdiff_t>(i));
            return Stopped("Not redone: ", refused);
        }
        ws.table.SetCell(f.row, kPath, f.rename.newCell);
        ws.Modified = true;
    }
    return {};
}

}  // namespace trackfold
