#pragma once

#include <iosfwd>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "cliapp.h"

namespace trackfold::cli {

// The words of a command line sorted into options and operands by an option table.
struct ParsedWords {
    std::vector<std::string> operands;
    std::vector<std::pair<std::string, std::string>> options;  // in the order given
    bool helpAsked = false;                                    // --help or -h
    std::size_t used = 0;                                      // words read
};

// Reads `words` against `options`: "--" ends the options (every later word is an operand), an
// option's value is the next word or follows "=", an unknown word starting with "-" is a
// UsageError that names the nearest option. With `stopAtOperand` the reading ends at the first
// operand (the command's name after the global options), which is not taken.
ParsedWords ParseWords(std::span<const std::string> words, std::span<const CliOption> options,
                       bool stopAtOperand);

// The options of `command`: those of its table row, and --dry-run for one that changes the table.
std::vector<CliOption> CommandOptions(const CliCommand& command);

// "add [--drive NAME] PATH...".
std::string Synopsis(const CliCommand& command);
// The synopsis, summary, options and example of one command.
void PrintCommandHelp(const CliCommand& command, std::ostream& out);
// The commands of a group ("tag"), one synopsis a line.
void PrintGroupHelp(std::string_view group, std::ostream& out);
// The usage, the global options and every command's synopsis and summary.
void PrintUsage(std::ostream& out);

// The global options in front of the command.
std::span<const CliOption> GlobalOptions();

}  // namespace trackfold::cli
