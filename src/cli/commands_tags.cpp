#include <ostream>

#include "cliapp.h"
#include "memotext.h"
#include "mp3/investigate.h"
#include "mp3/tagcommands.h"

namespace trackfold::cli {

namespace {

// The files were written in place and the rows are as they were, so there is nothing to save; a
// read-only or failed file makes the run fail.
int Status(const RowFileOutcome& outcome) {
    return outcome.ok() ? 0 : 1;
}

int TagsCommand(CliContext& c) {
    ExpectArgumentCount(c, 1);
    const std::string& sub = c.args[0];
    if (sub == "save") return Status(SaveDBid3Click(c.ws, c.ui));
    if (sub == "remove") return Status(RemoveDBId3Click(c.ws, c.ui));
    throw UsageError("unknown tags subcommand '" + sub + "'");
}

int MemosCommand(CliContext& c) {
    if (c.args.empty()) throw UsageError("missing memos subcommand");
    const std::string& sub = c.args[0];
    if (sub == "save") {
        ExpectArgumentCount(c, 3);
        if (!TakeMemoText(c, c.args[1], c.args[2], "memos save")) return 1;
        return Status(Savecurrentmemotexttoselectedfiles1Click(c.ws, c.ui));
    }
    if (sub == "remove") {
        ExpectArgumentCount(c, 1);
        return Status(Deletecurrentmemo1Click(c.ws, c.ui));
    }
    throw UsageError("unknown memos subcommand '" + sub + "'");
}

const CliCommand kCommands[] = {
    {"tags", false, "tags save|remove", TagsCommand},
    {"memos", false, "memos save (--text TEXT | --from TEXTFILE) | memos remove", MemosCommand},
};

}  // namespace

int SelectByFileBit(CliContext& c, const std::string& word) {
    ExpectArgumentCount(c, 1);
    InvestigateOutcome outcome = word == "tags" ? InvestigateId3presence1Click(c.ws, c.ui)
                                                : Investigatememopresence1Click(c.ws, c.ui);
    if (!outcome.ran) return 1;
    for (char& ch : outcome.message)
        if (ch == '\r') ch = '\n';
    c.out << outcome.message << '\n';
    return 0;
}

std::span<const CliCommand> RowFileCommands() {
    return kCommands;
}

}  // namespace trackfold::cli
