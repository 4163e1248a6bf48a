// The bulk commands over a million rows: each should stay one pass over the table.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>

#include "app/workspace.h"
#include "database/bulkedits.h"
#include "database/selection.h"
#include "database/statistics.h"
#include "database/timecell.h"

namespace trackfold {
namespace {

// Half the rows selected; every artist appears twice, so duplicates remove half the table.
Workspace BigTable(int rows) {
    Workspace ws;
    ws.table.ResizeDataRows(rows);
    for (int row = 1; row <= rows; ++row) {
        ws.table.SetCell(kArtist, row, "Artist number " + std::to_string(row % (rows / 2)));
        ws.table.SetCell(kTime, row, MakeTimeCell(180000 + row));
        ws.table.SetFlag(row, row % 2 ? kSelected : 0);
    }
    return ws;
}

class QuietUi : public UserInterface {};

void BM_RemoveDuplicates(benchmark::State& state) {
    const Workspace original = BigTable(static_cast<int>(state.range(0)));
    QuietUi ui;
    std::optional<Workspace> ws;
    for (auto _ : state) {
        // Copying and freeing the table are not what is measured.
        state.PauseTiming();
        ws.reset();
        ws = original;
        state.ResumeTiming();
        benchmark::DoNotOptimize(RemoveDuplicates(*ws, ui, kArtist));
    }
}
BENCHMARK(BM_RemoveDuplicates)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void BM_DeleteSelected(benchmark::State& state) {
    const Workspace original = BigTable(static_cast<int>(state.range(0)));
    QuietUi ui;
    std::optional<Workspace> ws;
    for (auto _ : state) {
        // Copying and freeing the table are not what is measured.
        state.PauseTiming();
        ws.reset();
        ws = original;
        state.ResumeTiming();
        benchmark::DoNotOptimize(DeleteSelected(*ws, ui));
    }
}
BENCHMARK(BM_DeleteSelected)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// What the once-a-second tick costs under AutoInfo.
void BM_ComputeStatistics(benchmark::State& state) {
    const Workspace ws = BigTable(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(ComputeStatistics(ws.table));
}
BENCHMARK(BM_ComputeStatistics)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void BM_InvertSelection(benchmark::State& state) {
    Workspace ws = BigTable(static_cast<int>(state.range(0)));
    QuietUi ui;
    for (auto _ : state) InvertSelection(ws, ui, SelectionReport::kSilent);
}
BENCHMARK(BM_InvertSelection)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace trackfold

BENCHMARK_MAIN();
