#pragma once

#include <functional>
#include <iosfwd>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "cliui.h"
#include "database/workspace.h"
#include "playback/decoder.h"

namespace trackfold::cli {

// A mistake on the command line: exit status 2 with a short usage text.
class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct CliContext {
    Workspace& ws;
    CliUi& ui;
    std::ostream& out;
    std::vector<std::string> args;  // the words after the command's name
    // The decoder, loaded on first use (LoadedDecoder).
    Decoder& decoder;
    // Set by a command that changed files along with the table: puts the files back when the
    // table cannot be saved afterwards.
    std::function<void()> undoWhenUnsaved;
};

// The context's decoder, loaded when it was not yet.
Decoder& LoadedDecoder(CliContext& context);

struct CliCommand {
    std::string_view name;
    // Commands that can change the table save it to --db afterwards.
    bool changesTable;
    std::string_view usage;
    // Returns the exit status: 0 success, 1 failure.
    int (*run)(CliContext&);
};

// The commands of each subsystem.
std::span<const CliCommand> DatabaseCommands();
std::span<const CliCommand> TagCommands();  // ID3v1 tags, genres, file names
std::span<const CliCommand> MemoCommands();
std::span<const CliCommand> PlaybackCommands();  // measuring and the internal player
std::span<const CliCommand> CollectCommands();   // adding files and importing playlists
// Refreshing and presence, exports, copies of the selected files.
std::span<const CliCommand> MaintenanceCommands();
std::span<const CliCommand> RowFileCommands();  // tag and memo commands on the rows

// Runs trackfold-cli with the words after the program name; returns the exit status.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// Helpers for commands.
int ParseRowNumber(const Workspace& ws, const std::string& text);
int ParseColumnName(const std::string& text);
// artist, songname, album, drive, year, style or none: the sort key 0-6.
int SortKeyByName(const std::string& name);
void ExpectArgumentCount(const CliContext& context, std::size_t count);
// "select tags" and "select memos": the rows with the stored tag (memo) bit become the
// selection, and the count goes to stdout.
int SelectByFileBit(CliContext& context, const std::string& word);

}  // namespace trackfold::cli
