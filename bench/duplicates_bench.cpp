// Grouping duplicate rows by their texts and lengths at 100,000 and 1,000,000 rows, beside
// std::sort of the same rows' key texts in plain byte order (what any grouping by sorting costs
// at least) in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "database/duplicategroups.h"
#include "database/timecell.h"

namespace trackfold {
namespace {

std::string Word(std::mt19937& random, std::size_t length) {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ  ";
    std::string w(length, ' ');
    for (char& c : w) c = letters[random() % (sizeof letters - 1)];
    return w;
}

// Names of 15-30 characters, about twelve songs per artist; one row in ten is another copy of an
// earlier song, in other letter case and up to 1.5 s longer or shorter, as a catalogue of several
// disks holds them.
const SongTable& Table(int rows) {
    static std::map<int, SongTable> tables;
    if (auto found = tables.find(rows); found != tables.end()) return found->second;
    std::mt19937 random(42);
    const auto length = [&] { return static_cast<std::size_t>(15 + random() % 16); };
    SongTable& table = tables[rows];
    table.Reserve(rows);
    std::vector<std::string> artists;
    for (int i = 0; i < rows / 12 + 1; ++i) artists.push_back(Word(random, length()));
    SongRow row;
    for (int r = 1; r <= rows; ++r) {
        if (r > 1 && random() % 10 == 0) {
            row = table.Row(1 + static_cast<int>(random() % static_cast<unsigned>(r - 1)));
            std::transform(row.cells[kSongname].begin(), row.cells[kSongname].end(),
                           row.cells[kSongname].begin(),
                           [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
            const auto ms = TimeCellMilliseconds(row.cells[kTime]).value_or(0);
            row.cells[kTime] = MakeTimeCell(ms + static_cast<std::int32_t>(random() % 3001) - 1500);
        } else {
            row.cells[kArtist] = artists[random() % artists.size()];
            row.cells[kSongname] = Word(random, length());
            row.cells[kAlbum] = Word(random, length());
            row.cells[kPath] = "/music/" + Word(random, 60) + ".mp3";
            row.cells[kTime] = MakeTimeCell(static_cast<std::int32_t>(120000 + random() % 300000));
            row.flag = kPresent;
        }
        table.Insert(table.LastRow(), row);
    }
    return table;
}

void BM_GroupByArtistSongAlbumTime(benchmark::State& state) {
    const SongTable& table = Table(static_cast<int>(state.range(0)));
    const DuplicateKeys keys{{kArtist, kSongname, kAlbum}, true, 2000};
    std::size_t groups = 0;
    for (auto _ : state) groups = GroupDuplicates(table, keys).size();
    state.counters["groups"] = static_cast<double>(groups);
}

void BM_StdSortKeys(benchmark::State& state) {
    const SongTable& table = Table(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::string> keys;
        keys.reserve(static_cast<std::size_t>(table.CatalogueRowCount()));
        for (int r = 1; r <= table.CatalogueRowCount(); ++r)
            keys.push_back(std::string(table.Cell(r, kArtist)) + '\0' +
                           std::string(table.Cell(r, kSongname)) + '\0' +
                           std::string(table.Cell(r, kAlbum)));
        state.ResumeTiming();
        std::sort(keys.begin(), keys.end());
        benchmark::DoNotOptimize(keys.data());
    }
}

#define TABLE_SIZES ->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3)
BENCHMARK(BM_GroupByArtistSongAlbumTime) TABLE_SIZES;
BENCHMARK(BM_StdSortKeys) TABLE_SIZES;

}  // namespace
}  // namespace trackfold

BENCHMARK_MAIN();
