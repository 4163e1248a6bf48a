// What a command line dry run adds to a command: the comparison of the table before and after it,
// at 100,000 and 1,000,000 rows, for a command that changes nothing, one that empties a column of
// every row (a cell change a row) and one that sorts (every row moved, none changed).
#include <benchmark/benchmark.h>

#include <string>

#include "database/sorting.h"
#include "database/tablediff.h"

namespace trackfold {
namespace {

// Rows of distinct paths whose artists repeat every 1,000 rows and whose song names run against
// the row order, so that a sort on them moves every row.
SongTable NumberedTable(int rows) {
    SongTable table;
    table.Reserve(rows + 1);
    for (int i = 0; i < rows; ++i) {
        SongRow row;
        row.cells[kArtist] = "Artist number " + std::to_string(i % 1000);
        row.cells[kSongname] = "Song " + std::to_string(10'000'000 - i);
        row.cells[kAlbum] = "Album of the year " + std::to_string(i % 5000);
        row.cells[kPath] = "/media/music/collection/" + std::to_string(i % 977) + "/track " +
                           std::to_string(i) + ".mp3";
        if (i == 0)
            table.SetRow(1, row);
        else
            table.Append(row);
    }
    table.AppendEmptyRow();
    return table;
}

void Compare(benchmark::State& state, void (*change)(SongTable&)) {
    const SongTable before = NumberedTable(static_cast<int>(state.range(0)));
    SongTable after = before;
    change(after);
    for (auto _ : state) {
        const TableDifference difference = CompareTables(before, after);
        benchmark::DoNotOptimize(difference.cells.size());
    }
}

void BM_CompareUnchanged(benchmark::State& state) {
    Compare(state, [](SongTable&) {});
}

void BM_CompareColumnCleared(benchmark::State& state) {
    Compare(state, [](SongTable& table) {
        for (int row = 1; row < table.LastRow(); ++row) table.SetCell(row, kAlbum, "");
    });
}

void BM_CompareSorted(benchmark::State& state) {
    Compare(state, [](SongTable& table) { SortRows(table, SortOrderOf(kSongname, false)); });
}

#define TABLE_SIZES ->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3)
BENCHMARK(BM_CompareUnchanged) TABLE_SIZES;
BENCHMARK(BM_CompareColumnCleared) TABLE_SIZES;
BENCHMARK(BM_CompareSorted) TABLE_SIZES;

}  // namespace
}  // namespace trackfold

BENCHMARK_MAIN();
