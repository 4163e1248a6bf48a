#include "cliapp.h"

namespace trackfold::cli {

std::span<const CliCommand> TagCommands() { return {}; }

}  // namespace trackfold::cli
