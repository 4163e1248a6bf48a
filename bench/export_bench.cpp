// Exports and maintenance over a million rows: each is one streaming pass, so the time grows with
// the rows and the memory stays that of the table.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "collect/refresh.h"
#include "collect/rowtags.h"
#include "database/workspace.h"
#include "playlists/m3uwriter.h"
#include "playlists/plswriter.h"
#include "playlists/texttable.h"

namespace trackfold {
namespace {

Workspace BigTable(int rows) {
    Workspace ws;
    ws.table.ResizeDataRows(rows);
    for (int row = 1; row <= rows; ++row) {
        const std::string artist = "Artist number " + std::to_string(row % 5000);
        const std::string song = "Song " + std::to_string(row);
        std::string path = "/music/";
        path.append(artist).append("/Album/").append(song).append(".mp3");
        ws.table.SetCell(row, kArtist, artist);
        ws.table.SetCell(row, kSongname, song);
        ws.table.SetCell(row, kPath, path);
        ws.table.SetFlag(row, row % 3 ? kPresent : 0);
    }
    return ws;
}

class QuietUi : public UserInterface {};

std::string Scratch(const char* name) {
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp ? tmp : "/tmp") + "/trackfold-bench-" + std::to_string(::getpid()) +
           name;
}

using Writer = bool (*)(Workspace&, UserInterface&, const std::string&, bool);

void BM_Export(benchmark::State& state, Writer write, const char* name) {
    Workspace ws = BigTable(static_cast<int>(state.range(0)));
    QuietUi ui;
    const std::string file = Scratch(name);
    for (auto _ : state) benchmark::DoNotOptimize(write(ws, ui, file, false));
    ::unlink(file.c_str());
}

// What an export is measured against: its own bytes, made once, written as `dd bs=1M
// conv=fsync` writes them (a megabyte per write, then a sync) into a new file renamed over the
// old one as an export's is, with no work per row.
void BM_RawWrite(benchmark::State& state, Writer write, const char* name) {
    std::string bytes;
    {
        Workspace ws = BigTable(static_cast<int>(state.range(0)));
        QuietUi ui;
        const std::string made = Scratch(name);
        write(ws, ui, made, false);
        bytes.resize(std::filesystem::file_size(made));
        std::FILE* f = std::fopen(made.c_str(), "rb");
        bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
        std::fclose(f);
        ::unlink(made.c_str());
    }
    const std::string file = Scratch(name) + ".raw";
    const std::string temporary = file + ".tmp";
    constexpr std::size_t kBlock = 1 << 20;
    for (auto _ : state) {
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        for (std::size_t at = 0; at < bytes.size(); at += kBlock)
            benchmark::DoNotOptimize(
                ::write(fd, bytes.data() + at, std::min(kBlock, bytes.size() - at)));
        ::fsync(fd);
        ::close(fd);
        std::filesystem::rename(temporary, file);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
    ::unlink(file.c_str());
}

#define EXPORT_BENCHMARKS(kind, writer, extension)                          \
    BENCHMARK_CAPTURE(BM_Export, kind, writer, "-all" extension)            \
        ->Arg(1'000'000)                                                    \
        ->Unit(benchmark::kMillisecond);                                    \
    BENCHMARK_CAPTURE(BM_RawWrite, kind, writer, "-raw" extension)          \
        ->Arg(1'000'000)                                                    \
        ->Unit(benchmark::kMillisecond)
EXPORT_BENCHMARKS(relative_m3u, WriteM3u, ".m3u");
EXPORT_BENCHMARKS(text_table, WriteTextTable, ".txt");
EXPORT_BENCHMARKS(pls, WritePls, ".pls");

void BM_RemoveNonPresent(benchmark::State& state) {
    const Workspace original = BigTable(static_cast<int>(state.range(0)));
    QuietUi ui;
    Workspace ws;
    for (auto _ : state) {
        // Copying the table is not what is measured.
        state.PauseTiming();
        ws = original;
        state.ResumeTiming();
        benchmark::DoNotOptimize(RemoveRowsOfMissingFiles(ws, ui));
    }
}
BENCHMARK(BM_RemoveNonPresent)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// What the tag editor's save costs beside the write: the pass that finds the file's rows and
// gives them the new texts, once for one file and once for the thousand files of an F4 over a
// thousand selected rows (one pass either way).
void BM_RowsFollowTagWrites(benchmark::State& state) {
    Workspace ws = BigTable(1'000'000);
    ws.SortColumn = kSortNone;
    QuietUi ui;
    FileTags written;
    for (int i = 0; i < state.range(0); ++i) {
        const int row = 1 + i * 997;
        written.emplace(std::string(ws.table.Cell(row, kPath)),
                        TagFields{"New song", "New artist", "Album", "", "2001", "Rock"});
    }
    RowsTakeFileTags(ws, ui, written);  // the first pass changes the rows; the others find them
    for (auto _ : state) benchmark::DoNotOptimize(RowsTakeFileTags(ws, ui, written));
}
BENCHMARK(BM_RowsFollowTagWrites)->Arg(1)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace trackfold

BENCHMARK_MAIN();
