/*
 * Sorts the words of a command line into options and operands, and prints help from tables of the
 * same kind. ParseWords knows no option by itself except the request for help: the table it is
 * handed decides which names exist and which take a value. The help printers walk AllCommands and
 * build their lines with Synopsis, so a changed table row shows up in the help without further
 * edits.
 */
#include "commandline.h"

#include <algorithm>
#include <ostream>

#include "dryrun.h"
#include "suggest.h"

namespace trackfold::cli {

namespace {

const CliOption kGlobalOptions[] = {
    {"--db", "FILE", "the database: loaded first, saved after a command that changes the table"},
    {"--sort", "KEY", "the sort key: artist (default), songname, album, drive, year, style, none"},
    {"--settings", "FILE", "the settings file to read instead of the usual one"},
    {"--set", "SECTION/KEY=VALUE", "override one setting for this run (repeatable)"},
    {"--yes", "", "answer every question Yes"},
    {"--wait", "SECONDS", "how long a changing command waits for another writer (default 30)"},
    {"-v", "", "print the status lines to stderr"},
    {"--version", "", "print the version and the libraries in use"},
    {"--help", "", "print this help"},
};

const CliOption* FindOption(std::span<const CliOption> options, std::string_view name) {
    auto found = std::find_if(options.begin(), options.end(),
                              [&](const CliOption& o) { return o.name == name; });
    return found == options.end() ? nullptr : &*found;
}

std::string UnknownOption(std::string_view word, std::span<const CliOption> options) {
    std::vector<std::string_view> names;
    for (const CliOption& o : options) names.push_back(o.name);
    return "unknown option '" + std::string(word) + "'" + DidYouMean(word, names);
}

void PrintOptionLines(std::span<const CliOption> options, std::ostream& out) {
    std::size_t width = 0;
    auto left = [](const CliOption& o) {
        return std::string(o.name) + (o.value.empty() ? "" : " " + std::string(o.value));
    };
    // Two passes are needed, because the widest left part sets the column where the help texts
    // begin. Among the global options that is "--set SECTION/KEY=VALUE" with 23 characters, so
    // "-v" is followed by 23 - 2 + 2 = 23 spaces.
    for (const CliOption& o : options) width = std::max(width, left(o).size());
    for (const CliOption& o : options) {
        const std::string l = left(o);
        out << "  " << l << std::string(width - l.size() + 2, ' ') << o.help << '\n';
    }
}

}  // namespace

std::span<const CliOption> GlobalOptions() {
    return kGlobalOptions;
}

ParsedWords ParseWords(std::span<const std::string> words, std::span<const CliOption> options,
                       bool stopAtOperand) {
    ParsedWords parsed;
    bool optionsEnded = false;
    std::size_t i = 0;
    for (; i < words.size(); ++i) {
        const std::string& word = words[i];
        // A lone "-" is too short to be an option and becomes an operand.
        const bool looksLikeOption = word.size() > 1 && word[0] == '-';
        if (optionsEnded || !looksLikeOption) {
            // Breaking here leaves i on the operand itself, so used counts just the words before
            // it. For "--db songs.qtb list" with --db in the table, used is 2 and the caller finds
            // "list" at that index.
            if (stopAtOperand) break;
            parsed.operands.push_back(word);
            continue;
        }
        if (word == "--") {
            optionsEnded = true;
            continue;
        }
        // The "=" form is for long options. A short one such as "-v=1" is looked up whole and not
        // found, since npos makes substr return the entire word.
        const auto eq = word.starts_with("--") ? word.find('=') : std::string::npos;
        const std::string name = word.substr(0, eq);
        const CliOption* option = FindOption(options, name);
        // The table is asked first. Where it lists --help, as the global options do, the word ends
        // up in parsed.options; helpAsked is set when the table lacks the name, which for the
        // global options is the case with -h.
        if (!option && (name == "--help" || name == "-h")) {
            parsed.helpAsked = true;
            continue;
        }
        if (!option) throw UsageError(UnknownOption(name, options));
        std::string value;
        // An empty value name in the table marks a flag, which refuses "--yes=1" rather than
        // dropping the 1.
        if (option->value.empty()) {
            if (eq != std::string::npos) throw UsageError(name + " takes no value");
        } else if (eq != std::string::npos) {
            value = word.substr(eq + 1);
        } else if (i + 1 < words.size()) {
            // The next word is taken whatever it looks like, even if it starts with "-". The extra
            // increment keeps the loop from reading it again.
            value = words[++i];
        } else {
            throw UsageError(name + " needs a value (" + std::string(option->value) + ")");
        }
        parsed.options.emplace_back(name, std::move(value));
    }
    parsed.used = i;
    return parsed;
}

std::vector<CliOption> CommandOptions(const CliCommand& command) {
    std::vector<CliOption> options(command.options.begin(), command.options.end());
    // The shared --dry-run entry is added to a copy, so the command tables need not repeat it.
    if (TakesDryRun(command)) options.push_back(kDryRunOption);
    return options;
}

// The dry run every changing command takes is left to the help's list of options.
std::string Synopsis(const CliCommand& command) {
    std::string text(command.name);
    for (const CliOption& o : command.options) {
        text += " [" + std::string(o.name);
        if (!o.value.empty()) text += " " + std::string(o.value);
        text += "]";
    }
    if (!command.operands.empty()) text += " " + std::string(command.operands);
    return text;
}

void PrintCommandHelp(const CliCommand& command, std::ostream& out) {
    out << "usage: trackfold-cli [GLOBAL OPTIONS] " << Synopsis(command) << "\n\n"
        << command.summary << '\n';
    if (command.table == TableUse::Changes)
        out << "Saves the database (--db, else DBFile of the settings) afterwards.\n";
    if (const std::vector<CliOption> options = CommandOptions(command); !options.empty()) {
        out << "\noptions:\n";
        PrintOptionLines(options, out);
    }
    if (!command.example.empty()) out << "\nexample:\n  trackfold-cli " << command.example << '\n';
}

void PrintGroupHelp(std::string_view group, std::ostream& out) {
    out << "usage:\n";
    // The space added after the group makes the match end at a whole word: "select" finds "select
    // same" but not the plain "select". A command also counts as a member through its formerName.
    for (const CliCommand* c : AllCommands())
        if (c->name.starts_with(std::string(group) + " ") ||
            c->formerName.starts_with(std::string(group) + " "))
            out << "  trackfold-cli [GLOBAL OPTIONS] " << Synopsis(*c) << '\n';
    out << "'trackfold-cli help " << group << " COMMAND' describes one of them.\n";
}

void PrintUsage(std::ostream& out) {
    out << "usage: trackfold-cli [GLOBAL OPTIONS] COMMAND [OPTIONS] [--] [ARGS]\n"
           "       trackfold-cli help COMMAND\n\n"
           "Keeps the catalogue of song files in a .qtb database.\n\n"
           "global options:\n";
    PrintOptionLines(kGlobalOptions, out);
    out << "\ncommands:\n";
    for (const CliCommand* c : AllCommands())
        out << "  " << Synopsis(*c) << "\n      " << c->summary << '\n';
    out << "\nExit status: 0 success, 1 the command failed, 2 a usage error, 130 stopped by "
           "Ctrl+C (143 by SIGTERM, 129 by SIGHUP).\n";
}

}  // namespace trackfold::cli
