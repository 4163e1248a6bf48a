/*
 * Keeps the song file changes of one command as a step of the history. Each pass puts every change
 * back and stores the inverse in its place, so the same list serves the next pass the other way.
 * Files that fail are reported together and do not stop the others.
 */
#include "songfiles/songfilestep.h"

#include <memory>
#include <utility>

#include "base/textencoding.h"
#include "database/workspace.h"

namespace trackfold {

SongFilesStep::SongFilesStep(std::string what, std::vector<SongFileChange> files)
    : what_(std::move(what)), files_(std::move(files)) {
    memoryBytes_ = sizeof(*this);
    for (const SongFileChange& change : files_) memoryBytes_ += MemoryOf(change);
}

std::string SongFilesStep::Description() const {
    return what_ + " of " + std::to_string(files_.size()) +
           (files_.size() == 1 ? " file" : " files");
}

Result<void> SongFilesStep::Swap(std::string_view failed) {
    // The pass that reported failures has already turned the remaining files round, so the next
    // call only clears the flag. Running the changes again would turn those files back.
    if (halfway_) {
        halfway_ = false;
        return {};
    }
    std::string report;
    for (auto file = files_.begin(); file != files_.end();) {
        Result<SongFileChange> again = PutBack(*file);
        if (!again) {
            const Failure& why = again.failure();
            report += (report.empty() ? "" : "\r") + std::string(failed) +
                      DisplayUtf8(file->path) +
                      (why.code == FailureCode::ChangedMeanwhile ? " " : ": ") + why.text;
            // A file that failed leaves the step for good, so later passes do not try it again.
            file = files_.erase(file);
            continue;
        }
        *file = std::move(*again);
        ++file;
    }
    if (report.empty()) return {};
    halfway_ = true;
    return Failure{FailureCode::ChangedMeanwhile, report};
}

void SongFileChanges::Record(Workspace& ws, std::string what) {
    if (files_.empty()) return;
    ws.undo.Record(std::make_unique<SongFilesStep>(std::move(what), std::move(files_)));
    // A moved-from vector has no promised content; clearing it lets the object gather changes
    // anew.
    files_.clear();
}

}  // namespace trackfold
