// Searching a million rows for a word, beside the two baselines of the same run: `grep -i -c`
// over the table's listing (the cells as shown, tab-separated, a row a line) and an eight-column
// LIKE '%word%' in an SQLite table in memory holding the same texts.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "base/textencoding.h"
#include "database/query.h"
#include "database/rowfilter.h"
#include "database/workspace.h"
#include "database/songtable.h"
#include "database/timecell.h"
#include "generatedwords.h"

namespace trackfold {
namespace {

constexpr int kRows = 1'000'000;

// Rows as a catalogue has them: about twelve songs an artist, paths built from the names, and
// one artist in ten with a name outside ASCII (in UTF-8, and one in forty in Windows-1252).
SongTable MakeTable() {
    std::mt19937 random(18);
    std::vector<std::string> artists;
    for (int i = 0; i < kRows / 12 + 1; ++i) {
        std::string artist = GeneratedWords(random, 1 + static_cast<int>(random() % 2));
        if (i % 10 == 1) artist += " Bj\xC3\xB6rkst\xC3\xA5l";
        if (i % 40 == 3) artist += " M\xF6tley";
        artists.push_back(artist);
    }
    SongTable table;
    table.ResizeDataRows(kRows);
    SongRow row;
    for (int r = 1; r <= kRows; ++r) {
        row.cells[kArtist] = artists[random() % artists.size()];
        row.cells[kAlbum] = GeneratedWords(random, 1 + static_cast<int>(random() % 3));
        row.cells[kSongname] = GeneratedWords(random, 1 + static_cast<int>(random() % 4));
        row.cells[kDrive] = "Disk " + std::to_string(1 + random() % 40);
        row.cells[kYear] = std::to_string(1960 + random() % 65);
        row.cells[kMusicStyle] = random() % 3 ? "Rock" : "Jazz";
        row.cells[kPath] = "/home/music/" + row.cells[kArtist] + "/" + row.cells[kAlbum] + "/" +
                           row.cells[kSongname] + ".mp3";
        row.cells[kTime] = MakeTimeCell(static_cast<std::int32_t>(90000 + random() % 400000));
        row.flag = kPresent;
        table.SetRow(r, row);
    }
    table.AppendEmptyRow();
    return table;
}

const SongTable& Table() {
    static const SongTable table = MakeTable();
    return table;
}

// What the benchmarks look for: a word in about one row in two thousand, one in none, a word
// with a mark that two rows in ten hold (typed without it), and a field term.
const char* const kNeedles[] = {"Kalomine", "xyzzy", "bjorkstal", "artist:Kalomine"};

void BM_Search(benchmark::State& state) {
    const SongTable& table = Table();
    const auto parsed = ParseQuery(kNeedles[state.range(0)]);
    const Query& query = std::get<Query>(parsed);
    std::size_t found = 0;
    for (auto _ : state) {
        const std::vector<int> rows = RowsMatchingQuery(table, query);
        found = rows.size();
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetLabel(std::string(kNeedles[state.range(0)]) + ", " + std::to_string(found) + " rows");
}
BENCHMARK(BM_Search)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// One key typed into the desktop program's filter box: the N-th letter of "kalomine", with the
// grid showing what the first N-1 letters found (the first letter searches every row).
void BM_FilterKeyPress(benchmark::State& state) {
    static Workspace ws = [] {
        Workspace made;
        made.table = Table();
        return made;
    }();
    UserInterface ui;
    const std::string word = "kalomine";
    const auto typed = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        StopFilteringRows(ws);
        FilterRows(ws, ui, "");
        if (typed > 1) FilterRows(ws, ui, word.substr(0, typed - 1));
        state.ResumeTiming();
        FilterRows(ws, ui, word.substr(0, typed));
    }
    state.SetLabel("'" + word.substr(0, typed) + "', " + std::to_string(ws.rowFilter.matches) +
                   " rows");
}
BENCHMARK(BM_FilterKeyPress)->DenseRange(1, 4)->Unit(benchmark::kMillisecond);

// The listing grep reads: every cell as shown, Time in milliseconds and the flag byte, as `list`
// prints them (without its escapes, which none of these texts needs). Removed at the end.
class ListingOnDisk {
  public:
    ListingOnDisk()
        : path_((std::filesystem::temp_directory_path() /
                 ("trackfold-search-bench-" + std::to_string(::getpid())))
                    .string()) {
        const SongTable& table = Table();
        std::string text;
        std::FILE* out = std::fopen(path_.c_str(), "wb");
        for (int r = 1; r <= table.CatalogueRowCount(); ++r) {
            text.clear();
            for (int c = 0; c < kTime; ++c) {
                AppendDisplayUtf8(text, table.Cell(r, static_cast<Column>(c)));
                text += '\t';
            }
            text += std::to_string(TimeCellMilliseconds(table.Cell(r, kTime)).value_or(0));
            text += '\t' + std::to_string(int{table.Flag(r)}) + '\n';
            std::fwrite(text.data(), 1, text.size(), out);
        }
        std::fclose(out);
    }
    ~ListingOnDisk() {
        std::filesystem::remove(path_);
        std::filesystem::remove(path_ + ".count");
    }
    ListingOnDisk(const ListingOnDisk&) = delete;
    ListingOnDisk& operator=(const ListingOnDisk&) = delete;
    const std::string& Path() const { return path_; }

