// Adding song files of the formats beside MPEG. For each format a tree of 1,000 files (ten
// seconds of a tagged stereo tone each, made once by ffmpeg and copied under 1,000 names in ten
// directories) is added with the default settings, beside the bare I/O of opening each file,
// taking its size and reading its first and last 4 KiB, and beside TagLib's reading of the same
// files alone (its share of adding), in the same run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "collect/adddirectory.h"
#include "database/sorting.h"
#include "database/workspace.h"
#include "formats/songtags.h"
#include "tonefile.h"

namespace trackfold {
namespace {

namespace fs = std::filesystem;

class SilentUi : public UserInterface {};

constexpr int kFilesPerFormat = 1000;
constexpr int kFilesPerDirectory = 100;

const std::vector<std::pair<std::string, std::string>> kFormats = {
    {".flac", "-c:a flac"},
    {".ogg", "-c:a libvorbis -b:a 128k"},
    {".opus", "-c:a libopus -b:a 96k"},
    {".m4a", "-c:a aac -b:a 128k"},
    {".aac", "-c:a aac -b:a 128k -f adts"},
    {".wav", "-c:a pcm_s16le"},
    {".aiff", "-c:a pcm_s16be -write_id3v2 1"},
};

// One tree per format, made once per process and removed at exit.
struct Trees {
    fs::path root;
    std::map<std::string, std::vector<std::string>> files;

    Trees() {
        root = fs::temp_directory_path() /
               ("trackfold-songformats-bench-" + std::to_string(::getpid()));
        fs::create_directories(root);
        for (const auto& [ext, codec] : kFormats) {
            const fs::path model = root / ("model" + ext);
            MakeToneFile(model, codec);
            const fs::path tree = root / ext.substr(1);
            for (int i = 0; i < kFilesPerFormat; ++i) {
                const fs::path dir = tree / ("dir" + std::to_string(i / kFilesPerDirectory));
                if (i % kFilesPerDirectory == 0) fs::create_directories(dir);
                const fs::path file = dir / ("Title " + std::to_string(i) + ext);
                fs::copy_file(model, file);
                files[ext].push_back(file.string());
            }
        }
    }
    ~Trees() {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
};

Trees& TheTrees() {
    static Trees trees;
    return trees;
}

void BM_AddFormatTree(benchmark::State& state, const std::string& ext) {
    Trees& trees = TheTrees();
    SilentUi ui;
    Decoder decoder;
    decoder.Load();
    for (auto _ : state) {
        Workspace ws;
        const int added = AddDirectoryTree(ws, ui, decoder, (trees.root / ext.substr(1)).string());
        Resort(ws, ui, false);
        if (added != kFilesPerFormat) state.SkipWithError("not every file was added");
        benchmark::DoNotOptimize(ws.table.RowCount());
    }
    state.SetItemsProcessed(state.iterations() * kFilesPerFormat);
}

// TagLib's share of adding: reading each file's tag and audio properties, nothing else.
void BM_ReadSongFileOnly(benchmark::State& state, const std::string& ext) {
    Trees& trees = TheTrees();
    const SongFormat format = *SongFormatOf(ext);
    for (auto _ : state)
        for (const std::string& path : trees.files[ext])
            benchmark::DoNotOptimize(ReadSongFile(path, format, true, true));
    state.SetItemsProcessed(state.iterations() * kFilesPerFormat);
}

void BM_BareReadBaseline(benchmark::State& state, const std::string& ext) {
    Trees& trees = TheTrees();
    std::array<char, 4096> head{};
    std::array<char, 4096> tail{};
    for (auto _ : state) {
        for (const std::string& path : trees.files[ext]) {
            const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            struct stat st {};
            ::fstat(fd, &st);
            benchmark::DoNotOptimize(::pread(fd, head.data(), head.size(), 0));
            benchmark::DoNotOptimize(::pread(fd, tail.data(), tail.size(),
                                             st.st_size - static_cast<off_t>(tail.size())));
            ::close(fd);
        }
    }
    state.SetItemsProcessed(state.iterations() * kFilesPerFormat);
}

[[maybe_unused]] const bool kRegistered = [] {
    for (const auto& format : kFormats) {
        const std::string ext = format.first;
        benchmark::RegisterBenchmark(("BM_AddFormatTree/" + ext.substr(1)).c_str(),
                                     [ext](benchmark::State& s) { BM_AddFormatTree(s, ext); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_ReadSongFileOnly/" + ext.substr(1)).c_str(),
                                     [ext](benchmark::State& s) { BM_ReadSongFileOnly(s, ext); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_BareReadBaseline/" + ext.substr(1)).c_str(),
                                     [ext](benchmark::State& s) { BM_BareReadBaseline(s, ext); })
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace
}  // namespace trackfold

BENCHMARK_MAIN();
