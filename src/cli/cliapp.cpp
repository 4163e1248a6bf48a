#include "cliapp.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <iostream>
#include <optional>
#include <system_error>

#include "base/commanderror.h"
#include "base/paths.h"
#include "base/replacementfile.h"
#include "database/databasefile.h"
#include "settings/profileoverlay.h"
#include "settings/settingsfile.h"

namespace trackfold::cli {

namespace {

std::vector<const CliCommand*> AllCommands() {
    std::vector<const CliCommand*> all;
    for (auto group : {DatabaseCommands(), TagCommands(), MemoCommands(), PlaybackCommands(),
                       CollectCommands(), MaintenanceCommands(), RowFileCommands()})
        for (const auto& c : group) all.push_back(&c);
    return all;
}

void PrintUsage(std::ostream& os) {
    os << "usage: trackfold-cli [--db FILE] [--sort KEY] [--settings FILE]\n"
          "                     [--set SECTION/KEY=VALUE]... [--yes] [-v] COMMAND [ARGS]\n"
          "commands:\n";
    for (const CliCommand* c : AllCommands()) os << "  " << c->usage << '\n';
}

}  // namespace

namespace {

struct GlobalOptions {
    std::optional<std::string> db;
    int sortKey = kArtist;
    std::optional<std::string> settingsFile;
    std::vector<std::array<std::string, 3>> overrides;  // section, key, value
    bool verbose = false;
    bool yes = false;
};

// "SECTION/KEY=VALUE"; the section is everything before the last "/" ahead of the "=", so it may
// hold blanks (" Edit") but no "/".
std::array<std::string, 3> ParseOverride(const std::string& text) {
    auto eq = text.find('=');
    auto slash = eq == std::string::npos ? std::string::npos : text.rfind('/', eq);
    if (slash == std::string::npos || slash == 0 || slash + 1 == eq)
        throw UsageError("--set takes SECTION/KEY=VALUE, not '" + text + "'");
    return {text.substr(0, slash), text.substr(slash + 1, eq - slash - 1), text.substr(eq + 1)};
}

// Reads the global options in front of the command; returns the index of the command's name.
std::size_t ParseGlobalOptions(const std::vector<std::string>& args, GlobalOptions& options) {
    std::size_t i = 0;
    auto value = [&](const std::string& option) -> const std::string& {
        if (i + 1 >= args.size()) throw UsageError(option + " needs a value");
        return args[++i];
    };
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--db") {
            options.db = value(a);
        } else if (a == "--sort") {
            options.sortKey = SortKeyByName(value(a));
        } else if (a == "--settings") {
            options.settingsFile = value(a);
        } else if (a == "--set") {
            options.overrides.push_back(ParseOverride(value(a)));
        } else if (a == "--yes") {
            options.yes = true;
        } else if (a == "-v") {
            options.verbose = true;
        } else if (a.starts_with("-") && a != "-") {
            throw UsageError("unknown option '" + a + "'");
        } else {
            break;
        }
    }
    if (i == args.size()) throw UsageError("no command given");
    return i;
}

void LoadRunSettings(Workspace& ws, const GlobalOptions& options) {
    IniFile file = options.settingsFile
                       ? IniFile(AbsolutePath(ws.currentDirectory, *options.settingsFile))
                       : OpenSettingsFile(ws.programDirectory);
    ProfileOverlay overlay(file);
    for (const auto& [section, key, value] : options.overrides) overlay.Set(section, key, value);
    LoadSettings(overlay, ws.settings, ws.programDirectory);
}

