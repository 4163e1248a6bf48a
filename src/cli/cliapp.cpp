#include "cliapp.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>
#include <system_error>

#include "app/versions.h"
#include "base/commanderror.h"
#include "base/filestate.h"
#include "base/paths.h"
#include "base/replacementfile.h"
#include "commandline.h"
#include "database/databasefile.h"
#include "database/databaselock.h"
#include "dryrun.h"
#include "interrupt.h"
#include "previousdatabase.h"
#include "settings/profileoverlay.h"
#include "settings/settingsfile.h"
#include "suggest.h"

namespace trackfold::cli {

std::vector<const CliCommand*> AllCommands() {
    std::vector<const CliCommand*> all;
    for (auto group :
         {DatabaseCommands(), ModifyCommands(), DuplicateCommands(), CollectCommands(),
          MaintenanceCommands(), VolumeCommands(), RowFileCommands(), TagCommands(), MemoCommands(),
          PlaybackCommands(), SettingsCommands(), UndoCommands()})
        for (const auto& c : group) all.push_back(&c);
    return all;
}

namespace {

// The status of a command stopped by a signal, as a shell reports a program ended by it: 130
// for Ctrl+C, 143 for SIGTERM, 129 for SIGHUP.
int StoppedStatus(int signal) {
    return 128 + signal;
}

// How long a command that changes the table waits for another writer of its database.
constexpr std::chrono::seconds kDefaultLockWait{30};

struct GlobalOptionValues {
    std::optional<std::string> db;
    int sortKey = kArtist;
    std::optional<std::string> settingsFile;
    std::vector<std::array<std::string, 3>> overrides;  // section, key, value
    std::chrono::milliseconds lockWait = kDefaultLockWait;
    bool verbose = false;
    bool yes = false;
    bool version = false;
    bool help = false;
};

std::chrono::milliseconds ParseWaitSeconds(const std::string& text) {
    unsigned seconds = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
        seconds > 24 * 60 * 60)
        throw UsageError("--wait takes a number of seconds (0 to 86400), not '" + text + "'");
    return std::chrono::seconds(seconds);
}

GlobalOptionValues TakeGlobalOptions(const ParsedWords& parsed) {
    GlobalOptionValues values;
    values.help = parsed.helpAsked;
    for (const auto& [name, value] : parsed.options) {
        if (name == "--db")
            values.db = value;
        else if (name == "--sort")
            values.sortKey = SortKeyByName(value);
        else if (name == "--settings")
            values.settingsFile = value;
        else if (name == "--set")
            values.overrides.push_back(ParseSettingAssignment(value, "--set"));
        else if (name == "--yes")
            values.yes = true;
        else if (name == "--wait")
            values.lockWait = ParseWaitSeconds(value);
        else if (name == "-v")
            values.verbose = true;
        else if (name == "--version")
            values.version = true;
        else if (name == "--help")
            values.help = true;
    }
    return values;
}

// Returns the settings file's path.
std::string LoadRunSettings(Workspace& ws, const GlobalOptionValues& options) {
    IniFile file = options.settingsFile
                       ? IniFile(AbsolutePath(ws.currentDirectory, *options.settingsFile))
                       : OpenSettingsFile(ws.programDirectory);
    // The overrides must be in the overlay before LoadSettings reads through it; set later, they
    // would not reach ws.settings.
    ProfileOverlay overlay(file);
    for (const auto& [section, key, value] : options.overrides) overlay.Set(section, key, value);
    LoadSettings(overlay, ws.settings, ws.programDirectory);
    return file.Path();
}

// The database file of this run: --db, else the settings' databasePath; a command that changes the
// table never works on one that would be thrown away.
std::string DatabaseFile(const CliCommand& command, const GlobalOptionValues& options,
                         const Workspace& ws, CliUi& ui) {
    if (command.table == TableUse::None) return {};
    if (options.db) return AbsolutePath(ws.currentDirectory, *options.db);
    if (!ws.settings.databasePath.empty()) {
        const std::string db = AbsolutePath(ws.currentDirectory, ws.settings.databasePath);
        ui.ShowStatus("Using the database of the settings (DBFile): " + db);
        return db;
    }
    if (command.table == TableUse::Changes) throw UsageError("no database: give --db FILE");
    return {};
}

// Why `path` is no file to read, or nothing: it is missing, a directory (when `directories` does
// not take those) or something else than a regular file, such as a FIFO or a device.
std::optional<std::string> UnreadableFile(const std::string& path, bool directories) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return "File not found: " + path;
        return "Cannot open file " + path + ": " + std::strerror(errno);
    }
    if (S_ISDIR(info.st_mode)) {
        if (directories) return std::nullopt;
        return path + ": is a directory";
    }
    if (!S_ISREG(info.st_mode)) return path + ": not a regular file";
    return std::nullopt;
}

