/*
 * Checks what users meet at the command line: messages for wrong usage, help texts, suggested
 * words, and the documents that describe the commands. Much of it loops over cli::AllCommands(),
 * so a command added to that table is held to the same rules without a new case here. Some tests
 * capture a run through RunCliCapturing, one starts the built program, and the last reads the
 * completion scripts, manual and README from the source tree.
 */
#include "commandline.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "clirun.h"
#include "processrun.h"
#include "songfiles.h"
#include "suggest.h"
#include "tempdir.h"

namespace trackfold {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;
using testing::TempDir;

TEST(CommandLine, UsageErrorsNameTheProblemAndTheSynopsis) {
    TempDir dir;
    const std::string settings = dir.File("TRKFOLD.INI");
    // firstLine is the whole message after the program's name, while usageLine is only a piece to
    // be found in the usage line.
    struct Case {
        std::vector<std::string> args;
        std::string firstLine;
        std::string usageLine;
    } cases[] = {
        {{"lsit"}, "unknown command 'lsit' (did you mean 'list'?)", "COMMAND [ARGS]"},
        {{"dedup", "artist"}, "unknown command 'dedup' (did you mean 'dedupe'?)", ""},
        {{"frobnicate"}, "unknown command 'frobnicate'", ""},
        {{"tag", "shwo", "x.mp3"},
         "unknown command 'tag shwo' (did you mean 'tag show'?)",
         "tag show|detect|write|remove ..."},
        {{"tag"}, "'tag' needs a subcommand", "tag show|detect|write|remove ..."},
        {{"list", "--fromat", "csv"},
         "unknown option '--fromat' (did you mean '--format'?)",
         "list [--format"},
        {{"--dbb", "y.qtb", "list"}, "unknown option '--dbb' (did you mean '--db'?)", ""},
        {{"add", "--drive"}, "--drive needs a value (NAME)", "add [--drive NAME] PATH..."},
        {{"add", "--drive", "CD"}, "missing PATH...", "add [--drive NAME] PATH..."},
        {{"genres", "--pick-list=yes"}, "--pick-list takes no value", "genres [--pick-list]"},
        {{"delete-row", "1", "2"}, "unexpected argument '2'", "delete-row ROW"},
        {{"memo", "write", "a.mp3"}, "memo write needs --text or --from", "memo write"},
        {{"sort", "yaer"}, "unknown sort key 'yaer' (did you mean 'year'?)", "sort [--reverse] KEY[,KEY...]"},
        {{"sort", "artist,"}, "unknown sort key ''", "sort [--reverse] KEY[,KEY...]"},
        {{}, "no command given", ""},
    };
    for (const Case& c : cases) {
        // x.qtb is never created, so these errors must be reported without a database to open.
        std::vector<std::string> args = {"--settings", settings, "--db", dir.File("x.qtb")};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto run = testing::RunCliCapturing(args);
        SCOPED_TRACE(::testing::PrintToString(c.args));
        EXPECT_EQ(run.status, 2);
        // Nothing may go to standard output, where a script would take it for a result.
        EXPECT_EQ(run.out, "");
        const auto newline = run.err.find('\n');
        EXPECT_EQ(run.err.substr(0, newline), "trackfold-cli: " + c.firstLine);
        const std::string usage = run.err.substr(newline + 1);
        EXPECT_THAT(usage, StartsWith("usage: trackfold-cli [GLOBAL OPTIONS] "));
        EXPECT_THAT(usage, HasSubstr(c.usageLine));
        // Exactly one line break means one usage line follows the message, not the full help.
        EXPECT_EQ(std::count(usage.begin(), usage.end(), '\n'), 1) << usage;
    }
}

TEST(CommandLine, EveryCommandHasHelpWithSynopsisOptionsAndExample) {
    for (const cli::CliCommand* command : cli::AllCommands()) {
        const std::string name(command->name);
        SCOPED_TRACE(name);
        EXPECT_FALSE(command->summary.empty());
        EXPECT_FALSE(command->example.empty());
        std::vector<std::string> words;
        // Splits a name at its blanks. For "tag show" the first pass finds the blank at 3, takes
        // "tag" and moves on to 4; the second finds none, takes the rest, and npos ends the loop.
        for (std::size_t at = 0, space; at != std::string::npos; at = space) {
            space = name.find(' ', at);
            words.push_back(name.substr(at, space == std::string::npos ? space : space - at));
            if (space != std::string::npos) ++space;
        }
        std::vector<std::string> help = words;
        help.push_back("--help");
        std::vector<std::string> helpCommand = {"help"};
        helpCommand.insert(helpCommand.end(), words.begin(), words.end());

        const auto asked = testing::RunCliCapturing(help);
        EXPECT_EQ(asked.status, 0) << asked.err;
        // Both ways of asking, such as "tag show --help" and "help tag show", must give the same
        // text.
        EXPECT_EQ(testing::RunCliCapturing(helpCommand).out, asked.out);
        EXPECT_THAT(asked.out, StartsWith("usage: trackfold-cli [GLOBAL OPTIONS] " +
                                          cli::Synopsis(*command) + "\n"));
        EXPECT_THAT(asked.out, HasSubstr("\nexample:\n  trackfold-cli "));
        for (const cli::CliOption& option : command->options)
            EXPECT_THAT(asked.out, HasSubstr("  " + std::string(option.name)));
    }
    // memo alone is a group of commands, so its help lists the synopses of its members.
    const auto group = testing::RunCliCapturing({"help", "memo"});
    EXPECT_THAT(group.out, HasSubstr("memo extract FILE TARGET\n"));
    EXPECT_EQ(testing::RunCliCapturing({"memo", "--help"}).out, group.out);
}

// Swapped letters (lsit, serach), a missing letter (lst, sot) and a beginning that fits one name
// (sel) lead to a suggestion. "s" begins four of the names and "xyz" is near none, so both give no
// value rather than a guess.
TEST(CommandLine, NearestWordNeedsACloseAndSingleCandidate) {
    const std::string_view names[] = {"list", "stats", "sort", "select", "search", "new"};
    struct Case {
        std::string_view word;
        std::optional<std::string> nearest;
    } cases[] = {
        {"lsit", "list"},     {"lst", "list"},     {"stat", "stats"},     {"serach", "search"},
        {"sel", "select"},    {"s", std::nullopt}, {"xyz", std::nullopt}, {"sot", "sort"},
        {"se", std::nullopt},  // "select" and "search" begin so
    };
    for (const Case& c : cases) EXPECT_EQ(cli::NearestWord(c.word, names), c.nearest) << c.word;
}

// The real program: what a shell user sees.
TEST(CommandLine, VersionHelpAndTheEndOfOptions) {
    TempDir dir;
    const std::string cli = TRACKFOLD_CLI_PATH;
    const auto version = testing::RunProgram(cli, {"--version"});
    EXPECT_EQ(version.status, 0);
    // The program's version is spelled out here and has to be changed along with it; the library
    // versions are left open.
    EXPECT_THAT(version.out, StartsWith("trackfold-cli 2.0\nlibmpg123 "));
    EXPECT_THAT(version.out, HasSubstr("\nTagLib "));

    const auto help = testing::RunProgram(cli, {"--help"});
    EXPECT_EQ(help.status, 0);
    // The general help must hold each synopsis on a line of its own, indented by two blanks.
    for (const cli::CliCommand* command : cli::AllCommands())
        EXPECT_THAT(help.out, HasSubstr("  " + cli::Synopsis(*command) + "\n"));

    // A file whose name looks like an option is reached after "--".
    testing::WriteSong(dir.File("-x.mp3"), {.tagged = true, .tagArtist = "Dash"});
    const std::vector<std::string> show = {"--settings", dir.File("TRKFOLD.INI"), "tag", "show"};
    auto showing = [&](std::vector<std::string> tail) {
        std::vector<std::string> args = show;
        args.insert(args.end(), tail.begin(), tail.end());
        // Runs inside the temporary directory so that the file can be named by its bare name. A
        // full path would not begin with a dash and would prove nothing.
        return testing::RunProgram(cli, args, {.directory = dir.path().string()});
    };
    const auto shown = showing({"--", "-x.mp3"});
    EXPECT_EQ(shown.status, 0) << shown.err;
    EXPECT_THAT(shown.out, HasSubstr("artist: Dash\n"));
    // Without the "--" the same name is read as an unknown option.
    EXPECT_EQ(showing({"-x.mp3"}).status, 2);
}

// The completion scripts, the manual page and the README are written by hand; a command added
// to the table and forgotten there would be one users cannot find.
TEST(CommandLine, EveryCommandIsInTheCompletionsTheManualAndTheReadme) {
    // TRACKFOLD_TEST_DATA is tests/cli/data of the source tree, which need not exist.
    const std::string source = std::filesystem::path(TRACKFOLD_TEST_DATA)
                                   .parent_path()
                                   .parent_path()
                                   .parent_path()
                                   .string() +
                               "/";
    // The three parent_path() steps above take off data, cli and tests, which leaves the root of
    // the source tree. They work on the text of the path alone.
    const std::string bash = testing::ReadFileBytes(source + "data/completion/trackfold-cli.bash");
    const std::string zsh = testing::ReadFileBytes(source + "data/completion/_trackfold-cli");
    const std::string manual = testing::ReadFileBytes(source + "data/man/trackfold-cli.1.scd");
    const std::string readme = testing::ReadFileBytes(source + "README.md");
    // A word of a command line: neither letters, digits nor dashes on either side.
    auto word = [](const std::string& w) {
        // The dash counts as part of a word, so "--pick-list" does not pass for "list", nor
        // "--dbb" for "--db". The word goes into the pattern unchanged and must therefore hold no
        // regex signs.
        return ::testing::ContainsRegex("(^|[^-A-Za-z0-9])" + w + "($|[^-A-Za-z0-9])");
    };
    for (const cli::CliCommand* command : cli::AllCommands()) {
        const std::string name(command->name);
        const std::string first = name.substr(0, name.find(' '));
        // For "tag show" this gives "show". A name without a blank comes out whole, because rfind
        // returns npos and npos + 1 wraps to 0; the line above likewise takes everything up to
        // npos.
        const std::string last = name.substr(name.rfind(' ') + 1);
        SCOPED_TRACE(name);
        EXPECT_THAT(bash, word(last));
        EXPECT_THAT(zsh, word(last));
        EXPECT_THAT(manual, word(first));
        EXPECT_THAT(manual, word(last));
        // Only the opening backtick is required, so the README may go on with arguments after the
        // name.
        EXPECT_THAT(readme, HasSubstr("`" + name));
        for (const cli::CliOption& option : command->options) {
            const std::string o(option.name);
            EXPECT_THAT(bash, word(o));
            EXPECT_THAT(zsh, word(o));
            EXPECT_THAT(manual, word(o));
            EXPECT_THAT(readme, word(o));
        }
    }
}

}  // namespace
}  // namespace trackfold
