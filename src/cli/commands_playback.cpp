#include <ostream>

#include "app/paths.h"
#include "cliapp.h"
#include "playback/mpegstream.h"

namespace trackfold::cli {

namespace {

// The decoder layer's text for a file it cannot open.
constexpr const char* kInputStreamError = "Input stream error";

int ProbeCommand(CliContext& c) {
    if (c.args.empty()) throw UsageError("no file given");
    int status = 0;
    for (const std::string& name : c.args) {
        const auto info = MeasureMpegFile(AbsolutePath(c.ws, name));
        if (info) {
            c.out << name << '\t' << info->lengthMs << '\t' << info->bitrate << '\n';
        } else {
            c.out << name << "\terror\t" << kInputStreamError << '\n';
            status = 1;
        }
    }
    return status;
}

const CliCommand kCommands[] = {
    {"probe", false, "probe FILE...", ProbeCommand},
};

}  // namespace

std::span<const CliCommand> PlaybackCommands() { return kCommands; }

}  // namespace trackfold::cli
