// Listing a directory of 10,000 songs for the file-manager panel (plus 1,000 other files the mask
// leaves out and 100 subdirectories), with and without a stat of every song for its read-only
// bit, beside a bare readdir of the same directory.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "collect/directorylisting.h"

namespace trackfold {
namespace {

namespace fs = std::filesystem;

const std::string& ListedDirectory() {
    static const std::string path = [] {
        const fs::path dir =
            fs::temp_directory_path() / ("trackfold-listing-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        auto touch = [&](const std::string& name) {
            const int fd = ::open((dir / name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd >= 0) ::close(fd);
        };
        for (int i = 0; i < 10000; ++i)
            touch("Artist " + std::to_string(i % 97) + " - Song " + std::to_string(i) +
                  (i % 5 ? ".mp3" : ".MP3"));
        for (int i = 0; i < 1000; ++i) touch("cover" + std::to_string(i) + ".jpg");
        for (int i = 0; i < 100; ++i) fs::create_directory(dir / ("Album " + std::to_string(i)));
        std::atexit([] {
            fs::remove_all(fs::temp_directory_path() /
                           ("trackfold-listing-" + std::to_string(::getpid())));
        });
        return dir.string();
    }();
    return path;
}

// As the file list reads: the read-only bits are asked later, of the entries drawn.
void BM_ListDirectory(benchmark::State& state) {
    const std::string& dir = ListedDirectory();
    const bool readOnlyBits = state.range(0) != 0;
    std::size_t shown = 0;
    for (auto _ : state) {
        shown = ListDirectory(dir, kFileListMask, readOnlyBits).size();
        benchmark::DoNotOptimize(shown);
    }
    state.counters["entries"] = static_cast<double>(shown);
}
BENCHMARK(BM_ListDirectory)->ArgName("readOnlyBits")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_BareReaddir(benchmark::State& state) {
    const std::string& dir = ListedDirectory();
    for (auto _ : state) {
        DIR* handle = ::opendir(dir.c_str());
        std::size_t n = 0;
        while (::readdir(handle)) ++n;
        ::closedir(handle);
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_BareReaddir)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace trackfold

BENCHMARK_MAIN();
