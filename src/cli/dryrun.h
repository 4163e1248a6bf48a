#pragma once

#include <iosfwd>
#include <vector>

#include "database/songtable.h"
#include "database/workspace.h"
#include "listformat.h"

namespace trackfold::cli {

// The option every command that changes the table or writes song files takes: it runs as it
// would, with no file written or renamed, and what it would change is printed instead of what it
// says.
inline constexpr CliOption kDryRunOption = {
    "--dry-run", "", "print what would change (rows, cells, file names) and change nothing"};

// Whether `command` takes kDryRunOption.
bool TakesDryRun(const CliCommand& command);

// Prints how the table `before` would become `after` and which files would be renamed or written,
// each part only when there is one: "would remove N rows:" and those rows of `before`, "would add N
// rows:" and those of `after` (both in `format`), "would change N cells:" with ROW, COLUMN, BEFORE
// and AFTER tab-separated a line (ROW numbered in `before`; COLUMN "flags" for the flag byte),
// "would reorder the rows", "would rename N files:" with the old and the new path a line, "would
// write N files:" with a path a line; or "would change nothing".
void PrintWouldChange(const SongTable& before, const SongTable& after, const DryRunFiles& files,
                      const ListFormat& format, std::ostream& out);

}  // namespace trackfold::cli
