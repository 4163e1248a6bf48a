/*
 * Brings new rows into the table, from song files and directories or from a playlist. Both
 * commands resolve their paths against the workspace's current directory, load the decoder and
 * leave the real work to the collect code, which reports back through callbacks, row counts or an
 * outcome value. The handlers then turn that into the printed totals and the exit code. The table
 * at the end ties each command name to its handler and its limits.
 */
#include <sys/stat.h>

#include <ostream>
#include <string>
#include <vector>

#include "base/paths.h"
#include "cliapp.h"
#include "collect/adddirectory.h"
#include "collect/addfile.h"
#include "collect/addsession.h"
#include "collect/importcommand.h"
#include "database/commandguard.h"
#include "database/sorting.h"

namespace trackfold::cli {

namespace {

// A link to a directory counts as one, because stat follows links. A path that can't be examined
// gives false, so AddCommand passes it to AddFile like an ordinary file.
bool IsDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// add [--drive NAME] PATH...: directories are walked, anything else is handed to AddFile; then
// one re-sort. Prints the number of rows the table gained (playlists and databases met on the
// way included) and of the files passed over, which -v lists with the reason.
int AddCommand(CliContext& c) {
    AddOptions options;
    options.drive = c.Value("--drive");
    std::vector<std::pair<std::string, std::string>> skipped;
    // The callback holds a reference to the local list, so options must not be used after this
    // function returns.
    options.skipped = [&](const std::string& path, const std::string& reason) {
        skipped.emplace_back(path, reason);
    };

    CommandGuard guard(c.ws);
    Decoder& decoder = LoadedDecoder(c);
    // The total is the difference of two row counts, so rows from walked directories are included
    // without separate counting.
    const int before = c.ws.table.DataRowCount();
    // One command however many paths it is given: each file is added once.
    AddSession session(c.ws);
    int files = 0;
    for (const std::string& name : c.args) {
        const std::string path = AbsolutePath(c.ws.currentDirectory, name);
        if (IsDirectory(path)) {
            AddDirectoryTree(c.ws, c.ui, decoder, path, options);
        } else {
            AddFile(c.ws, c.ui, decoder, path, options);
            // This counter covers just the files named directly on the command line, not those met
            // in a directory walk.
            ReportFileDone(c.ui, ++files, path);
        }
        // A stop ends the loop, not the command: the rows added so far are still sorted and
        // counted below.
        if (c.ui.StopRequested()) break;
    }
    Resort(c.ws, c.ui, false);
    c.out << "added " << c.ws.table.DataRowCount() - before << ", skipped " << skipped.size()
          << '\n';
    for (const auto& [path, reason] : skipped) c.ui.ShowStatus("skipped " + path + ": " + reason);
    return 0;
}

// import FILE: as "Import..." with FILE chosen in its dialog.
int ImportCommand(CliContext& c) {
    const std::string path = AbsolutePath(c.ws.currentDirectory, c.args[0]);
    // For an import that appends, rows stays 0 because no existing row is lost. The count has to
    // be taken now, as the import may replace the table.
    const int rows = ImportReplacesTable(path) ? c.ws.table.CatalogueRowCount() : 0;
    if (!ConfirmRemovingRows(c, rows,
                             "Replace the " + std::to_string(rows) + " rows of the table by " +
                                 FileNamePart(path) + "?"))
        return 1;
    Decoder& decoder = LoadedDecoder(c);
    // This must come before ImportChosenPlaylist, because the file dialog of the command line
    // answers with whatever was stored here.
    c.ui.SetFileAnswer(path);
    const ImportOutcome imported = ImportChosenPlaylist(c.ws, c.ui, decoder);
    // Changed and failed are separate questions. Interrupted is both, so a replaced table has its
    // removed rows printed and the exit code is still 1; NotImported is neither, so nothing is
    // printed and the code is 0.
    const bool changed =
        imported == ImportOutcome::Imported || imported == ImportOutcome::Interrupted;
    if (changed && ImportReplacesTable(path)) PrintRemovedRows(c, rows);
    const bool failed =
        imported != ImportOutcome::Imported && imported != ImportOutcome::NotImported;
    return failed ? 1 : 0;
}

const CliOption kAddOptions[] = {
    {"--drive", "NAME", "the Drive cell of the new rows (default: the label of the disk walked)"},
};

const CliCommand kCommands[] = {
    {.name = "add",
     .table = TableUse::Changes,
     .operands = "PATH...",
     .minOperands = 1,
     .maxOperands = kMany,
     .options = kAddOptions,
     .stoppable = true,
     .summary = "Add song files; directories are walked depth first.",
     .example = "--db songs.qtb add --drive \"CD 12\" /media/cdrom",
     .run = AddCommand,
     .inputFiles = kMany,
     .walksDirectories = true},
    {.name = "import",
     .table = TableUse::Changes,
     .operands = "FILE.m3u|FILE.pls",
     .minOperands = 1,
     .maxOperands = 1,
     .summary = "Append an M3U playlist, or replace the table by a PLS playlist (a table with "
                "rows asks first; --yes answers).",
     .example = "--db songs.qtb import party.m3u",
     .run = ImportCommand,
     .inputFiles = 1},
};

}  // namespace

std::span<const CliCommand> CollectCommands() {
    return kCommands;
}

}  // namespace trackfold::cli
