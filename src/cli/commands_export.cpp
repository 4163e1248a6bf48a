/*
 * Carries out the commands that bring a table's rows in line with their files or send rows and
 * files elsewhere. Each handler reads its options from the CliContext, passes the shared workspace
 * and user interface to a library call, and turns the outcome into an exit status. Counts go to
 * the output stream and messages through the user interface. The handlers are reached through the
 * command table that the last function returns.
 */
#include <cstdint>
#include <ostream>
#include <string>

#include "cliapp.h"
#include "collect/fileops.h"
#include "collect/refresh.h"
#include "collect/rowtags.h"
#include "database/offlinerows.h"
#include "playlists/exportcommand.h"
#include "queryoption.h"

namespace trackfold::cli {

namespace {

// The rows a command passed over because their disk is not mounted, on stderr whether or not -v
// shows the status lines.
void PrintOfflineRows(CliContext& c, bool selectedOnly) {
    // An empty note prints nothing. selectedOnly has to match the rows the command itself worked
    // on, or the note would speak of others.
    const std::string note = OfflineRowsNote(c.ws, selectedOnly);
    if (!note.empty()) c.ui.ShowMessage(note, MessageKind::Information);
}

int Refresh(CliContext& c) {
    if (c.Has("--tags")) {
        // With --tags the return below ends the command here, so neither plain refresh call runs.
        const RereadOutcome reread =
            RereadTags(c.ws, c.ui, c.Has("--selected") ? RereadRows::Selected : RereadRows::All);
        c.out << "re-read " << reread.rows << " rows, " << reread.changed << " changed\n";
        PrintOfflineRows(c, c.Has("--selected"));
        return 0;
    }
    if (c.Has("--selected"))
        RefreshSelectedRows(c.ws, c.ui);
    else
        RefreshAllRows(c.ws, c.ui);
    PrintOfflineRows(c, c.Has("--selected"));
    return 0;
}

int Prune(CliContext& c) {
    PrintRemovedRows(c, RemoveRowsOfMissingFiles(c.ws, c.ui, c.Has("--offline-too")));
    // With --offline-too the rows of unmounted disks were not passed over, so no note is due.
    if (!c.Has("--offline-too")) PrintOfflineRows(c, false);
    return 0;
}

// The numbers are the values stored in settings.exportRows: "selected" gives 2. An unknown word
// throws before the table or the output file is touched.
int ExportWhichByName(const std::string& name) {
    if (name == "all") return 1;
    if (name == "selected") return 2;
    if (name == "unselected") return 3;
    throw UsageError("--which takes all, selected or unselected, not '" + name + "'");
}

int Export(CliContext& c) {
    const std::string& file = c.args[0];
    // Without --which the setting keeps the value it already had.
    if (auto which = c.Value("--which"))
        c.ws.settings.exportRows = static_cast<std::uint8_t>(ExportWhichByName(*which));
    // The export only reads the table, which is never saved: the rows the query leaves out go.
    if (auto query = QueryOption(c)) {
        // Counted before the removal, so the bound stays fixed while rows go. Rows numbered above
        // it are kept whatever the query says.
        const int rows = c.ws.table.CatalogueRowCount();
        c.ws.table.RemoveRowsIf(
            [&](int row) { return row <= rows && !query->Matches(c.ws.table, row); });
    }
    // ExportToChosenFile gets no file name as an argument, so the answer has to be in place before
    // the call.
    c.ui.SetFileAnswer(file);
    // An unsuitable extension counts as wrong usage and throws; a cancelled or failed export gives
    // status 1.
    switch (ExportToChosenFile(c.ws, c.ui, c.Has("--mounted-only"))) {
        case ExportOutcome::Written:
            return 0;
        case ExportOutcome::NoFormat:
            throw UsageError("export writes .m3u, .txt or .pls files, not '" + file + "'");
        case ExportOutcome::Cancelled:
        case ExportOutcome::Failed:
            break;
    }
    return 1;
}

int CopySelected(CliContext& c) {
    // One failed file is enough for status 1.
    return CopyFilesOfSelectedRows(c.ws, c.ui, c.args[0]).failed > 0 ? 1 : 0;
}

const CliOption kRefreshOptions[] = {
    {"--selected", "", "only the selected rows"},
    {"--tags", "", "read the rows' texts from their files' tags again too"},
};
const CliOption kExportOptions[] = {
    {"--which", "all|selected|unselected", "the rows written (default: the settings' choice)"},
    {"--mounted-only", "", "leave out the rows of disks and discs not mounted now"},
    kQueryOption,
};
const CliOption kPruneOptions[] = {
    {"--offline-too", "", "also the rows of disks and discs not mounted now"},
};

// Export must stay a command that only reads the table: with a query it drops rows from the loaded
// one. minOperands must stay 1 where a handler reads c.args[0] without checking.
const CliCommand kCommands[] = {
    {.name = "refresh",
     .table = TableUse::Changes,
     .options = kRefreshOptions,
     .stoppable = true,
     .summary = "Recompute the present, memo and tag bits of the rows from their files; with "
                "--tags, their texts from the files' tags too.",
     .example = "--db songs.qtb refresh",
     .run = Refresh},
    {.name = "prune",
     .table = TableUse::Changes,
     .options = kPruneOptions,
     .summary = "Remove the rows whose file is not present; the rows of disks and discs not "
                "mounted now stay unless --offline-too.",
     .example = "--db songs.qtb prune",
     .run = Prune},
    {.name = "export",
     .table = TableUse::Reads,
     .operands = "FILE",
     .minOperands = 1,
     .maxOperands = 1,
     .options = kExportOptions,
     .summary = "Write an M3U, PLS or text table, chosen by FILE's extension.",
     .example = "--db songs.qtb export --which selected party.m3u",
     .run = Export},
    {.name = "copy-selected",
     .table = TableUse::Reads,
     .operands = "DIR",
     .minOperands = 1,
     .maxOperands = 1,
     .stoppable = true,
     .summary = "Copy the selected rows' files into DIR.",
     .example = "--db songs.qtb copy-selected /media/stick",
     .run = CopySelected},
};

}  // namespace

std::span<const CliCommand> MaintenanceCommands() {
    return kCommands;
}

}  // namespace trackfold::cli
