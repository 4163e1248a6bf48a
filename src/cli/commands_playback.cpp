#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

#include "base/paths.h"
#include "cliapp.h"
#include "playdeadline.h"
#include "playback/decoder.h"

namespace trackfold::cli {

namespace {

int ProbeCommand(CliContext& c) {
    if (c.args.empty()) throw UsageError("no file given");
    // Measured the way adding files measures them: through the player's Open.
    Decoder decoder;
    decoder.Load();
    int status = 0;
    for (const std::string& name : c.args) {
        decoder.SetStreamName(AbsolutePath(c.ws.currentDirectory, name));
        if (decoder.Open(c.ui)) {
            c.out << name << '\t' << decoder.LengthMs() << '\t' << decoder.GetBitrate() << '\n';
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
    std::string file;
    std::optional<double> seconds;
    for (std::size_t i = 0; i < c.args.size(); ++i) {
        if (c.args[i] == "--seconds") {
            if (++i == c.args.size()) throw UsageError("--seconds needs a number");
            std::size_t used = 0;
            double value = -1;
            try {
                value = std::stod(c.args[i], &used);
            } catch (const std::exception&) {
                used = 0;
            }
            if (used != c.args[i].size() || !(value >= 0))
                throw UsageError("not a number of seconds: '" + c.args[i] + "'");
            seconds = value;
        } else if (file.empty()) {
            file = c.args[i];
        } else {
            throw UsageError("wrong number of arguments");
        }
    }
    if (file.empty()) throw UsageError("no file given");

    Decoder decoder;
    decoder.Load();
    decoder.SetWaveDeviceNum(c.ws.settings.DeviceID);
    decoder.SetVolume(c.ws.settings.LeftVolume, c.ws.settings.RightVolume);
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

const CliCommand kCommands[] = {
    {"probe", false, "probe FILE...", ProbeCommand},
    {"play", false, "play FILE [--seconds N]", PlayCommand},
};

}  // namespace

std::span<const CliCommand> PlaybackCommands() {
    return kCommands;
}

}  // namespace trackfold::cli
