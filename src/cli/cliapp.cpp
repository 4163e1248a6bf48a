#include "cliapp.h"

#include <algorithm>
#include <iostream>

namespace trackfold::cli {

namespace {

std::vector<const CliCommand*> AllCommands() {
    std::vector<const CliCommand*> all;
    for (auto group : {DatabaseCommands(), TagCommands(), MemoCommands(), PlaybackCommands()})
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

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    bool verbose = false;
    bool yes = false;
    std::size_t i = 0;
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            PrintUsage(out);
            return 0;
        } else if (a == "-v") {
            verbose = true;
        } else if (a == "--yes") {
            yes = true;
        } else {
            break;
        }
    }
    if (i == args.size()) {
        PrintUsage(err);
        return 2;
    }
    auto commands = AllCommands();
    auto found = std::find_if(commands.begin(), commands.end(),
                              [&](const CliCommand* c) { return c->name == args[i]; });
    if (found == commands.end()) {
        err << "trackfold-cli: unknown command '" << args[i] << "'\n";
        PrintUsage(err);
        return 2;
    }
    Workspace ws;
    CliUi ui(err, verbose, yes);
    CliContext context{ws, ui, out, {args.begin() + static_cast<long>(i) + 1, args.end()}};
    try {
        int status = (*found)->run(context);
        return status == 0 && ui.ErrorShown() ? 1 : status;
    } catch (const UsageError& e) {
        err << "trackfold-cli: " << e.what() << "\nusage: trackfold-cli " << (*found)->usage
            << '\n';
        return 2;
    }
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

int ParseColumnName(const std::string& text) {
    static const char* const names[] = {"artist", "songname", "album",   "drive", "year",
                                        "style",  "comment",  "path",    "time"};
    for (int c = 0; c < kColumnCount; ++c)
        if (text == names[c]) return c;
    throw UsageError("unknown column '" + text + "'");
}

void ExpectArgumentCount(const CliContext& context, std::size_t count) {
    if (context.args.size() != count) throw UsageError("wrong number of arguments");
}

}  // namespace trackfold::cli
