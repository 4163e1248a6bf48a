#include "playback/audiooutput.h"

#include <out123.h>

#include <algorithm>

namespace trackfold {

namespace {

// libout123's own order of modules, less two that are only reached when no sound device exists:
// "nas" waits seconds for a sound server that is not there, and "openal"'s device-less fallback
// takes the audio but never finishes closing, which would leave the player unable to stop.
// Naming either in TRACKFOLD_AUDIO still works.
constexpr const char* kDefaultModules = "pulse,alsa,oss,jack,portaudio";

constexpr int kChannels = 2;
constexpr int kBytesPerPair = kChannels * 2;

// The name of the `number`-th device (from 1) that `driver` lists, or empty for its default.
std::string ListedDevice(out123_handle* handle, const char* driver, int number) {
    if (number < 1) return {};
    char** names = nullptr;
    char** descriptions = nullptr;
    const int count = out123_devices(handle, driver, &names, &descriptions, nullptr);
    if (count < 0) return {};
    std::string name;
    if (number <= count && names[number - 1] != nullptr) name = names[number - 1];
    out123_stringlists_free(names, descriptions, count);
    return name;
}

}  // namespace

void ApplyChannelGain(std::span<std::int16_t> samples, int left, int right) {
    left = std::clamp(left, 0, kMaxVolume);
    right = std::clamp(right, 0, kMaxVolume);
    if (left == kMaxVolume && right == kMaxVolume) return;
    for (std::size_t i = 0; i + 1 < samples.size(); i += 2) {
        samples[i] = static_cast<std::int16_t>(samples[i] * left / kMaxVolume);
        samples[i + 1] = static_cast<std::int16_t>(samples[i + 1] * right / kMaxVolume);
    }
}

AudioOutput::~AudioOutput() {
    Close();
}

bool AudioOutput::Open(const std::string& driver, int deviceNumber, long rate) {
    Close();
    handle_ = out123_new();
    if (handle_ == nullptr) return false;
    out123_param_int(handle_, OUT123_ADD_FLAGS, OUT123_QUIET);
    const char* modules = driver.empty() ? kDefaultModules : driver.c_str();
    const std::string device = ListedDevice(handle_, modules, deviceNumber);
    if (out123_open(handle_, modules, device.empty() ? nullptr : device.c_str()) != OUT123_OK ||
        out123_start(handle_, rate, kChannels, MPG123_ENC_SIGNED_16) != OUT123_OK) {
        Close();
        return false;
    }
    return true;
}

bool AudioOutput::Write(std::span<std::int16_t> samples) {
    if (handle_ == nullptr) return false;
    const std::size_t bytes = samples.size_bytes() / kBytesPerPair * kBytesPerPair;
    if (bytes == 0) return true;
    return out123_play(handle_, samples.data(), bytes) == bytes;
}

void AudioOutput::Pause() {
    if (handle_ != nullptr) out123_pause(handle_);
}

void AudioOutput::Continue() {
    if (handle_ != nullptr) out123_continue(handle_);
}

void AudioOutput::Drain() {
    if (handle_ != nullptr) out123_drain(handle_);
}

void AudioOutput::Discard() {
    if (handle_ != nullptr) out123_drop(handle_);
}

void AudioOutput::Close() {
    if (handle_ == nullptr) return;
    out123_del(handle_);
    handle_ = nullptr;
}

}  // namespace trackfold
