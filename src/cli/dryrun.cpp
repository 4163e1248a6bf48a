/*
 * Decides which commands take the shared dry-run option and prints what such a run would have
 * changed. PrintWouldChange gets the row and cell changes by comparing the table before and after
 * the command, while renames and writes come from the lists in DryRunFiles. Text cells and paths
 * pass through ShownTsvField, so a tab or line break inside one can't split an output line.
 */
#include "dryrun.h"

#include <algorithm>
#include <ostream>
#include <string>

#include "base/textencoding.h"
#include "database/tablediff.h"
#include "database/timecell.h"

namespace trackfold::cli {

namespace {

// The plural only adds an "s", so `what` must be a regular noun: 0 gives "0 rows", 1 gives "1
// row".
std::string Counted(std::size_t n, const char* what) {
    return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
}

std::string Shown(int column, const std::string& cell) {
    return column == kTime ? TimeCellDisplayText(cell) : ShownTsvField(cell);
}

}  // namespace

bool TakesDryRun(const CliCommand& command) {
    // A command with a dry run of its own (modify's table of changes) prints that instead.
    const bool ownDryRun = std::ranges::any_of(
        command.options, [](const CliOption& o) { return o.name == kDryRunOption.name; });
    // Writing song files is enough by itself: write-tags only reads the table and still takes the
    // option. A command that replaces the database qualifies only if it writes song files too.
    return !ownDryRun && ((command.table == TableUse::Changes && !command.replacesDatabase) ||
                          command.writesSongFiles);
}

void PrintWouldChange(const SongTable& before, const SongTable& after, const DryRunFiles& files,
                      const ListFormat& format, std::ostream& out) {
    const TableDifference difference = CompareTables(before, after);
    // The file lists count as well, since a command can write song files and leave the table as it
    // was.
    if (difference.empty() && files.renames.empty() && files.writes.empty()) {
        out << "would change nothing\n";
        return;
    }
    if (!difference.removed.empty()) {
        out << "would remove " << Counted(difference.removed.size(), "row") << ":\n";
        // Removed rows are looked up in `before` and added ones in `after`, because each row
        // number holds only for its own table.
        PrintRows(before, difference.removed, format, out);
    }
    if (!difference.added.empty()) {
        out << "would add " << Counted(difference.added.size(), "row") << ":\n";
        PrintRows(after, difference.added, format, out);
    }
    if (!difference.cells.empty()) {
        out << "would change " << Counted(difference.cells.size(), "cell") << ":\n";
        for (const CellDifference& cell : difference.cells)
            out << cell.row << '\t' << ColumnWord(cell.column) << '\t'
                << Shown(cell.column, cell.before) << '\t' << Shown(cell.column, cell.after)
                << '\n';
    }
    if (difference.reordered) out << "would reorder the rows\n";
    if (!files.renames.empty()) {
        out << "would rename " << Counted(files.renames.size(), "file") << ":\n";
        for (const JournalledRename& rename : files.renames)
            out << ShownTsvField(rename.oldFile) << '\t' << ShownTsvField(rename.newFile) << '\n';
    }
    if (!files.writes.empty()) {
        out << "would write " << Counted(files.writes.size(), "file") << ":\n";
        for (const std::string& path : files.writes) out << ShownTsvField(path) << '\n';
    }
}

}  // namespace trackfold::cli
