#include "playback/decoder.h"

#include <mpg123.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "base/commanderror.h"
#include "base/filedescriptor.h"
#include "formats/mpegstream.h"
#include "formats/songfile.h"
#include "formats/songtags.h"
#include "playback/audiooutput.h"
#include "playback/pcmsource.h"
#include "playback/replaygain.h"

namespace trackfold {

namespace {

using Clock = std::chrono::steady_clock;

// How far ahead of the sample clock decoding may run. Devices that block keep their own time
// within this; the ones that swallow audio at once (files, "dummy") are held to it.
constexpr auto kLead = std::chrono::milliseconds(250);

// One layer III frame of stereo 16-bit samples per read keeps pause and stop responsive.
constexpr std::size_t kSamplesPerRead = 1152 * 2;

// The longest Play waits for the sound output to open. A working device opens in well under
// this; some modules wait for a server that never answers, and the window must not wait with them.
constexpr auto kOutputOpenBound = std::chrono::milliseconds(1500);

// Linux keeps a nice value per thread; the ordinals map onto the nice range. Without the right
// to raise priority (no CAP_SYS_NICE, no RLIMIT_NICE) the call fails and the thread goes on at
// the priority it has, which is no reason to stop playing.
void ApplyThreadPriority(int ordinal) {
    static constexpr int kNice[] = {19, 10, 5, 0, -5, -10, -20};
    if (ordinal < 0 || ordinal > 6) return;
    (void)setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kNice[ordinal]);
}

bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool Exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

// MPEG streams by their frames; the other song formats by what their containers state.
std::optional<StreamInfo> MeasureStream(const std::string& path) {
    const auto format = SongFormatOf(path);
    if (!format || *format == SongFormat::Mpeg) return MeasureMpegFile(path);
    const auto reading = ReadSongFile(path, *format, false, true);
    if (!reading || !reading->recognised) return std::nullopt;
    StreamInfo info;
    info.lengthMs = reading->lengthMs;
    info.bitrate = reading->bitrate;
    return info;
}

}  // namespace

Decoder::~Decoder() {
    Unload();
}

void Decoder::Load() {
    if (loaded_) return;
    if (mpg123_init() != MPG123_OK) throw CommandError(kCantLoadMpegLibrary);
    int error = MPG123_OK;
    mpg123_handle* probe = mpg123_new(nullptr, &error);
    if (probe == nullptr) throw CommandError(kCantLoadMpegLibrary);
    mpg123_delete(probe);
    loaded_ = true;
}

void Decoder::Unload() {
    if (!loaded_) return;
    Halt();
    opened_ = false;
    openFailed_ = false;
    lengthMs_ = 0;
    lengthKnown_ = true;
    bitrate_ = 0;
    loaded_ = false;
    if (stalled_.joinable()) stalled_.join();
}

void Decoder::RequireLoaded() const {
    if (!loaded_) throw CommandError(kMpegLibraryNotLoaded);
}

void Decoder::SetStreamName(const std::string& path) {
    RequireLoaded();
    Close();
    streamName_ = path;
    openFailed_ = false;
    songGain_ = 1.0;
    std::lock_guard lock(mutex_);
    following_ = {{}, 1.0, following_.serial + 1};
    events_ = {};
}

std::optional<std::string> Decoder::StartSong(UserInterface& ui, const std::string& path,
                                              double gain) {
    SetStreamName(path);
    songGain_ = gain;
    // The queue names the song on the status line and beeps once for all it passes over.
    if (!Measure()) return std::string(kInputStreamError);
    try {
        Play(ui);
    } catch (const CommandError& error) {
        const std::string reason = error.what();
        if (reason == kOutputDeviceFailure || reason == kInternalDecoderError ||
            reason == kMpegLibraryNotLoaded)
            throw;
        return reason;
    }
    return std::nullopt;
}

void Decoder::SetFollowingSong(const std::string& path, double gain) {
    {
        std::lock_guard lock(mutex_);
        following_ = {path, gain, following_.serial + 1};
    }
    wake_.notify_all();
}

