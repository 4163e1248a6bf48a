#pragma once

#include <iosfwd>
#include <vector>

#include "database/renamejournal.h"
#include "database/songtable.h"
#include "listformat.h"

namespace trackfold::cli {

// The option every command that changes the table takes: it runs as it would, with no file
// written or renamed, and what it would change is printed instead of what it says.
inline constexpr CliOption kDryRunOption = {
    "--dry-run", "", "print what would change (rows, cells, file names) and change nothing"};

// Whether `command` takes kDryRunOption.
bool TakesDryRun(const CliCommand& command);

// Prints how the table `before` would become `after` and which files would be renamed, each part
// only when there is one: "would remove N rows:" and those rows of `before`, "would add N rows:"
// and those of `after` (both in `format`), "would change N cells:" with ROW, COLUMN, BEFORE and
// AFTER tab-separated a line (ROW numbered in `before`; COLUMN "flags" for the flag byte), "would
// reorder the rows", "would rename N files:" with the old and the new path a line; or "would
// change nothing".
void PrintWouldChange(const SongTable& before, const SongTable& after,
                      const std::vector<JournalledRename>& renames, const ListFormat& format,
                      std::ostream& out);

}  // namespace trackfold::cli