// What stops the first input operand that cannot be read, if any.
std::optional<std::string> InputProblem(const CliCommand& command, const CliContext& context) {
    const std::size_t count = std::min(command.inputFiles, context.args.size());
    for (std::size_t i = 0; i < count; ++i) {
        const std::string path = AbsolutePath(context.ws.currentDirectory, context.args[i]);
        if (command.walksDirectories) {
            std::error_code ignored;
            if (!std::filesystem::exists(path, ignored)) return "File not found: " + path;
        } else if (auto problem = UnreadableFile(path, false)) {
            return problem;
        }
    }
    return std::nullopt;
}

// Why the database file cannot be loaded, or nothing. A command that changes the table makes a
// missing one; one that only reads it has nothing to read, which is most likely a mistyped name.
std::optional<std::string> DatabaseProblem(const CliCommand& command, const std::string& db) {
    struct stat info {};
    if (::stat(db.c_str(), &info) != 0 && errno == ENOENT && command.table == TableUse::Changes)
        return std::nullopt;
    return UnreadableFile(db, false);
}

int RunCommand(const CliCommand& command, const GlobalOptionValues& options, ParsedWords words,
               std::ostream& out, std::ostream& err) {
    const std::size_t count = words.operands.size();
    if (count < command.minOperands) throw UsageError("missing " + std::string(command.operands));
    if (count > command.maxOperands)
        throw UsageError("unexpected argument '" + words.operands[command.maxOperands] + "'");
    const auto given = std::ranges::count_if(
        words.options, [](const auto& option) { return option.first != kDryRunOption.name; });
    if (command.exactlyOneOption && given != 1) {
        std::string names;
        for (const CliOption& o : command.options)
            names += (names.empty() ? "" : " or ") + std::string(o.name);
        throw UsageError(std::string(command.name) + " needs " + names);
    }

    Workspace ws;
    ws.programDirectory = ExecutableDirectory();
    ws.currentDirectory = StartDirectory();
    const bool terminal = &err == &std::cerr && ::isatty(STDERR_FILENO);
    CliUi ui(err, options.verbose, options.yes, terminal);
    const std::string settingsPath = LoadRunSettings(ws, options);
    ws.SortColumn = options.sortKey;
    ws.FirstActivation = false;

    // A dry run prints what the command would change instead of what it says. A command with a
    // dry run of its own prints that itself; either only reads the database.
    const bool asksDryRun = std::ranges::any_of(
        words.options, [](const auto& option) { return option.first == kDryRunOption.name; });
    const bool dryRun = TakesDryRun(command) && asksDryRun;
    std::ostringstream unsaid;
    Decoder decoder;
    CliContext context{ws, ui, dryRun ? unsaid : out, std::move(words.operands), decoder, {}};
    for (auto& [name, value] : words.options) context.options[name] = std::move(value);
    context.settingsPath = settingsPath;
    if (auto problem = InputProblem(command, context)) {
        ui.ShowMessage(*problem, MessageKind::Error);
        return 1;
    }
    const std::string db = DatabaseFile(command, options, ws, ui);
    if (!db.empty()) {
        // A writer holds the lock from before its read to after its save, so that writers take
        // turns and none saves over rows another added meanwhile. A dry run only reads.
        if (command.table == TableUse::Changes && !asksDryRun) {
            const std::string busy =
                LockDatabase(ws.database.lock, db, options.lockWait, [&](const std::string& text) {
                    if (terminal) err << text << '\n' << std::flush;
                });
            if (!busy.empty()) {
                ui.ShowMessage(busy, MessageKind::Error);
                return 1;
            }
            ws.databaseSeenPath = db;
            ws.databaseSeen = FileStateOf(db);
        }
        // A name that cannot even be looked up (a link loop, a name too long, a directory
        // without search permission) is no new database either: it is reported.
        if (auto problem = DatabaseProblem(command, db)) {
            ui.ShowMessage(*problem, MessageKind::Error);
            return 1;
        }
        // A file that fails to load is never saved over.
        std::error_code ignored;
        if (std::filesystem::exists(db, ignored) && !LoadDatabase(ws, ui, db, true)) return 1;
    }
    // Commands that change files along with the table (renames, tags, memos) must not start
    // when the table cannot be saved afterwards.
    if (command.table == TableUse::Changes && !asksDryRun) {
        if (const Result<void> saving = ReplacementRefusal(db); !saving) {
            ui.ShowMessage("Cannot save '" + db + "': " + saving.failure().text,
                           MessageKind::Error);
            return 1;
        }
    }
    std::optional<InterruptCatcher> interrupts;
    if (command.stoppable) interrupts.emplace();
    std::optional<SongTable> before;
    if (dryRun) {
        before = ws.table;
        ws.dryRun.active = true;
        context.saveTable = false;
    }
    int status = command.run(context);
    if (before && status == 0)
        PrintWouldChange(*before, ws.table, ws.dryRun, ListFormatOf(context), out);
    const int stopped = interrupts ? InterruptCatcher::Signal() : 0;
    if (stopped != 0) {
        ui.ShowMessage("Stopped.", MessageKind::Information);
        if (status == 0) status = StoppedStatus(stopped);
    }
    const bool saves = status == 0 || (stopped != 0 && status == StoppedStatus(stopped));
    if (saves && command.table == TableUse::Changes && context.saveTable &&
        !SaveKeepingPrevious(ws, ui, db)) {
        if (context.undoWhenUnsaved) context.undoWhenUnsaved();
        status = 1;
    }
    return status;
}

