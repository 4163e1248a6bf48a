#include <chrono>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "base/paths.h"
#include "cliapp.h"
#include "playback/decoder.h"
#include "playback/playqueue.h"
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

// The queue names each song it passes over on the status line, which the command line shows
// only under -v; for `play` such a song is an error the user always sees, and the run fails.
class PassedOverSongs : public UserInterface {
  public:
    explicit PassedOverSongs(CliUi& ui) : ui_(ui) {}
    void ShowStatus(const std::string& text) override {
        ui_.ShowMessage(text, MessageKind::Error);
        any_ = true;
    }
    void ShowMessage(const std::string& text, MessageKind kind) override {
        ui_.ShowMessage(text, kind);
    }
    void Beep() override { ui_.Beep(); }
    bool Any() const { return any_; }

  private:
    CliUi& ui_;
    bool any_ = false;
};

std::optional<double> PlaySeconds(const CliContext& c) {
    const auto text = c.Value("--seconds");
    if (!text) return std::nullopt;
    std::size_t used = 0;
    double value = -1;
    try {
        value = std::stod(*text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != text->size() || !(value >= 0))
        throw UsageError("not a number of seconds: '" + *text + "'");
    return value;
}

// Plays the FILEs one after another through the internal player's queue, to the end of the last
// or for --seconds N (a decimal number) in all, printing "playing" as each song starts, and
// "paused" and "stopped" as the mode changes. A file the player cannot play is named on stderr
// and passed over, and the status is 1; no sound output ends the run with its text.
int PlayCommand(CliContext& c) {
    const std::optional<double> seconds = PlaySeconds(c);
    std::vector<std::string> paths;
    for (const std::string& file : c.args)
        paths.push_back(AbsolutePath(c.ws.currentDirectory, file));
    // The files play in the order given and the run ends after the last, whatever the desktop
    // program's play-on, repeat and shuffle say; the gain follows the settings.
    Settings settings = c.ws.settings;
    settings.playOn = true;
    settings.loopStatus = "None";
    settings.shuffle = false;

    Decoder decoder;
    decoder.Load();
    decoder.SetWaveDeviceNum(settings.outputDevice);
    decoder.SetVolume(settings.leftVolume, settings.rightVolume);
    PassedOverSongs ui(c.ui);
    PlayQueue& queue = decoder.Queue();
    std::optional<PlayClock::time_point> deadline;
    if (seconds) deadline = PlayDeadline(PlayClock::now(), *seconds);
    queue.Play(settings, ui, std::move(paths), 0);

    int shown = kModeStopped;
    std::optional<std::size_t> shownSong;
    for (;;) {
        // A player seen stopped before the queue looks has its events ready for it, so the queue
        // either goes on with the next song or has come to its end.
        const int before = decoder.GetPlayerMode();
        queue.Update(settings, ui);
        const int mode = decoder.GetPlayerMode();
        const std::optional<std::size_t> song = queue.Current();
        if (mode != shown || (mode == kModePlaying && song != shownSong))
            c.out << ModeWord(mode) << std::endl;
        shown = mode;
        shownSong = song;
        if (before == kModeStopped && mode == kModeStopped) break;
        if (deadline && PlayClock::now() >= *deadline) {
            queue.Stop();
            continue;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return ui.Any() ? 1 : 0;
}

const CliOption kPlayOptions[] = {
    {"--seconds", "N", "stop after N seconds in all (a decimal number)"},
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
     .operands = "FILE...",
     .minOperands = 1,
     .maxOperands = kMany,
     .options = kPlayOptions,
     .summary = "Play the FILEs one after another through the internal player; one that cannot "
                "be played is named and passed over.",
     .example = "play first.mp3 second.flac --seconds 30",
     .run = PlayCommand,
     .inputFiles = kMany},
};

}  // namespace

std::span<const CliCommand> PlaybackCommands() {
    return kCommands;
}

}  // namespace trackfold::cli
