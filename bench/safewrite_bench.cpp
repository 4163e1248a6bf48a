// What the crash-safe memo and tag writes cost on a large song: a new file written beside the old
// one, synced and renamed over it, against the in-place edit that a file with several hard links
// still gets (and every file got before). Argument: size in MiB, then 1 for a hard-linked file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "base/userinterface.h"
#include "database/workspace.h"
#include "formats/id3v1.h"
#include "songfiles/memofile.h"

namespace trackfold {
namespace {

class SilentUi : public UserInterface {};

struct Song {
    std::string path;
    std::string link;
    Song(std::size_t megabytes, bool linked) {
        const auto base = std::filesystem::temp_directory_path() /
                          ("trackfold-safewrite-" + std::to_string(::getpid()));
        path = base.string() + ".mp3";
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << "memo\r\n\xFF\xFB\x90\x64";
        std::string chunk(1 << 20, '\0');
        for (std::size_t i = 0; i < chunk.size(); ++i) chunk[i] = static_cast<char>(i * 131);
        for (std::size_t i = 0; i < megabytes; ++i) out << chunk;
        out << "TAG" << std::string(125, ' ');
        out.close();
        if (linked) {
            link = base.string() + "-link.mp3";
            std::filesystem::create_hard_link(path, link);
        }
    }
    ~Song() {
        std::filesystem::remove(path);
        if (!link.empty()) std::filesystem::remove(link);
    }
};

// Growing by one byte and shrinking back: two writes of the memo per iteration.
void BM_WriteMemoLargeFile(benchmark::State& state) {
    const Song song(static_cast<std::size_t>(state.range(0)), state.range(1) != 0);
    Workspace ws;
    SilentUi ui;
    for (auto _ : state) {
        ws.memoText = {"memo!"};
        if (!WriteMemo(ws, ui, song.path)) state.SkipWithError("memo write failed");
        ws.memoText = {"memo"};
        if (!WriteMemo(ws, ui, song.path)) state.SkipWithError("memo write failed");
    }
    state.SetBytesProcessed(state.iterations() * 2 * state.range(0) << 20);
}
BENCHMARK(BM_WriteMemoLargeFile)
    ->Args({200, 0})
    ->Args({200, 1})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

void BM_WriteTagLargeFile(benchmark::State& state) {
    const Song song(static_cast<std::size_t>(state.range(0)), state.range(1) != 0);
    for (auto _ : state) {
        if (!WriteId3v1Tag(song.path, "Song", "Artist", "Album", "Rock", "", "2001").empty())
            state.SkipWithError("tag write failed");
    }
}
BENCHMARK(BM_WriteTagLargeFile)
    ->Args({200, 0})
    ->Args({200, 1})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace trackfold

BENCHMARK_MAIN();
