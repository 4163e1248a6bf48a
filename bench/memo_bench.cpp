// Memo detection against file size (it must stay flat: only the head is read), and memo writes
// that move the whole audio part, beside a plain read and write of the same bytes.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/userinterface.h"
#include "database/workspace.h"
#include "songfiles/memofile.h"

namespace trackfold {
namespace {

class SilentUi : public UserInterface {};

std::string MakeSong(std::size_t megabytes, const std::string& memo) {
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("trackfold-memo-bench-" + std::to_string(::getpid()) + "-" +
                               std::to_string(megabytes) + ".mp3"))
                                 .string();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << memo << "\xFF\xFB\x90\x64";
    const std::string chunk(1 << 20, '\x55');
    for (std::size_t i = 0; i < megabytes; ++i) out << chunk;
    return path;
}

void BM_DetectMemo(benchmark::State& state) {
    const std::string path = MakeSong(static_cast<std::size_t>(state.range(0)), "A memo\r\n");
    for (auto _ : state) benchmark::DoNotOptimize(DetectMemo(path));
    std::filesystem::remove(path);
}
BENCHMARK(BM_DetectMemo)->Arg(1)->Arg(64);

// Growing by one byte and shrinking back: two full moves of the audio part per iteration.
void BM_WriteMemoGrowShrink(benchmark::State& state) {
    const auto megabytes = static_cast<std::size_t>(state.range(0));
    const std::string path = MakeSong(megabytes, "memo\r\n");
    Workspace ws;
    SilentUi ui;
    for (auto _ : state) {
        ws.memoText = {"memo!"};
        if (!WriteMemo(ws, ui, path)) state.SkipWithError("memo write failed");
        ws.memoText = {"memo"};
        if (!WriteMemo(ws, ui, path)) state.SkipWithError("memo write failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * 2 * megabytes << 20));
    std::filesystem::remove(path);
}
BENCHMARK(BM_WriteMemoGrowShrink)->Arg(16)->Unit(benchmark::kMillisecond);

// Baseline: reading and rewriting the same bytes twice in 8 KiB blocks.
void BM_CopyInPlaceBaseline(benchmark::State& state) {
    const auto megabytes = static_cast<std::size_t>(state.range(0));
    const std::string path = MakeSong(megabytes, "memo\r\n");
    const int fd = ::open(path.c_str(), O_RDWR);
    char buffer[8192];
    for (auto _ : state) {
        for (int pass = 0; pass < 2; ++pass)
            for (off_t at = 0; at < static_cast<off_t>(megabytes << 20); at += sizeof buffer) {
                if (::pread(fd, buffer, sizeof buffer, at) <= 0) break;
                if (::pwrite(fd, buffer, sizeof buffer, at) <= 0) break;
            }
    }
    ::close(fd);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * 2 * megabytes << 20));
    std::filesystem::remove(path);
}
BENCHMARK(BM_CopyInPlaceBaseline)->Arg(16)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace trackfold

BENCHMARK_MAIN();