int RunCommand(const CliCommand& command, const GlobalOptions& options,
               std::vector<std::string> commandArgs, std::ostream& out, std::ostream& err) {
    Workspace ws;
    ws.programDirectory = ExecutableDirectory();
    ws.currentDirectory = StartDirectory();
    CliUi ui(err, options.verbose, options.yes);
    LoadRunSettings(ws, options);
    ws.SortColumn = options.sortKey;
    ws.FirstActivation = false;

    std::string db;
    if (options.db) {
        db = AbsolutePath(ws.currentDirectory, *options.db);
        // A name that cannot even be looked up (a link loop, a name too long, a directory
        // without search permission) is no new database either: it is reported.
        std::error_code error;
        const bool exists = std::filesystem::exists(db, error);
        if (error) {
            ui.ShowMessage("Cannot open file " + db + ": " + error.message(), MessageKind::Error);
            return 1;
        }
        // A file that fails to load is never saved over.
        if (exists && !LoadDatabase(ws, ui, db, true)) return 1;
    }
    // Commands that change files along with the table (renames, tags, memos) must not start
    // when the table cannot be saved afterwards.
    if (command.changesTable && options.db) {
        const std::string refusal = ReplacementRefusal(db);
        if (!refusal.empty()) {
            ui.ShowMessage("Cannot save '" + db + "': " + refusal, MessageKind::Error);
            return 1;
        }
    }
    Decoder decoder;
    CliContext context{ws, ui, out, std::move(commandArgs), decoder, {}};
    int status = command.run(context);
    if (status == 0 && ui.ErrorShown()) status = 1;
    if (status == 0 && command.changesTable && options.db && !SaveDatabase(ws, ui, db)) {
        if (context.undoWhenUnsaved) context.undoWhenUnsaved();
        status = 1;
    }
    return status;
}

}  // namespace

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        PrintUsage(out);
        return 0;
    }
    const CliCommand* command = nullptr;
    try {
        GlobalOptions options;
        std::size_t at = ParseGlobalOptions(args, options);
        auto commands = AllCommands();
        auto found = std::find_if(commands.begin(), commands.end(),
                                  [&](const CliCommand* c) { return c->name == args[at]; });
        if (found == commands.end()) throw UsageError("unknown command '" + args[at] + "'");
        command = *found;
        return RunCommand(*command, options, {args.begin() + static_cast<long>(at) + 1, args.end()},
                          out, err);
    } catch (const UsageError& e) {
        err << "trackfold-cli: " << e.what() << '\n';
        if (command)
            err << "usage: trackfold-cli [OPTIONS] " << command->usage << '\n';
        else
            PrintUsage(err);
        return 2;
    } catch (const CommandError& e) {
        err << e.what() << '\n';
        return 1;
    } catch (const std::exception& e) {
        // Whatever else a command meets (no memory, a library's own error) ends it with a
        // message, never with an abort.
        err << "trackfold-cli: " << e.what() << '\n';
        return 1;
    }
}

Decoder& LoadedDecoder(CliContext& context) {
    if (!context.decoder.Loaded()) context.decoder.Load();
    return context.decoder;
}

int ParseRowNumber(const Workspace& ws, const std::string& text) {
    std::size_t used = 0;
    int row = 0;
    try {
        row = std::stoi(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != text.size() || !ws.table.IsDataRow(row))
        throw UsageError("no data row '" + text + "' (rows 1 to " +
                         std::to_string(ws.table.LastRow()) + ")");
    return row;
}

int SortKeyByName(const std::string& name) {
    static const char* const keys[] = {"artist", "songname", "album", "drive",
                                       "year",   "style",    "none"};
    for (int k = 0; k <= kSortNone; ++k)
        if (name == keys[k]) return k;
    throw UsageError("unknown sort key '" + name + "'");
}

int ParseColumnName(const std::string& text) {
    static const char* const names[] = {"artist", "songname", "album", "drive", "year",
                                        "style",  "comment",  "path",  "time"};
    for (int c = 0; c < kColumnCount; ++c)
        if (text == names[c]) return c;
    throw UsageError("unknown column '" + text + "'");
}

void ExpectArgumentCount(const CliContext& context, std::size_t count) {
    if (context.args.size() != count) throw UsageError("wrong number of arguments");
}

}  // namespace trackfold::cli
