// The internal player: the CPU time of decoding a minute of FLAC, AAC (MP4) and MP3, and the gap
// at a song change, played through the "dummy" output (which keeps the sample clock's time, so a
// song lasts its length): two songs named one after the other in the queue, against the second
// one started only once the first has stopped.
//
//   build-*/playback_bench --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/userinterface.h"
#include "playback/decoder.h"
#include "playback/pcmsource.h"
#include "settings/settings.h"

namespace {

using Clock = std::chrono::steady_clock;

class QuietUi : public trackfold::UserInterface {};

std::filesystem::path Root() {
    static const std::filesystem::path root = [] {
        auto path = std::filesystem::temp_directory_path() /
                    ("trackfold-playback-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    return root;
}

// A 440 Hz stereo tone of `seconds`, made once by ffmpeg.
std::string Tone(const std::string& name, double seconds, const std::vector<std::string>& codec) {
    const std::string path = (Root() / name).string();
    if (std::filesystem::exists(path)) return path;
    std::string command = "ffmpeg -nostdin -v error -y -f lavfi -i sine=frequency=440:duration=" +
                          std::to_string(seconds) + " -ac 2";
    for (const std::string& part : codec) command += " " + part;
    command += " " + path;
    if (std::system(command.c_str()) != 0) return {};
    return path;
}

void DecodeAMinute(benchmark::State& state, const std::string& name,
                   const std::vector<std::string>& codec) {
    const std::string song = Tone(name, 60, codec);
    if (song.empty()) {
        state.SkipWithError("ffmpeg could not make the song");
        return;
    }
    std::vector<std::int16_t> block(1152 * 2);
    for (auto _ : state) {
        std::unique_ptr<trackfold::PcmSource> source = trackfold::OpenPcmSource(song);
        std::size_t samples = 0;
        for (std::size_t got; (got = source->Read(block)) > 0;) samples += got;
        benchmark::DoNotOptimize(samples);
    }
}

void BM_DecodeAMinuteOfFlac(benchmark::State& state) {
    DecodeAMinute(state, "minute.flac", {"-c:a", "flac"});
}
void BM_DecodeAMinuteOfAac(benchmark::State& state) {
    DecodeAMinute(state, "minute.m4a", {"-c:a", "aac", "-b:a", "192k"});
}
void BM_DecodeAMinuteOfMp3(benchmark::State& state) {
    DecodeAMinute(state, "minute.mp3", {"-c:a", "libmp3lame", "-b:a", "192k"});
}
BENCHMARK(BM_DecodeAMinuteOfFlac)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_DecodeAMinuteOfAac)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_DecodeAMinuteOfMp3)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

constexpr double kSongSeconds = 1.5;

// How much longer than the two songs together playing both took, in milliseconds: the gap at the
// song change, plus the first song's start (the same in both ways).
void PlayTwoSongs(benchmark::State& state, bool namedAhead) {
    setenv("TRACKFOLD_AUDIO", "dummy", 1);
    const std::string first = Tone("first.mp3", kSongSeconds, {"-c:a", "libmp3lame"});
    const std::string second = Tone("second.mp3", kSongSeconds, {"-c:a", "libmp3lame"});
    QuietUi ui;
    trackfold::Decoder decoder;
    decoder.Load();
    trackfold::Settings settings;
    settings.playOn = namedAhead;
    double overMs = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        decoder.Queue().Play(settings, ui, {first, second}, 0);
        const std::int64_t lengths = decoder.LengthMs();
        std::int64_t secondLength = 0;
        for (;;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            decoder.Queue().Update(settings, ui);
            if (decoder.GetPlayerMode() != trackfold::kModeStopped) {
                if (decoder.StreamName() == second) secondLength = decoder.LengthMs();
                continue;
            }
            if (!namedAhead && decoder.StreamName() == first) {
                // What a player without a following song does: start the next one afresh.
                decoder.Queue().Next(settings, ui);
                continue;
            }
            break;
        }
        const double took = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        overMs += took - static_cast<double>(lengths + secondLength);
    }
    state.counters["overMs"] = overMs / static_cast<double>(state.iterations());
}

void BM_SongChangeNamedAhead(benchmark::State& state) {
    PlayTwoSongs(state, true);
}
void BM_SongChangeStartedAfresh(benchmark::State& state) {
    PlayTwoSongs(state, false);
}
BENCHMARK(BM_SongChangeNamedAhead)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_SongChangeStartedAfresh)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(Root());
    return 0;
}
