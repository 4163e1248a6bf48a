// Tag detection runs for every row of a database, so it must cost the same for a 1 GiB file as
// for a small one: one open and one read of the window near the end.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "formats/id3v1.h"

namespace {

// A sparse file of `size` bytes that ends in a tag.
std::string MakeTaggedFile(off_t size) {
    std::string path = "/tmp/trackfold-bench-XXXXXX.mp3";
    int fd = ::mkstemps(path.data(), 4);
    if (fd < 0) std::abort();
    if (::ftruncate(fd, size - 128) != 0) std::abort();
    std::string tag = "TAG" + std::string(124, ' ') + '\x11';
    if (::pwrite(fd, tag.data(), tag.size(), size - 128) != 128) std::abort();
    ::close(fd);
    return path;
}

void BM_DetectId3v1Tag(benchmark::State& state) {
    const std::string path = MakeTaggedFile(static_cast<off_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(trackfold::DetectId3v1Tag(path));
    ::unlink(path.c_str());
}
BENCHMARK(BM_DetectId3v1Tag)->Arg(4 << 10)->Arg(1 << 30);

void BM_ReadId3v1Tag(benchmark::State& state) {
    const std::string path = MakeTaggedFile(static_cast<off_t>(state.range(0)));
    trackfold::TagFields fields;
    for (auto _ : state) benchmark::DoNotOptimize(trackfold::ReadId3v1Tag(path, fields));
    ::unlink(path.c_str());
}
BENCHMARK(BM_ReadId3v1Tag)->Arg(4 << 10)->Arg(1 << 30);

}  // namespace

BENCHMARK_MAIN();
