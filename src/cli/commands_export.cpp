#include <cstdint>
#include <ostream>
#include <string>

#include "cliapp.h"
#include "collect/fileops.h"
#include "collect/refresh.h"
#include "playlists/exportcommand.h"

namespace trackfold::cli {

namespace {

int Refresh(CliContext& c) {
    if (c.args.size() == 1 && c.args[0] == "--selected") {
        Refreshselected1Click(c.ws, c.ui);
        return 0;
    }
    ExpectArgumentCount(c, 0);
    Refreshall1Click(c.ws, c.ui);
    return 0;
}

int Prune(CliContext& c) {
    ExpectArgumentCount(c, 0);
    Removenonpresentfiles1Click(c.ws, c.ui);
    return 0;
}

int ExportWhichByName(const std::string& name) {
    if (name == "all") return 1;
    if (name == "selected") return 2;
    if (name == "unselected") return 3;
    throw UsageError("--which takes all, selected or unselected, not '" + name + "'");
}

int Export(CliContext& c) {
    std::string file;
    for (std::size_t i = 0; i < c.args.size(); ++i) {
        if (c.args[i] == "--which") {
            if (i + 1 == c.args.size()) throw UsageError("--which needs a value");
            c.ws.settings.ExportWhichItems =
                static_cast<std::uint8_t>(ExportWhichByName(c.args[++i]));
        } else if (file.empty()) {
            file = c.args[i];
        } else {
            throw UsageError("export takes one file");
        }
    }
    if (file.empty()) throw UsageError("export needs a file");
    c.ui.SetFileAnswer(file);
    switch (Export1Click(c.ws, c.ui)) {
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
    ExpectArgumentCount(c, 1);
    CopyDBfileshere1Click(c.ws, c.ui, c.args[0]);
    return 0;
}

const CliCommand kCommands[] = {
    {"refresh", true, "refresh [--selected]", Refresh},
    {"prune", true, "prune", Prune},
    {"export", false, "export FILE [--which all|selected|unselected]", Export},
    {"copy-selected", false, "copy-selected DIR", CopySelected},
};

}  // namespace

std::span<const CliCommand> MaintenanceCommands() {
    return kCommands;
}

}  // namespace trackfold::cli
