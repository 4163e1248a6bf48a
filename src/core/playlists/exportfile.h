#pragma once

#include <string>
#include <string_view>

#include "base/replacementfile.h"
#include "database/songtable.h"
#include "database/workspace.h"

namespace trackfold {

// Whether the export takes data row `row` under ExportWhichItems `which`: 1 every row, 2 the
// selected rows, 3 the others; any other value takes none.
bool ExportTakesRow(const SongTable& table, int row, int which);

// The drive part of a path: its drive letter and colon when it has one (a database made on
// Windows), else empty.
std::string DrivePart(std::string_view path);

// A Path cell as a full path: a path with a drive part is already one; others are resolved
// against the current directory. An empty cell stays empty.
std::string ExportFullPath(const Workspace& ws, std::string_view cell);

// An export is written as a replacement of the old file; where no temporary file can be made
// beside it (a directory we may not write holding a file we may), the target is rewritten in
// place, since a playlist can always be exported again.
class ExportFile : public ReplacementFile {
  public:
    explicit ExportFile(std::string path) : ReplacementFile(std::move(path), true) {}
};

}  // namespace trackfold
