#pragma once

#include <string>
#include <string_view>

#include "app/workspace.h"
#include "database/songtable.h"

namespace trackfold {

// Whether the export takes data row `row` under ExportWhichItems `which`: 1 every row, 2 the
// selected rows, 3 the others; any other value takes none.
bool ExportTakesRow(const SongTable& table, int row, int which);

// The drive part of a path: its drive letter and colon when it has one (a database made on
// Windows), else empty.
std::string DrivePart(std::string_view path);

// A Path cell as a full path: a path with a drive part is already one; others are resolved
// against the current directory. An empty cell stays empty.
std::string ExportFullPath(const Workspace& ws, const std::string& cell);

// An export file written in one pass. The bytes go to a temporary file beside the target that is
// renamed over it once everything is written, so a failed export leaves an old file whole; where
// no temporary file can be made (a directory we may not write holding a file we may), the target
// itself is rewritten. An existing read-only target is refused, as a link is followed to the file
// it names.
class ExportFile {
  public:
    enum class Failure { None, Create, Write };

    explicit ExportFile(std::string path);
    ~ExportFile();
    ExportFile(const ExportFile&) = delete;
    ExportFile& operator=(const ExportFile&) = delete;

    // False when the file cannot be created.
    bool Open();
    void Write(std::string_view bytes);
    // Makes the written bytes the file. False when any write failed.
    bool Commit();

    Failure failure() const { return failure_; }
    // The system's reason for a write failure.
    std::string Reason() const;

  private:
    bool Flush();
    void Fail(Failure failure, int error);

    std::string path_;
    std::string temporary_;  // empty when writing the target itself
    int fd_ = -1;
    std::string buffer_;
    Failure failure_ = Failure::None;
    int error_ = 0;
};

}  // namespace trackfold
