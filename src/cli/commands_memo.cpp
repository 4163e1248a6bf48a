#include "cliapp.h"

namespace trackfold::cli {

std::span<const CliCommand> MemoCommands() { return {}; }

}  // namespace trackfold::cli
