#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <future>
#include <mutex>
#include <string>
#include <thread>

#include "base/userinterface.h"
#include "formats/mpegstream.h"
#include "playback/playqueue.h"
#include "playback/songplayer.h"

namespace trackfold {

// The decoder's error texts, carried by the CommandError it raises.
inline constexpr const char* kMpegLibraryNotLoaded = "MPEG library not loaded";
inline constexpr const char* kInternalDecoderError = "Internal decoder error";
inline constexpr const char* kIncorrectMode = "Incorrect mode";
inline constexpr const char* kInputStreamError = "Input stream error";
inline constexpr const char* kInputStreamNonSeekable = "Input stream is non-seekable";
inline constexpr const char* kOutputDeviceFailure = "Output device failure";
inline constexpr const char* kCantLoadMpegLibrary = "Can't load MPEG library";
inline constexpr const char* kCantPlayNonSpecifiedStream = "Can't play non-specified stream";

// GetPlayerMode's answers.
inline constexpr int kModeStopped = 2;  // stopped and ready to play
inline constexpr int kModePlaying = 3;
inline constexpr int kModePaused = 4;

// PlayerPriority's ordinals. Persisted as the settings' "Priority".
enum class DecoderPriority : int {
    Idle = 0,
    Lowest = 1,
    BelowNormal = 2,
    Normal = 3,
    AboveNormal = 4,
    Highest = 5,
    TimeCritical = 6,
};

// The internal player and measurer: one stream at a time, measured when opened, decoded and
// played on a thread of its own. MPEG audio is decoded by libmpg123; FLAC, Ogg Vorbis, Opus, WAV
// and AIFF by libsndfile; MP4 and ADTS streams by FFmpeg (pcmsource.h). A song named to follow
// the playing one is opened and decoded ahead on the same thread and goes on into the same
// output, so that no gap falls between the two. The caller's thread only calls these operations
// and polls GetPlayerMode, Paused and TakeStreamEvents; nothing is ever called back. The play
// queue (Queue) drives it through SongPlayer.
//
// Errors are CommandErrors with the texts above. While the library is not loaded, every stream
// operation raises kMpegLibraryNotLoaded; the priority, device and volume are settings of the
// object and can be changed at any time. Sound output is needed by Play alone: measuring never
// touches a device.
//
// The output module is libout123's, or the one named by the environment variable
// TRACKFOLD_AUDIO (such as "dummy"). Output that does not keep time itself is paced by the
// sample clock, so a song plays for its own duration whatever the module.
class Decoder : public SongPlayer {
  public:
    Decoder() = default;
    ~Decoder() override;
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    // Starts the decoding library; raises kCantLoadMpegLibrary when it cannot start.
    void Load();
    bool Loaded() const { return loaded_; }
    // Stops playing (waiting for the thread), closes the stream and shuts the library down.
    void Unload();

    const std::string& StreamName() const { return streamName_; }
    // Closes the stream that is open, stopping it if it plays.
    void SetStreamName(const std::string& path);

    // Opens and measures StreamName. On failure beeps through `ui` and returns false; raises
    // kCantPlayNonSpecifiedStream when StreamName is empty.
    bool Open(UserInterface& ui);
    // SetStreamName(path) and Open(ui) for a caller that holds the file open already (a regular
    // file) and has read from its ends: the stream is measured from `file`, and `path` is not
    // looked up again.
    bool Open(UserInterface& ui, const std::string& path, const OpenMpegFile& file);
    // The open stream's length and bit rate (bit/s), or 0 when none is open. A container that
    // states no length that can be known gives 0, and LengthKnown says so.
    std::int64_t LengthMs() const override { return lengthMs_; }
    bool LengthKnown() const { return lengthKnown_; }
    std::int32_t GetBitrate() const;

    // Plays the open stream from its start, opening it first when needed (a stream whose Open
    // failed stays silent); resumes when paused; does nothing while playing. Raises
    // kOutputDeviceFailure when no sound output can be opened, kInputStreamError when the file
    // cannot be decoded, kInputStreamNonSeekable when it is not a regular file.
    void Play(UserInterface& ui);
    bool Paused() const;
    // True pauses (kIncorrectMode when nothing plays); false resumes a paused song.
    void SetPaused(bool paused) override;
    // Raises kIncorrectMode when nothing plays or is paused.
    void Stop();
    void Close();

