#include "cliapp.h"

namespace trackfold::cli {

std::span<const CliCommand> PlaybackCommands() {
    return {};
}

}  // namespace trackfold::cli