std::vector<std::string_view> CommandWords() {
    std::vector<std::string_view> words;
    for (const CliCommand* c : AllCommands()) {
        // A one-word name has no blank, so find() gives npos and substr() the whole name. "tag
        // show" and "tag write" both give "tag", which is listed once.
        std::string_view first = c->name.substr(0, c->name.find(' '));
        if (std::find(words.begin(), words.end(), first) == words.end()) words.push_back(first);
    }
    return words;
}

std::vector<std::string_view> Subcommands(std::string_view group);

// Groups have no table of their own: a word is a group when some command's name is that word, a
// blank and more. It may be a command as well.
bool IsGroup(std::string_view word) {
    return !Subcommands(word).empty();
}

const CliCommand* FindCommand(std::string_view name) {
    for (const CliCommand* c : AllCommands())
        if (c->name == name || (!c->formerName.empty() && c->formerName == name)) return c;
    return nullptr;
}

std::vector<std::string_view> Subcommands(std::string_view group) {
    std::vector<std::string_view> words;
    for (const CliCommand* c : AllCommands())
        for (std::string_view name : {c->name, c->formerName})
            if (name.size() > group.size() && name.starts_with(group) && name[group.size()] == ' ')
                words.push_back(name.substr(group.size() + 1));
    return words;
}

// "tag show|detect|write|remove ...".
std::string GroupSynopsis(std::string_view group) {
    std::string text(group);
    // A blank comes before the first subcommand and "|" before the others.
    const char* separator = " ";
    for (std::string_view word : Subcommands(group)) {
        text += separator + std::string(word);
        separator = "|";
    }
    return text + " ...";
}

// The command that `words` name ("tag show", "list"), and how many words its name took. A
// group's name alone, or a word that names nothing, is a UsageError with the nearest name.
std::pair<const CliCommand*, std::size_t> ResolveCommand(std::span<const std::string> words) {
    // `words` must not be empty; both callers test that first.
    const std::string& first = words[0];
    if (!IsGroup(first)) {
        if (const CliCommand* c = FindCommand(first)) return {c, 1};
        throw UsageError("unknown command '" + first + "'" + DidYouMean(first, CommandWords()));
    }
    // The two-word name is tried first: otherwise "select same" would run "select" with "same" as
    // an operand.
    if (words.size() >= 2)
        if (const CliCommand* c = FindCommand(first + " " + words[1])) return {c, 2};
    // "select" is a command of its own besides the group of "select same".
    if (const CliCommand* c = FindCommand(first)) return {c, 1};
    // A word with a leading dash is an option put where the subcommand belongs, so no similar name
    // is suggested for it.
    if (words.size() < 2 || words[1].starts_with("-"))
        throw UsageError("'" + first + "' needs a subcommand");
    const auto nearest = NearestWord(words[1], Subcommands(first));
    throw UsageError("unknown command '" + first + " " + words[1] + "'" +
                     (nearest ? " (did you mean '" + first + " " + *nearest + "'?)" : ""));
}

// help [COMMAND...]
int PrintHelp(std::span<const std::string> words, std::ostream& out) {
    if (words.empty()) {
        PrintUsage(out);
        return 0;
    }
    // A word that is both group and command, such as "select", gets the command's help below
    // instead.
    if (words.size() == 1 && IsGroup(words[0]) && !FindCommand(words[0])) {
        PrintGroupHelp(words[0], out);
        return 0;
    }
    // ResolveCommand returns a command or throws, so the pointer is not null. Words after the
    // command's name are ignored.
    PrintCommandHelp(*ResolveCommand(words).first, out);
    return 0;
}

}  // namespace