StreamEvents Decoder::TakeStreamEvents() {
    StreamEvents events;
    std::optional<StreamInfo> info;
    {
        std::lock_guard lock(mutex_);
        events = std::exchange(events_, {});
        if (events.songsFollowed > 0) {
            streamName_ = followedPath_;
            info = followedInfo_;
        }
    }
    if (events.songsFollowed > 0) {
        lengthMs_ = info ? std::max<std::int64_t>(0, info->lengthMs) : 0;
        lengthKnown_ = info && info->lengthMs >= 0;
        bitrate_ = info ? info->bitrate : 0;
    }
    return events;
}

void Decoder::StopSong() {
    if (!loaded_) return;
    Halt();
}

bool Decoder::Open(UserInterface& ui) {
    if (Measure()) return true;
    ui.Beep();
    return false;
}

bool Decoder::Measure() {
    RequireLoaded();
    if (streamName_.empty()) throw CommandError(kCantPlayNonSpecifiedStream);
    Close();
    // Only regular files are measured: opening a pipe or a device could block for ever.
    std::optional<StreamInfo> info;
    if (IsRegularFile(streamName_)) info = MeasureStream(streamName_);
    return Opened(info);
}

bool Decoder::Open(UserInterface& ui, const std::string& path, const OpenMpegFile& file) {
    SetStreamName(path);
    if (streamName_.empty()) throw CommandError(kCantPlayNonSpecifiedStream);
    if (Opened(MeasureMpegFile(file))) return true;
    ui.Beep();
    return false;
}

bool Decoder::Opened(const std::optional<StreamInfo>& info) {
    if (!info) {
        openFailed_ = true;
        return false;
    }
    opened_ = true;
    openFailed_ = false;
    lengthMs_ = std::max<std::int64_t>(0, info->lengthMs);
    lengthKnown_ = info->lengthMs >= 0;
    bitrate_ = info->bitrate;
    return true;
}

std::int32_t Decoder::GetBitrate() const {
    RequireLoaded();
    return bitrate_;
}

void Decoder::Close() {
    RequireLoaded();
    Halt();
    opened_ = false;
    lengthMs_ = 0;
    lengthKnown_ = true;
    bitrate_ = 0;
}

void Decoder::Play(UserInterface& ui) {
    RequireLoaded();
    {
        std::lock_guard lock(mutex_);
        if (run_ == Run::Playing) return;
        if (run_ == Run::Paused) {
            run_ = Run::Playing;
            wake_.notify_all();
            return;
        }
    }
    Halt();  // a song that ended by itself still has its thread to collect
    if (stalled_.joinable()) {
        // The output that hung before is still opening: it would hang again.
        if (!workerDone_.load()) throw CommandError(kOutputDeviceFailure);
        stalled_.join();
    }
    if (!opened_) {
        if (openFailed_) return;
        if (!Open(ui)) return;
    }
    if (!IsRegularFile(streamName_))
        throw CommandError(Exists(streamName_) ? kInputStreamNonSeekable : kInputStreamError);

    Job job;
    job.path = streamName_;
    if (const char* driver = std::getenv("TRACKFOLD_AUDIO")) job.driver = driver;
    job.deviceNumber = deviceNumber_;
    job.gain = songGain_;

    std::promise<std::string> started;
    std::future<std::string> result = started.get_future();
    {
        std::lock_guard lock(mutex_);
        stopRequested_ = false;
        openAbandoned_ = false;
    }
    workerDone_ = false;
    seekRequestMs_ = -1;
    try {
        worker_ = std::thread(&Decoder::Work, this, std::move(job), std::move(started));
    } catch (const std::system_error&) {
        throw CommandError(kInternalDecoderError);
    }
    if (result.wait_for(kOutputOpenBound) == std::future_status::timeout) {
        std::unique_lock lock(mutex_);
        // The thread answers under the lock, so it either has answered now or never plays.
        if (result.wait_for(std::chrono::seconds(0)) == std::future_status::timeout) {
            openAbandoned_ = true;
            lock.unlock();
            stalled_ = std::move(worker_);
            throw CommandError(kOutputDeviceFailure);
        }
    }
    const std::string error = result.get();
    if (!error.empty()) {
        worker_.join();
        throw CommandError(error);
    }
}

bool Decoder::Paused() const {
    RequireLoaded();
    std::lock_guard lock(mutex_);
    return run_ == Run::Paused;
}

