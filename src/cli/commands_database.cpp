#include <ostream>

#include "cliapp.h"
#include "database/timecell.h"

namespace trackfold::cli {

namespace {

int NewCommand(CliContext& c) {
    ExpectArgumentCount(c, 0);
    c.ws.table.Clear();
    return 0;
}

const CliCommand kCommands[] = {
    {"new", true, "new", NewCommand},
};

}  // namespace

std::span<const CliCommand> DatabaseCommands() { return kCommands; }

}  // namespace trackfold::cli
