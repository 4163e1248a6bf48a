#include <chrono>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

#include "base/paths.h"
#include "cliapp.h"
#include "playback/decoder.h"
#include "playdeadline.h"

namespace trackfold::cli {

namespace {

int ProbeCommand(CliContext& c) {
    // Measured the way adding files measures them: through the player's Open.
    Decoder decoder;
    decoder.Load();
    int status = 0;
    for (const std::string& name : c.args) {
        const std::string path = AbsolutePath(c.ws.currentDirectory, name);
        std::error_code ignored;
        if (!std::filesystem::exists(path, ignored)) {
            c.out << name << "\terror\tFile not found: " << path << '\n';
            status = 1;
            continue;
        }
        decoder.SetStreamName(path);
        if (decoder.Open(c.ui)) {
            // A length that cannot be known is left out.
            c.out << name << '\t'
                  << (decoder.LengthKnown() ? std::to_string(decoder.LengthMs()) : std::string())
                  << '\t' << decoder.GetBitrate() << '\n';
            decoder.Close();
        } else {
            c.out << name << "\terror\t" << kInputStreamError << '\n';
            status = 1;
        }
    }
    return status;
}

// The internal player's modes as `play` prints them, one line per change.
const char* ModeWord(int mode) {
    switch (mode) {
        case kModePlaying:
            return "playing";
        case kModePaused:
            return "paused";
        default:
            return "stopped";
    }
}

// Plays FILE through the internal player to its end, or for --seconds N (a decimal number),
// printing "playing", "paused" and "stopped" as the mode changes. Decoder errors end it with
// their text and status 1; a file the player cannot open gives "Input stream error".
int PlayCommand(CliContext& c) {
    const std::string& file = c.args[0];
    std::optional<double> seconds;
    if (auto text = c.Value("--seconds")) {
        std::size_t used = 0;
        double value = -1;
        try {
            value = std::stod(*text, &used);
        } catch (const std::exception&) {
            used = 0;
        }
        if (used != text->size() || !(value >= 0))
            throw UsageError("not a number of seconds: '" + *text + "'");
        seconds = value;
    }

    Decoder decoder;
    decoder.Load();
    decoder.SetWaveDeviceNum(c.ws.settings.outputDevice);
    decoder.SetVolume(c.ws.settings.leftVolume, c.ws.settings.rightVolume);
    decoder.SetStreamName(AbsolutePath(c.ws.currentDirectory, file));
    if (!decoder.Open(c.ui)) {
        c.ui.ShowMessage(kInputStreamError, MessageKind::Error);
        return 1;
    }
    decoder.Play(c.ui);
    c.out << ModeWord(kModePlaying) << std::endl;

    std::optional<PlayClock::time_point> deadline;
    if (seconds) deadline = PlayDeadline(PlayClock::now(), *seconds);
    int shown = kModePlaying;
    for (;;) {
        const int mode = decoder.GetPlayerMode();
        if (mode != shown) c.out << ModeWord(mode) << std::endl;
        shown = mode;
        if (mode == kModeStopped) break;
        if (deadline && PlayClock::now() >= *deadline) {
            decoder.Stop();
            continue;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return 0;
}

const CliOption kPlayOptions[] = {
    {"--seconds", "N", "stop after N seconds (a decimal number)"},
};

const CliCommand kCommands[] = {
    {.name = "probe",
     .operands = "FILE...",
     .minOperands = 1,
     .maxOperands = kMany,
     .summary = "Print PATH<TAB>LENGTH_MS<TAB>BITRATE per file, or PATH<TAB>error<TAB>MESSAGE.",
     .example = "probe *.mp3",
     .run = ProbeCommand},
    {.name = "play",
     .operands = "FILE",
     .minOperands = 1,
     .maxOperands = 1,
     .options = kPlayOptions,
     .summary = "Play FILE through the internal player.",
     .example = "play song.mp3 --seconds 10",
     .run = PlayCommand,
     .inputFiles = 1},
};

}  // namespace

std::span<const CliCommand> PlaybackCommands() {
    return kCommands;
}

}  // namespace trackfold::cli
