// Measuring length and bit rate over a tree of generated MP3 files, beside the bare I/O it must
// stay close to: opening each file and reading its first 4 KiB and last 256 bytes (for constant
// bit rate and header files), or reading it whole (for variable bit rate without a header).
//
//   build-*/measure_bench --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <mpg123.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../tests/support/mpegstream_fixture.h"
#include "formats/mpegstream.h"

namespace {

using trackfold::testing::FrameFormat;
using trackfold::testing::StreamWriter;

// The values serve as benchmark arguments, as subdirectory names and as indexes into files_, so
// they must stay contiguous from zero, with kKinds last as their count.
enum Kind { kCbr, kXing, kNoHeader, kKinds };
constexpr int kFilesPerKind = 1000;
constexpr int kFramesPerFile = 600;  // about 16 s, 250 to 400 KB

// Owns the generated files on disk: the constructor writes every kind and the destructor deletes
// the whole directory, so the paths from Files() are valid only while the object lives.
class Tree {
  public:
    Tree() {
        root_ = std::filesystem::temp_directory_path() /
                ("trackfold-measure-bench-" + std::to_string(::getpid()));
        const FrameFormat f{trackfold::MpegVersion::Mpeg1, 3, 44100, false};
        // The rates average 162 kbit/s, and 600 frames are exactly 75 rounds of the eight, so each
        // variable file holds the same mix; adding i below only shifts where the round starts.
        const std::vector<int> cycle = {128, 160, 192, 112, 224, 128, 96, 256};
        for (int kind = 0; kind < kKinds; ++kind) {
            const auto dir = root_ / std::to_string(kind);
            std::filesystem::create_directories(dir);
            for (int i = 0; i < kFilesPerKind; ++i) {
                StreamWriter w(f);
                std::string before;
                if (kind == kCbr) {
                    // The tag's content grows from 2048 to 3047 bytes over the files, so the audio
                    // does not begin at one fixed offset.
                    before = trackfold::testing::Id3v2Tag(std::string(2048 + i, '\0'));
                    w.Frames(128, kFramesPerFile);
                } else {
                    for (int n = 0; n < kFramesPerFile; ++n)
                        w.Frame(cycle[static_cast<std::size_t>(n + i) % cycle.size()]);
                }
                // Only this kind states its frame count up front. kNoHeader files have the same
                // varying frames but leave `before` empty, so nothing at their start gives the
                // length.
                if (kind == kXing)
                    before = trackfold::testing::XingFrame(
                        f, 128, false, static_cast<std::uint32_t>(kFramesPerFile), 0,
                        std::pair{576, 1100});
                const std::string path = (dir / (std::to_string(i) + ".mp3")).string();
                const std::string bytes = before + w.Bytes() + trackfold::testing::Id3v1Tag();
                const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                // A short write counts as a failure too, since a truncated stream would change
                // what is measured.
                if (fd < 0 ||
                    ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
                    std::abort();
                ::close(fd);
                files_[kind].push_back(path);
            }
        }
    }
    ~Tree() { std::filesystem::remove_all(root_); }

    const std::vector<std::string>& Files(int kind) const { return files_[kind]; }

  private:
    std::filesystem::path root_;
    std::vector<std::string> files_[kKinds];
};

// Built on the first call and shared by the benchmarks after it. Each benchmark calls this before
// its timing loop, so generating the files is never timed; the static's destruction at normal exit
// removes them.
const Tree& TheTree() {
    static const Tree tree;
    return tree;
}

// Counts files as items, so the reported items per second are files per second and compare
// directly between benchmarks.
void Report(benchmark::State& state, std::size_t files) {
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * files));
}

void BM_BareHeadAndTail(benchmark::State& state) {
    const auto& files = TheTree().Files(static_cast<int>(state.range(0)));
    std::vector<char> buffer(4096);
    for (auto _ : state) {
        for (const std::string& path : files) {
            const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            struct stat st {};
            ::fstat(fd, &st);
            benchmark::DoNotOptimize(::pread(fd, buffer.data(), 4096, 0));
            // The offset cannot go negative here, as each generated file is hundreds of kilobytes
            // long.
            benchmark::DoNotOptimize(::pread(fd, buffer.data(), 256, st.st_size - 256));
            ::close(fd);
        }
    }
    Report(state, files.size());
}

void BM_BareWholeFile(benchmark::State& state) {
    const auto& files = TheTree().Files(static_cast<int>(state.range(0)));
    std::vector<char> buffer(64 * 1024);
    for (auto _ : state) {
        for (const std::string& path : files) {
            const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            // Ends at end of file, where read returns 0, and also on an error, where it returns
            // -1.
            while (::read(fd, buffer.data(), buffer.size()) > 0) {
            }
            ::close(fd);
        }
    }
    Report(state, files.size());
}

void BM_Measure(benchmark::State& state) {
    const auto& files = TheTree().Files(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        for (const std::string& path : files) {
            auto info = trackfold::MeasureMpegFile(path);
            // An empty result marks the run as failed, so that a quick refusal is not reported as
            // a fast measurement.
            if (!info) state.SkipWithError("a generated file did not measure");
            benchmark::DoNotOptimize(info);
        }
    }
    Report(state, files.size());
}

// The header walk's own cost, without the reading: files already in memory.
void BM_MeasureInMemory(benchmark::State& state) {
    const auto& files = TheTree().Files(static_cast<int>(state.range(0)));
    std::vector<std::string> contents;
    for (const std::string& path : files) {
        std::string bytes(static_cast<std::size_t>(std::filesystem::file_size(path)), '\0');
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        // One read call has to deliver the whole file; anything less aborts before timing starts.
        if (::read(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
            std::abort();
        ::close(fd);
        contents.push_back(std::move(bytes));
    }
    for (auto _ : state) {
        for (const std::string& bytes : contents) {
            // Passes a view of bytes that `contents` owns, so no copy is timed.
            auto info = trackfold::MeasureMpegBuffer(
                {reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()});
            benchmark::DoNotOptimize(info);
        }
    }
    Report(state, files.size());
}

// What asking libmpg123 would cost: open a decoder handle on the file, and scan every frame
// when there is no header (its length is a guess from the first frame otherwise).
void BM_Libmpg123(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));
    const auto& files = TheTree().Files(kind);
    for (auto _ : state) {
        for (const std::string& path : files) {
            // A new handle for each file, so creating and deleting it is part of the time.
            mpg123_handle* mh = mpg123_new(nullptr, nullptr);
            // MPG123_ADD_FLAGS adds the quiet flag to those already set instead of replacing them.
            mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
            if (mpg123_open(mh, path.c_str()) == MPG123_OK) {
                if (kind == kNoHeader) mpg123_scan(mh);
                benchmark::DoNotOptimize(mpg123_length(mh));
            }
            mpg123_close(mh);
            mpg123_delete(mh);
        }
    }
    Report(state, files.size());
}

// kNoHeader is left out because its baseline is BM_BareWholeFile: without a header the whole file
// has to be read.
BENCHMARK(BM_BareHeadAndTail)->Arg(kCbr)->Arg(kXing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Measure)->Arg(kCbr)->Arg(kXing)->Arg(kNoHeader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeasureInMemory)->Arg(kNoHeader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareWholeFile)->Arg(kNoHeader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Libmpg123)->Arg(kCbr)->Arg(kXing)->Arg(kNoHeader)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
