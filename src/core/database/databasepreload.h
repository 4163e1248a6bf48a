#pragma once

#include <cstddef>
#include <cstdint>
#include <future>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/filestate.h"
#include "database/qtbformat.h"
#include "database/sorting.h"
#include "database/songtable.h"

namespace trackfold {

// A replacing load's file read ahead on a thread of its own, into a table apart from any
// workspace, so that a program can read its start database while it builds its windows. The
// read touches nothing but its own table; LoadDatabase takes it in on the caller's thread with
// the messages of a load that read the file then (databasefile.h).
class DatabasePreload {
  public:
    // What the file was when the read began: a load takes the read only while the file is still
    // the same.
    using FileState = trackfold::FileState;
    struct Read {
        FileState file;
        SongTable table;
        QtbReadResult result;
        // The progress the reader reported, in order, to be shown when the read is taken.
        std::vector<std::pair<int, std::int32_t>> progress;
        // The order SortRows brought the rows of a whole read into, if any.
        std::optional<SortOrder> sortedBy;
    };

    // Starts reading `path` (a full path), and sorting its rows into `order` as the load will.
    DatabasePreload(std::string path, SortOrder order);
    // Waits for the read when it was never taken.
    ~DatabasePreload() = default;
    DatabasePreload(const DatabasePreload&) = delete;
    DatabasePreload& operator=(const DatabasePreload&) = delete;

    const std::string& Path() const { return path_; }
    // Waits for the read and hands it over; once only.
    Read Take() { return read_.get(); }

    // The state of the file at `path` now.
    static FileState StateOf(const std::string& path) { return FileStateOf(path); }

  private:
    std::string path_;
    std::future<Read> read_;
};

}  // namespace trackfold
