// The table's bulk operations at 100,000 and 1,000,000 rows, each beside a baseline measured in
// the same run: load and save beside a raw read and write of the same bytes, the sort beside
// std::sort of the same keys with a plain byte comparison.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "base/userinterface.h"
#include "database/bulkedits.h"
#include "database/databasefile.h"
#include "database/rowfilter.h"
#include "database/selection.h"
#include "database/sorting.h"
#include "database/statistics.h"
#include "database/timecell.h"
#include "database/workspace.h"

namespace trackfold {
namespace {

class SilentUi : public UserInterface {};

std::string Word(std::mt19937& random, std::size_t length) {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ  ";
    std::string w(length, ' ');
    for (char& c : w) c = letters[random() % (sizeof letters - 1)];
    return w;
}

// Names of 15-30 characters, paths of 60-120, four-byte times; a tenth of the artists repeat so
// duplicates exist. The table ends with its empty input row, as a catalogue does.
SongTable MakeTable(int rows) {
    std::mt19937 random(42);
    auto length = [&](int lo, int hi) {
        return static_cast<std::size_t>(lo + random() % (hi - lo + 1));
    };
    SongTable table;
    table.Reserve(rows);
    std::vector<std::string> artists;
    for (int i = 0; i < rows / 10 + 1; ++i) artists.push_back(Word(random, length(15, 30)));
    SongRow row;
    for (int r = 1; r <= rows; ++r) {
        row.cells[kArtist] = artists[random() % artists.size()];
        row.cells[kSongname] = Word(random, length(15, 30));
        row.cells[kAlbum] = Word(random, length(15, 30));
        row.cells[kDrive] = "CD" + std::to_string(r % 300);
        row.cells[kYear] = std::to_string(1960 + r % 60);
        row.cells[kMusicStyle] = "Rock";
        row.cells[kPath] = "/music/" + Word(random, length(53, 113)) + ".mp3";
        row.cells[kTime] = MakeTimeCell(static_cast<std::int32_t>(120000 + random() % 300000));
        row.flag = static_cast<std::uint8_t>(kPresent | (r % 2 ? kSelected : 0));
        if (r == 1)
            table.SetRow(1, row);
        else
            table.Append(row);
    }
    table.AppendEmptyRow();
    return table;
}

const Workspace& Prepared(int rows) {
    static std::map<int, Workspace> cache;
    auto it = cache.find(rows);
    if (it == cache.end()) {
        it = cache.emplace(rows, Workspace{}).first;
        it->second.table = MakeTable(rows);
    }
    return it->second;
}

// Gives freed memory back to the system, with the timer paused. Without it a run at 100,000 rows
// would reuse the pages of the run before, already mapped, while a run at 1,000,000 rows gets
// fresh ones (the allocator returns blocks that large itself), and the factor between the two
// sizes would mostly measure that difference.
void ReleaseFreedMemory() {
    malloc_trim(0);
}

// A copy of the prepared table for one timed run, to be called with the timer paused; the copy
// made for the run before is destroyed here, so that freeing a million rows is never timed.
Workspace& FreshCopy(benchmark::State& state) {
    static std::optional<Workspace> copy;
    copy.reset();
    ReleaseFreedMemory();
    copy.emplace(Prepared(static_cast<int>(state.range(0))));
    return *copy;
}

std::string TempFile(int rows) {
    return (std::filesystem::temp_directory_path() /
            ("trackfold-bench-" + std::to_string(rows) + ".qtb"))
        .string();
}

// One read of the whole file into a buffer of its size: the least a load can do.
std::string Slurp(const std::string& path) {
    std::string bytes(std::filesystem::file_size(path), '\0');
    std::FILE* f = std::fopen(path.c_str(), "rb");
    std::size_t got = std::fread(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    bytes.resize(got);
    return bytes;
}

// Bytes the allocator hands out now, mapped blocks included.
std::size_t AllocatedBytes() {
    struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

void BM_Save(benchmark::State& state) {
    Workspace ws = Prepared(static_cast<int>(state.range(0)));
    SilentUi ui;
    const std::string file = TempFile(static_cast<int>(state.range(0)));
    for (auto _ : state) SaveDatabase(ws, ui, file);
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file));
}

void BM_RawWrite(benchmark::State& state) {
    const std::string file = TempFile(static_cast<int>(state.range(0)));
    Workspace ws = Prepared(static_cast<int>(state.range(0)));
    SilentUi ui;
    SaveDatabase(ws, ui, file);
    const std::string bytes = Slurp(file);
    const std::string copy = file + ".raw";
    for (auto _ : state) {
        // The same work a safe save does: a new file, one write, sync, rename.
        std::FILE* f = std::fopen((copy + ".tmp").c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fflush(f);
        fsync(fileno(f));
        std::fclose(f);
        std::filesystem::rename(copy + ".tmp", copy);
    }
    std::filesystem::remove(copy);
}

void BM_Load(benchmark::State& state) {
    const std::string file = TempFile(static_cast<int>(state.range(0)));
    {
        Workspace ws = Prepared(static_cast<int>(state.range(0)));
        SilentUi ui;
        SaveDatabase(ws, ui, file);
    }
    SilentUi ui;
    double tableBytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            Workspace ws;
            ws.SortColumn = kSortNone;  // the load alone, without its re-sort
            const std::size_t before = AllocatedBytes();
            state.ResumeTiming();
            LoadDatabase(ws, ui, file, true);
            state.PauseTiming();
            tableBytes = static_cast<double>(AllocatedBytes() - before);
        }
        ReleaseFreedMemory();
        state.ResumeTiming();
    }
    const auto fileBytes = static_cast<double>(std::filesystem::file_size(file));
    state.counters["file_MB"] = fileBytes / 1e6;
    state.counters["table_MB"] = tableBytes / 1e6;
    state.counters["memory_x_file"] = tableBytes / fileBytes;
}

void BM_RawRead(benchmark::State& state) {
    const std::string file = TempFile(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(Slurp(file));
}

void BM_SortByArtist(benchmark::State& state) {
    SilentUi ui;
    for (auto _ : state) {
        state.PauseTiming();
        Workspace& ws = FreshCopy(state);
        ws.SortColumn = kSortNone;
        state.ResumeTiming();
        SortBy(ws, ui, kArtist, true, false);
    }
}

// A table sorted already, as a saved catalogue loads: the look that finds it in order.
void BM_SortInOrder(benchmark::State& state) {
    Workspace ws = Prepared(static_cast<int>(state.range(0)));
    SilentUi ui;
    SortBy(ws, ui, kArtist, true, false);
    for (auto _ : state) {
        ws.SortColumn = kSortNone;
        SortBy(ws, ui, kArtist, true, false);
    }
}

void BM_StdSortKeys(benchmark::State& state) {
    const Workspace& ws = Prepared(static_cast<int>(state.range(0)));
    std::vector<std::string> keys;
    for (auto _ : state) {
        state.PauseTiming();
        keys.clear();
        keys.shrink_to_fit();
        ReleaseFreedMemory();
        keys.reserve(static_cast<std::size_t>(ws.table.DataRowCount()));
        for (int r = 1; r <= ws.table.LastRow(); ++r) keys.emplace_back(ws.table.Cell(r, kArtist));
        state.ResumeTiming();
        std::sort(keys.begin(), keys.end());
    }
}

void BM_FindRow(benchmark::State& state) {
    Workspace ws = Prepared(static_cast<int>(state.range(0)));
    SilentUi ui;
    SortBy(ws, ui, kArtist, true, false);
    std::mt19937 random(1);
    for (auto _ : state) {
        const std::string_view probe =
            ws.table.Cell(1 + static_cast<int>(random() % ws.table.LastRow()), kArtist);
        benchmark::DoNotOptimize(FindRow(ws, probe.substr(0, 5)));
    }
}

// The grid's filter on the first range(1) letters of an artist's name: the text arriving whole
// (pasted, or a key after an edit), when every row is searched.
void BM_FilterRows(benchmark::State& state) {
    Workspace ws = Prepared(static_cast<int>(state.range(0)));
    SilentUi ui;
    const std::string text(ws.table.Cell(ws.table.LastRow() / 2, kArtist).substr(
        0, static_cast<std::size_t>(state.range(1))));
    for (auto _ : state) {
        StopFilteringRows(ws);
        FilterRows(ws, ui, text);
    }
    state.counters["shown"] = static_cast<double>(ws.rowFilter.matches);
}

void BM_RemoveDuplicatesArtist(benchmark::State& state) {
    SilentUi ui;
    for (auto _ : state) {
        state.PauseTiming();
        Workspace& ws = FreshCopy(state);
        state.ResumeTiming();
        RemoveDuplicates(ws, ui, kArtist);
    }
}

void BM_DeleteSelectedHalf(benchmark::State& state) {
    SilentUi ui;
    for (auto _ : state) {
        state.PauseTiming();
        Workspace& ws = FreshCopy(state);
        state.ResumeTiming();
        DeleteSelected(ws, ui);
    }
}

// Every other row selected: the Album of half the rows emptied.
void BM_ClearFieldAlbum(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Workspace& ws = FreshCopy(state);
        state.ResumeTiming();
        ClearFields(ws, kAlbum);
    }
}

void BM_InvertSelection(benchmark::State& state) {
    Workspace ws = Prepared(static_cast<int>(state.range(0)));
    SilentUi ui;
    for (auto _ : state) InvertSelection(ws, ui, SelectionReport::kSilent);
}

void BM_Statistics(benchmark::State& state) {
    const Workspace& ws = Prepared(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(ComputeStatistics(ws.table));
}

#define TABLE_SIZES ->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime()
BENCHMARK(BM_Save) TABLE_SIZES->Iterations(3);
BENCHMARK(BM_RawWrite) TABLE_SIZES->Iterations(3);
BENCHMARK(BM_Load) TABLE_SIZES->Iterations(3);
BENCHMARK(BM_RawRead) TABLE_SIZES->Iterations(3);
BENCHMARK(BM_SortByArtist) TABLE_SIZES->Iterations(3);
BENCHMARK(BM_SortInOrder) TABLE_SIZES;
BENCHMARK(BM_StdSortKeys) TABLE_SIZES->Iterations(3);
BENCHMARK(BM_FindRow)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FilterRows)
    ->ArgsProduct({{100000, 1000000}, {1, 3, 8}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_RemoveDuplicatesArtist) TABLE_SIZES->Iterations(3);
BENCHMARK(BM_DeleteSelectedHalf) TABLE_SIZES->Iterations(3);
BENCHMARK(BM_ClearFieldAlbum) TABLE_SIZES->Iterations(3);
BENCHMARK(BM_InvertSelection) TABLE_SIZES;
BENCHMARK(BM_Statistics) TABLE_SIZES;

}  // namespace
}  // namespace trackfold

BENCHMARK_MAIN();