void Decoder::SetPaused(bool paused) {
    RequireLoaded();
    std::lock_guard lock(mutex_);
    if (paused) {
        if (run_ == Run::Stopped) throw CommandError(kIncorrectMode);
        run_ = Run::Paused;
    } else if (run_ == Run::Paused) {
        run_ = Run::Playing;
    }
    wake_.notify_all();
}

void Decoder::Stop() {
    RequireLoaded();
    {
        std::lock_guard lock(mutex_);
        if (run_ == Run::Stopped) throw CommandError(kIncorrectMode);
    }
    Halt();
}

int Decoder::GetPlayerMode() const {
    RequireLoaded();
    std::lock_guard lock(mutex_);
    switch (run_) {
        case Run::Playing:
            return kModePlaying;
        case Run::Paused:
            return kModePaused;
        case Run::Stopped:
            break;
    }
    return kModeStopped;
}

void Decoder::SetPlayerPriority(int priority) {
    if (priority < 0 || priority > 6) return;
    priority_.store(priority);
}

void Decoder::SetVolume(int left, int right) {
    leftVolume_.store(std::clamp(left, 0, kMaxVolume));
    rightVolume_.store(std::clamp(right, 0, kMaxVolume));
}

std::int64_t Decoder::PositionMs() const {
    std::lock_guard lock(mutex_);
    return run_ == Run::Stopped ? 0 : positionMs_.load();
}

void Decoder::Seek(std::int64_t ms) {
    {
        // Under the lock, so that a paused thread waiting for it cannot miss it.
        std::lock_guard lock(mutex_);
        if (run_ == Run::Stopped) return;
        seekRequestMs_ = std::clamp<std::int64_t>(ms, 0, std::max<std::int64_t>(0, lengthMs_));
    }
    wake_.notify_all();
}

void Decoder::Halt() {
    if (!worker_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        stopRequested_ = true;
    }
    wake_.notify_all();
    worker_.join();
    std::lock_guard lock(mutex_);
    stopRequested_ = false;
    run_ = Run::Stopped;
}

bool Decoder::WaitUntil(Clock::time_point deadline) {
    std::unique_lock lock(mutex_);
    return !wake_.wait_until(lock, deadline,
                             [this] { return stopRequested_ || run_ == Run::Paused; });
}

struct Decoder::Upcoming {
    std::uint64_t serial = 0;
    std::string path;
    double gain = 1.0;
    std::unique_ptr<PcmSource> source;
    std::optional<StreamInfo> info;
    std::string failure;
    std::vector<std::int16_t> first = std::vector<std::int16_t>(kSamplesPerRead);
    std::size_t firstCount = 0;
};

void Decoder::PrepareUpcoming(Upcoming& upcoming) {
    {
        std::lock_guard lock(mutex_);
        if (following_.serial == upcoming.serial) return;
        upcoming.serial = following_.serial;
        upcoming.path = following_.path;
        upcoming.gain = following_.gain;
    }
    upcoming.source.reset();
    upcoming.info.reset();
    upcoming.failure.clear();
    upcoming.firstCount = 0;
    if (upcoming.path.empty()) return;
    if (IsRegularFile(upcoming.path)) upcoming.source = OpenPcmSource(upcoming.path);
    if (!upcoming.source) {
        upcoming.failure = Exists(upcoming.path) && !IsRegularFile(upcoming.path)
                               ? kInputStreamNonSeekable
                               : kInputStreamError;
        return;
    }
    upcoming.info = MeasureStream(upcoming.path);
    upcoming.firstCount = upcoming.source->Read(upcoming.first);
}

