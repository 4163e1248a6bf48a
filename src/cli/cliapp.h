#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "cliui.h"
#include "database/workspace.h"
#include "playback/decoder.h"

namespace trackfold::cli {

// A mistake on the command line: exit status 2, the problem in one line and the command's
// synopsis under it.
class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// One option of a command. A flag ("--selected") has no value; "--drive NAME" takes one, as
// the next word or after "=" ("--drive=CD 12").
struct CliOption {
    std::string_view name;   // with its dashes
    std::string_view value;  // the value's placeholder in the synopsis; empty for a flag
    std::string_view help;
};

// How a command uses the table. One that reads it loads --db (else the settings' databasePath)
// first; one that changes it also saves it back, and refuses to run without a database file.
enum class TableUse { None, Reads, Changes };

inline constexpr std::size_t kMany = static_cast<std::size_t>(-1);

struct CliContext;

// One row of the command table. The parser reads the options and counts the operands from it,
// prints the synopsis and help from it, and checks the input files before the handler runs.
struct CliCommand {
    std::string_view name;  // one word, or a group and a word ("tag show")
    // The name the command had before, still accepted so that scripts keep working.
    std::string_view formerName = {};
    TableUse table = TableUse::None;
    std::string_view operands = {};  // the synopsis after the options: "FILE", "PATH..."
    std::size_t minOperands = 0;
    std::size_t maxOperands = 0;  // kMany: no limit
    std::span<const CliOption> options = {};
    // Exactly one of the options must be given (memo write: --text or --from).
    bool exactlyOneOption = false;
    // A long command: Ctrl+C stops it after the current file, and it ends with status 130
    // after saving what it did.
    bool stoppable = false;
    std::string_view summary = {};
    std::string_view example = {};  // the words after "trackfold-cli"
    // Returns the exit status: 0 success, 1 failure.
    int (*run)(CliContext&) = nullptr;
    // How many leading operands name input files that must exist (kMany: all); a missing one
    // ends the command with "File not found: PATH" before it starts, and so does a directory
    // ("PATH: is a directory") or a FIFO or device ("PATH: not a regular file").
    std::size_t inputFiles = 0;
    // The input operands may be directories, which the command walks, and files of any kind,
    // which it judges one by one.
    bool walksDirectories = false;
    // The command puts another file in the database's place instead of changing the table
    // (undo): it takes no dry run.
    bool replacesDatabase = false;
    // The command writes the song files of rows (tags, memos), leaving the table: it takes a dry
    // run too.
    bool writesSongFiles = false;
};

struct CliContext {
    Workspace& ws;
    CliUi& ui;
    std::ostream& out;
    std::vector<std::string> args;  // the operands, options taken out
    // The decoder, loaded on first use (LoadedDecoder).
    Decoder& decoder;
    // Set by a command that changed files along with the table: puts the files back when the
    // table cannot be saved afterwards.
    std::function<void()> undoWhenUnsaved = {};
    // The options given, by name ("--drive"); a flag's value is empty.
    std::map<std::string, std::string, std::less<>> options = {};
    // A command that changes the table may find it has nothing to save (a dry run).
    bool saveTable = true;
    // The settings file of this run (--settings, else the program's usual one).
    std::string settingsPath = {};

    bool Has(std::string_view option) const { return options.contains(option); }
    std::optional<std::string> Value(std::string_view option) const;
};

// The context's decoder, loaded when it was not yet.
Decoder& LoadedDecoder(CliContext& context);

// The commands of each subsystem.
std::span<const CliCommand> DatabaseCommands();
std::span<const CliCommand> ModifyCommands();  // changes by query
std::span<const CliCommand> DuplicateCommands();  // finding and removing duplicate rows
std::span<const CliCommand> TagCommands();  // ID3v1 tags, genres, file names
std::span<const CliCommand> MemoCommands();
std::span<const CliCommand> PlaybackCommands();  // measuring and the internal player
std::span<const CliCommand> CollectCommands();   // adding files and importing playlists
// Refreshing and presence, exports, copies of the selected files.
std::span<const CliCommand> MaintenanceCommands();
std::span<const CliCommand> RowFileCommands();  // tag and memo commands on the rows
std::span<const CliCommand> SettingsCommands();
std::span<const CliCommand> VolumeCommands();  // the disks and discs of the catalogue
// Taking back the last change of the database.
std::span<const CliCommand> UndoCommands();
// Every command, in the order --help lists them.
std::vector<const CliCommand*> AllCommands();

// Runs trackfold-cli with the words after the program name; returns the exit status.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// Helpers for commands.
int ParseRowNumber(const Workspace& ws, const std::string& text);
int ParseColumnName(const std::string& text);
// A column name (ParseColumnName) or none: the sort key 0-8 or kSortNone.
int SortKeyByName(const std::string& name);
// "SECTION/KEY=VALUE" as section, key and value; the section may hold blanks (" Edit") but no
// "/". `what` names the option or command in the UsageError for any other text.
std::array<std::string, 3> ParseSettingAssignment(const std::string& text, std::string_view what);
// A command about to remove the table's `rows` rows (emptying or replacing it) asks `question`
// first. True to go on: --yes, or Yes on the terminal. No on the terminal prints "Nothing
// changed." and gives false; without a terminal and --yes it is a UsageError, so a script never
// loses a catalogue by a slip. A table without rows, and a dry run, ask nothing.
bool ConfirmRemovingRows(CliContext& context, int rows, const std::string& question);
// "removed N rows", the answer of every command that removes rows.
void PrintRemovedRows(CliContext& context, int rows);
// "select tags" and "select memos": the rows with the stored tag (memo) bit become the
// selection, and the count goes to stdout.
int SelectByFileBit(CliContext& context, const std::string& word);

}  // namespace trackfold::cli