    // kModeStopped, kModePlaying or kModePaused.
    int GetPlayerMode() const override;
    // How far the playing or paused song is, in milliseconds from its start (what has been
    // handed to the output); 0 when nothing plays.
    std::int64_t PositionMs() const override;
    // Moves the playing or paused song to `ms` from its start, cut to the song's length; does
    // nothing when nothing plays.
    void Seek(std::int64_t ms) override;

    // What the play queue drives (songplayer.h). A song that cannot be opened or decoded is the
    // file's fault; no sound output, and the library not loaded, the player's.
    std::optional<std::string> StartSong(UserInterface& ui, const std::string& path,
                                         double gain) override;
    void SetFollowingSong(const std::string& path, double gain) override;
    StreamEvents TakeStreamEvents() override;
    void StopSong() override;

    // The songs this player plays one after another.
    PlayQueue& Queue() { return queue_; }
    const PlayQueue& Queue() const { return queue_; }

    // The decoding thread's priority, 0 to 6 (DecoderPriority); other values are ignored. Takes
    // effect on a playing song at once. Without the right to raise a thread's priority the
    // thread keeps the one it has.
    int PlayerPriority() const { return priority_.load(); }
    void SetPlayerPriority(int priority);

    // 0 is the default output device; n the n-th device the output module lists, or the default
    // when it lists fewer. Used from the next Play on.
    int WaveDeviceNum() const { return deviceNumber_; }
    void SetWaveDeviceNum(int number) { deviceNumber_ = number; }

    // Per-channel volume, 0 to 65535 each; values outside are cut to the range. Applies at once.
    void SetVolume(int left, int right);
    int LeftVolume() const { return leftVolume_.load(); }
    int RightVolume() const { return rightVolume_.load(); }

  private:
    enum class Run { Stopped, Playing, Paused };
    struct Job {
        std::string path;
        std::string driver;
        int deviceNumber = 0;
        double gain = 1.0;
    };
    // The song named to follow, as the decoding thread takes it up; `serial` tells a new naming
    // from the one taken.
    struct Following {
        std::string path;
        double gain = 1.0;
        std::uint64_t serial = 0;
    };
    struct Upcoming;
    // The decoding thread's look at a newly named following song: opened, measured and its first
    // block decoded.
    void PrepareUpcoming(Upcoming& upcoming);

    void RequireLoaded() const;
    // Open without the beep: measures StreamName; false when it cannot be.
    bool Measure();
    // The stream's state after measuring it; false when there is nothing to show for it.
    bool Opened(const std::optional<StreamInfo>& info);
    // Stops a running song if there is one and waits for its thread.
    void Halt();
    void Work(Job job, std::promise<std::string> started);
    // Sleeps until `deadline`; false when a stop or pause cut the wait short.
    bool WaitUntil(std::chrono::steady_clock::time_point deadline);

    // Touched by the caller's thread only.
    bool loaded_ = false;
    std::string streamName_;
    bool opened_ = false;
    bool openFailed_ = false;
    std::int64_t lengthMs_ = 0;
    bool lengthKnown_ = true;
    std::int32_t bitrate_ = 0;
    int deviceNumber_ = 0;
    double songGain_ = 1.0;
    std::thread worker_;
    // A thread whose output took too long to open: Play gave up on it, and it ends by itself
    // once the module returns.
    std::thread stalled_;

    // Shared with the decoding thread.
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    Run run_ = Run::Stopped;
    bool stopRequested_ = false;
    // Set by Play when it stopped waiting for the output; the thread then plays nothing.
    bool openAbandoned_ = false;
    std::atomic<bool> workerDone_{false};
    std::atomic<std::int64_t> positionMs_{0};
    // A place to move to, taken up by the decoding thread; -1 for none.
    std::atomic<std::int64_t> seekRequestMs_{-1};
    std::atomic<int> priority_{static_cast<int>(DecoderPriority::TimeCritical)};
    std::atomic<int> leftVolume_{32767};
    std::atomic<int> rightVolume_{32767};
    Following following_;
    // What the thread did since TakeStreamEvents last asked, and the song it went on into.
    StreamEvents events_;
    std::string followedPath_;
    std::optional<StreamInfo> followedInfo_;

    PlayQueue queue_{*this};
};

}  // namespace trackfold
