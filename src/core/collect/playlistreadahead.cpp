/*
 * Delays adding songs so the read-ahead threads can fetch them first, while keeping playlist
 * order. With 4 threads the window is 16, so the 17th song queued causes the first to be added.
 */
#include "collect/playlistreadahead.h"

#include <chrono>

#include "base/paths.h"
#include "formats/songfile.h"

namespace trackfold {

PlaylistReadAhead::PlaylistReadAhead(Workspace& ws, UserInterface& ui, Decoder& decoder,
                                     const AddOptions& options)
    : ws_(ws),
      ui_(ui),
      decoder_(decoder),
      options_(options),
      readAhead_(ReadThreadCount(ws.settings)) {}

void PlaylistReadAhead::Entry(const std::string& path) {
    const bool song = IsSongFile(path) && path.find('\0') == std::string::npos;
    if (!song || !readAhead_.Active()) {
        // Songs queued earlier must go in first, or this entry would overtake them.
        Finish();
        AddNow(path);
        return;
    }
    readAhead_.Schedule(AbsolutePath(ws_.currentDirectory, path));
    waiting_.push_back(path);
    while (waiting_.size() > readAhead_.Window()) {
        // Taken off the queue before adding, so an error cannot leave it there to be added twice.
        const std::string next = std::move(waiting_.front());
        waiting_.pop_front();
        AddNow(next);
    }
}

void PlaylistReadAhead::Finish() {
    while (!waiting_.empty()) {
        const std::string next = std::move(waiting_.front());
        waiting_.pop_front();
        AddNow(next);
    }
}

void PlaylistReadAhead::AddNow(const std::string& path) {
    const auto start = std::chrono::steady_clock::now();
    AddFile(ws_, ui_, decoder_, path, options_);
    readAhead_.Added(std::chrono::steady_clock::now() - start);
}

}  // namespace trackfold
