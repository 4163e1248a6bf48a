// Reading song files with a front cover of 100 KB against the same files without one (what adding
// and refreshing read of each: the tag's texts and the audio's length), and against TagLib's own
// reading of the covered files, in the same run (MP3 files skip their ID3v2 pictures in our own
// tag parser, as bench/peers.py shows). For each format 200 files of ten seconds of a
// tagged stereo tone, made once by ffmpeg and copied; the cover is put in by TagLib as taggers do.
#include <benchmark/benchmark.h>
#include <taglib/fileref.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "coverart.h"
#include "formats/songtags.h"
#include "tonefile.h"

namespace trackfold {
namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 200;

const std::vector<std::pair<std::string, std::string>> kFormats = {
    {".ogg", "-c:a libvorbis -b:a 128k"},  {".opus", "-c:a libopus -b:a 96k"},
    {".m4a", "-c:a aac -b:a 128k"},        {".flac", "-c:a flac"},
    {".wav", "-c:a pcm_s16le"},
    {".aiff", "-c:a pcm_s16be -write_id3v2 1"},
};

struct Files {
    fs::path root;
    std::map<std::string, std::vector<std::string>> plain, covered;

    Files() {
        root = fs::temp_directory_path() / ("trackfold-covers-bench-" + std::to_string(::getpid()));
        fs::create_directories(root);
        const std::string cover = testing::CoverBytes(100'000);
        for (const auto& [ext, codec] : kFormats) {
            const fs::path model = root / ("plain" + ext);
            MakeToneFile(model, codec);
            const fs::path coveredModel = root / ("covered" + ext);
            fs::copy_file(model, coveredModel);
            if (!testing::AddCover(coveredModel.string(), cover)) std::abort();
            for (int i = 0; i < kFiles; ++i) {
                const fs::path p = root / (std::to_string(i) + "-plain" + ext);
                const fs::path c = root / (std::to_string(i) + "-covered" + ext);
                fs::copy_file(model, p);
                fs::copy_file(coveredModel, c);
                plain[ext].push_back(p.string());
                covered[ext].push_back(c.string());
            }
        }
    }
    ~Files() {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
};

Files& TheFiles() {
    static Files files;
    return files;
}

void Read(benchmark::State& state, const std::vector<std::string>& paths, SongFormat format) {
    for (auto _ : state)
        for (const std::string& path : paths)
            benchmark::DoNotOptimize(ReadSongFile(path, format, true, true));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(paths.size()));
}

void BM_ReadWithoutCover(benchmark::State& state, const std::string& ext) {
    Read(state, TheFiles().plain[ext], *SongFormatOf(ext));
}

void BM_ReadWithCover(benchmark::State& state, const std::string& ext) {
    Read(state, TheFiles().covered[ext], *SongFormatOf(ext));
}

// TagLib reading the covered files by itself: tag and accurate audio properties.
void BM_TagLibWithCover(benchmark::State& state, const std::string& ext) {
    const auto& paths = TheFiles().covered[ext];
    for (auto _ : state)
        for (const std::string& path : paths) {
            TagLib::FileRef file(path.c_str(), true, TagLib::AudioProperties::Accurate);
            benchmark::DoNotOptimize(file.tag()->artist().size());
        }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(paths.size()));
}

using Bench = void (*)(benchmark::State&, const std::string&);

void Register() {
    const std::pair<const char*, Bench> kinds[] = {{"ReadWithoutCover", BM_ReadWithoutCover},
                                                   {"ReadWithCover", BM_ReadWithCover},
                                                   {"TagLibWithCover", BM_TagLibWithCover}};
    for (const auto& [ext, codec] : kFormats)
        for (const auto& [name, run] : kinds)
            benchmark::RegisterBenchmark((std::string(name) + "/" + ext.substr(1)).c_str(), run,
                                         ext)
                ->Unit(benchmark::kMillisecond)
                ->MinTime(0.5);
}

}  // namespace
}  // namespace trackfold

int main(int argc, char** argv) {
    trackfold::Register();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
