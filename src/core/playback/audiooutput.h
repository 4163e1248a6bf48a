#pragma once

#include <cstdint>
#include <span>
#include <string>

struct out123_struct;

namespace trackfold {

// Volumes run from 0 (silent) to this (the samples as decoded).
inline constexpr int kMaxVolume = 65535;

// Scales interleaved left/right 16-bit samples by a linear gain per channel. This is the player's
// own volume: there is no system mixer to turn, and the two channels must be set apart.
void ApplyChannelGain(std::span<std::int16_t> samples, int left, int right);

// One sound output through libout123, always 16-bit stereo. A handle must stay on one thread
// (some output modules insist), so the decoding thread opens, uses and closes it.
class AudioOutput {
  public:
    AudioOutput() = default;
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // Opens the output module `driver` (empty: the system's usual choice) on its
    // `deviceNumber`-th listed device (from 1; 0, or a number the module does not list, is its
    // default device) and starts it at `rate` samples per second. False when no output could be
    // opened and started.
    bool Open(const std::string& driver, int deviceNumber, long rate);

    // Hands over whole left/right sample pairs, blocking while the device is busy. False when the
    // device failed.
    bool Write(std::span<std::int16_t> samples);

    void Pause();
    void Continue();
    // Waits until everything handed over has been played.
    void Drain();
    // Throws away what is still buffered, so that closing does not wait for it.
    void Discard();
    void Close();

  private:
    out123_struct* handle_ = nullptr;
};

}  // namespace trackfold