void Decoder::Work(Job job, std::promise<std::string> started) {
    struct MarkDone {
        std::atomic<bool>& done;
        ~MarkDone() { done = true; }
    } markDone{workerDone_};
    int priority = priority_.load();
    ApplyThreadPriority(priority);

    std::unique_ptr<PcmSource> source = OpenPcmSource(job.path);
    if (!source) {
        started.set_value(kInputStreamError);
        return;
    }
    long rate = source->Rate();
    double gain = job.gain;

    AudioOutput output;
    const bool outputOpen = output.Open(job.driver, job.deviceNumber, rate);
    {
        std::lock_guard lock(mutex_);
        if (openAbandoned_) return;
        if (outputOpen) run_ = Run::Playing;
        started.set_value(outputOpen ? std::string() : std::string(kOutputDeviceFailure));
    }
    if (!outputOpen) return;

    std::vector<std::int16_t> samples(kSamplesPerRead);
    // Samples decoded ahead (the following song's first block) that the next pass hands over
    // instead of reading.
    std::size_t pending = 0;
    Upcoming upcoming;
    // The sample clock: pairs handed over since `base`, restarted after every pause.
    Clock::time_point base = Clock::now();
    std::uint64_t pairs = 0;
    auto clockAt = [&](std::uint64_t count) {
        return base +
               std::chrono::microseconds(count * 1'000'000 / static_cast<std::uint64_t>(rate));
    };
    // Where the song is: the place of the last seek and what was handed over since.
    std::int64_t positionBaseMs = 0;
    std::uint64_t pairsSinceSeek = 0;
    positionMs_ = 0;
    bool outputPaused = false;
    bool endOfStream = false;
    bool finished = false;

    for (;;) {
        Run run;
        {
            std::lock_guard lock(mutex_);
            if (stopRequested_) break;
            run = run_;
        }
        // Taken up while paused too, so that a paused song shows where it will go on.
        if (const std::int64_t target = seekRequestMs_.exchange(-1); target >= 0) {
            if (source->Seek(target * rate / 1000)) {
                // What is still buffered belongs to the old place.
                output.Discard();
                positionBaseMs = target;
                pairsSinceSeek = 0;
                positionMs_ = target;
                base = Clock::now();
                pairs = 0;
                pending = 0;
                endOfStream = false;
            }
        }
        if (run == Run::Paused) {
            if (!outputPaused) output.Pause();
            outputPaused = true;
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] {
                return stopRequested_ || run_ != Run::Paused || seekRequestMs_.load() >= 0;
            });
            continue;
        }
        if (outputPaused) {
            output.Continue();
            outputPaused = false;
            base = Clock::now();
            pairs = 0;
        }
        if (const int wanted = priority_.load(); wanted != priority) {
            priority = wanted;
            ApplyThreadPriority(priority);
        }
        PrepareUpcoming(upcoming);

        if (endOfStream && upcoming.source) {
            // The following song goes on where this one ends: into the same output when the
            // rates agree, else into one reopened at its rate once this one has been heard.
            const long nextRate = upcoming.source->Rate();
            if (nextRate != rate) {
                if (!WaitUntil(clockAt(pairs))) continue;
                output.Drain();
                if (!output.Open(job.driver, job.deviceNumber, nextRate)) {
                    // This song has been heard whole; the next one is what failed.
                    upcoming.failure = kOutputDeviceFailure;
                    finished = true;
                    break;
                }
                rate = nextRate;
                base = Clock::now();
                pairs = 0;
            }
            source = std::move(upcoming.source);
            gain = upcoming.gain;
            samples.swap(upcoming.first);
            pending = upcoming.firstCount;
            positionBaseMs = 0;
            pairsSinceSeek = 0;
            positionMs_ = 0;
            endOfStream = false;
            std::lock_guard lock(mutex_);
            ++events_.songsFollowed;
            followedPath_ = upcoming.path;
            followedInfo_ = upcoming.info;
            continue;
        }
        if (endOfStream) {
            if (!WaitUntil(clockAt(pairs))) continue;
            output.Drain();
            finished = true;
            break;
        }

        const std::size_t count = pending > 0 ? std::exchange(pending, 0) : source->Read(samples);
        if (count == 0) {
            endOfStream = true;
            continue;
        }
        std::span<std::int16_t> block(samples.data(), count);
        ApplySampleGain(block, gain);
        ApplyChannelGain(block, leftVolume_.load(), rightVolume_.load());
        if (!output.Write(block)) break;
        pairs += block.size() / 2;
        pairsSinceSeek += block.size() / 2;
        positionMs_ = positionBaseMs + static_cast<std::int64_t>(
                                           pairsSinceSeek * 1000 / static_cast<std::uint64_t>(rate));
        WaitUntil(clockAt(pairs) - kLead);
    }

    if (!finished) output.Discard();
    output.Close();
    std::lock_guard lock(mutex_);
    run_ = Run::Stopped;
    if (finished) {
        events_.endedByItself = true;
        events_.followingFailure = upcoming.failure;
    }
}

}  // namespace trackfold