std::optional<std::string> CliContext::Value(std::string_view option) const {
    // The map's std::less<> lets find() take a string_view without building a string. A flag that
    // was given yields an empty string, one not given yields nullopt.
    auto found = options.find(option);
    if (found == options.end()) return std::nullopt;
    return found->second;
}

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const CliCommand* command = nullptr;
    std::string group;
    try {
        const ParsedWords global = ParseWords(args, GlobalOptions(), true);
        const GlobalOptionValues options = TakeGlobalOptions(global);
        const std::span<const std::string> rest = std::span(args).subspan(global.used);
        if (options.version) {
            out << VersionText("trackfold-cli", CoreLibraryVersions());
            return 0;
        }
        if (options.help) return PrintHelp(rest, out);
        if (rest.empty()) throw UsageError("no command given");
        if (rest[0] == "help") return PrintHelp(rest.subspan(1), out);
        if (IsGroup(rest[0])) group = rest[0];
        if (IsGroup(rest[0]) && !FindCommand(rest[0]) && rest.size() > 1 &&
            (rest[1] == "--help" || rest[1] == "-h")) {
            PrintGroupHelp(rest[0], out);
            return 0;
        }
        const auto [found, nameWords] = ResolveCommand(rest);
        command = found;
        const std::vector<CliOption> commandOptions = CommandOptions(*command);
        ParsedWords words = ParseWords(rest.subspan(nameWords), commandOptions, false);
        if (words.helpAsked) {
            PrintCommandHelp(*command, out);
            return 0;
        }
        return RunCommand(*command, options, std::move(words), out, err);
    } catch (const UsageError& e) {
        err << "trackfold-cli: " << e.what() << '\n';
        if (command)
            err << "usage: trackfold-cli [GLOBAL OPTIONS] " << Synopsis(*command) << '\n';
        else if (!group.empty())
            err << "usage: trackfold-cli [GLOBAL OPTIONS] " << GroupSynopsis(group)
                << "  ('trackfold-cli help " << group << "' describes them)\n";
        else
            err << "usage: trackfold-cli [GLOBAL OPTIONS] COMMAND [ARGS]  "
                   "('trackfold-cli --help' lists the commands)\n";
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

std::array<std::string, 3> ParseSettingAssignment(const std::string& text, std::string_view what) {
    // Splits at the first "=" and the last "/" before it, so the value may hold both: "S/K=a/b=c"
    // gives "S", "K" and "a/b=c". Section and key must not be empty; the value may be.
    auto eq = text.find('=');
    auto slash = eq == std::string::npos ? std::string::npos : text.rfind('/', eq);
    if (slash == std::string::npos || slash == 0 || slash + 1 == eq)
        throw UsageError(std::string(what) + " takes SECTION/KEY=VALUE, not '" + text + "'");
    return {text.substr(0, slash), text.substr(slash + 1, eq - slash - 1), text.substr(eq + 1)};
}

bool ConfirmRemovingRows(CliContext& context, int rows, const std::string& question) {
    // A dry run removes nothing.
    if (rows == 0 || context.ws.dryRun.active) return true;
    if (!context.ui.CanAsk())
        throw UsageError(question.substr(0, question.size() - 1) + ": give --yes to go on");
    if (context.ui.AskYesNo(question, std::nullopt)) return true;
    context.ui.ShowMessage("Nothing changed.", MessageKind::Information);
    return false;
}

void PrintRemovedRows(CliContext& context, int rows) {
    context.out << "removed " << rows << (rows == 1 ? " row\n" : " rows\n");
}

Decoder& LoadedDecoder(CliContext& context) {
    // Commands that never ask for the decoder do not load it, so handlers should come through here
    // rather than use context.decoder directly.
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
    const int rows = ws.table.CatalogueRowCount();
    if (used != text.size() || row < 1 || row > rows)
        throw UsageError(
            "no data row '" + text + "' (" +
            (rows == 0 ? std::string("the table is empty") : "rows 1 to " + std::to_string(rows)) +
            ")");
    return row;
}

int SortKeyByName(const std::string& name) {
    static constexpr std::string_view keys[] = {"artist", "songname", "album", "drive", "year",
                                                "style",  "comment",  "path",  "time",  "none"};
    for (int k = 0; k <= kSortNone; ++k)
        if (name == keys[k]) return k;
    if (name == "title") return kSongname;
    throw UsageError("unknown sort key '" + name + "'" + DidYouMean(name, keys));
}

int ParseColumnName(const std::string& text) {
    static constexpr std::string_view names[] = {"artist", "songname", "album", "drive", "year",
                                                 "style",  "comment",  "path",  "time"};
    for (int c = 0; c < kColumnCount; ++c)
        if (text == names[c]) return c;
    // The word most tag tools use for the song name.
    if (text == "title") return kSongname;
    throw UsageError("unknown column '" + text + "'" + DidYouMean(text, names));
}

}  // namespace trackfold::cli