  private:
    std::string path_;
};

const std::string& ListingFile() {
    static const ListingOnDisk listing;
    return listing.Path();
}

// grep in a UTF-8 locale, as a user's shell runs it; counting, so that writing lines costs
// nothing, into a file: with its output going to /dev/null grep stops at the first line found.
void BM_GrepListing(benchmark::State& state) {
    std::string command = "LC_ALL=C.UTF-8 grep -i -c '";
    command.append(kNeedles[state.range(0)])
        .append("' ")
        .append(ListingFile())
        .append(" > ")
        .append(ListingFile())
        .append(".count");
    for (auto _ : state)
        if (std::system(command.c_str()) == -1) state.SkipWithError("grep did not run");
    state.SetLabel(std::string(kNeedles[state.range(0)]) + ", listing of " +
                   std::to_string(std::filesystem::file_size(ListingFile()) >> 20) + " MiB");
}
BENCHMARK(BM_GrepListing)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

sqlite3* SqliteTable() {
    static sqlite3* db = [] {
        sqlite3* handle = nullptr;
        sqlite3_open(":memory:", &handle);
        sqlite3_exec(handle,
                     "CREATE TABLE songs (artist TEXT, songname TEXT, album TEXT, drive TEXT, "
                     "year TEXT, style TEXT, comment TEXT, path TEXT); BEGIN",
                     nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(handle, "INSERT INTO songs VALUES (?, ?, ?, ?, ?, ?, ?, ?)", -1, &insert,
                           nullptr);
        const SongTable& table = Table();
        for (int r = 1; r <= table.CatalogueRowCount(); ++r) {
            for (int c = 0; c < kTime; ++c) {
                const std::string text = DisplayUtf8(table.Cell(r, static_cast<Column>(c)));
                sqlite3_bind_text(insert, c + 1, text.data(), static_cast<int>(text.size()),
                                  SQLITE_TRANSIENT);
            }
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr);
        return handle;
    }();
    return db;
}

void BM_SqliteLike(benchmark::State& state) {
    sqlite3* db = SqliteTable();
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT count(*) FROM songs WHERE artist LIKE ?1 OR songname LIKE ?1 OR "
                       "album LIKE ?1 OR drive LIKE ?1 OR year LIKE ?1 OR style LIKE ?1 OR "
                       "comment LIKE ?1 OR path LIKE ?1",
                       -1, &select, nullptr);
    std::string pattern = "%";
    pattern.append(kNeedles[state.range(0)]).append("%");
    sqlite3_bind_text(select, 1, pattern.c_str(), -1, SQLITE_TRANSIENT);
    for (auto _ : state) {
        sqlite3_step(select);
        benchmark::DoNotOptimize(sqlite3_column_int(select, 0));
        sqlite3_reset(select);
    }
    sqlite3_finalize(select);
    state.SetLabel(kNeedles[state.range(0)]);
}
BENCHMARK(BM_SqliteLike)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace trackfold

BENCHMARK_MAIN();
