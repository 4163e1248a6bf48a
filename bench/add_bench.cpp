// Adding files. A tree of 5,000 small MP3 files (constant and variable bit rate, with and without
// an ID3v1 tag, some with a memo, a third with an ID3v2 tag in front, half of those with a
// picture) is added with the default settings, beside the bare I/O of
// opening each of those files and reading its first 4 KiB and last 256 bytes, in the same run,
// and beside the decoder's measuring of the same files alone (its share of adding).
// Then 100,000 additions through "Add to database" into an empty table and into one that holds
// 100,000 rows already: the time per addition must not grow with the table. Last, playlists that
// name one another many times: one import must cost one read of each.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "../tests/support/id3v2bytes.h"
#include "../tests/support/mpegstream_fixture.h"
#include "collect/adddirectory.h"
#include "collect/importcommand.h"
#include "database/sorting.h"
#include "database/workspace.h"
#include "formats/id3v1.h"
#include "playlists/containerread.h"

namespace trackfold {
namespace {

namespace fs = std::filesystem;
using testing::FrameFormat;
using testing::StreamWriter;

class SilentUi : public UserInterface {};

constexpr int kTreeFiles = 5000;
constexpr int kFilesPerDirectory = 100;
constexpr int kFramesPerFile = 200;  // about five seconds, some 80 KB at 128 kbit/s

// The tag taggers and shops write: texts in UTF-16, a track, 1 KiB of padding, and in half of
// them a 20 KB cover picture.
std::string Id3v2Bytes(int i) {
    using testing::Id3Text;
    using testing::TextFrame;
    testing::Id3v2TagParts tag{
        3,
        {TextFrame("TIT2", Id3Text::Utf16Bom, "Title " + std::to_string(i)),
         TextFrame("TPE1", Id3Text::Utf16Bom, "Artist " + std::to_string(i % 50)),
         TextFrame("TALB", Id3Text::Utf16Bom, "Album"),
         TextFrame("TRCK", Id3Text::Latin1, std::to_string(i % 12 + 1)),
         TextFrame("TYER", Id3Text::Latin1, "2001"), TextFrame("TCON", Id3Text::Latin1, "(17)")},
        false,
        1024};
    if (i % 6 == 1)
        tag.frames.push_back(
            {"APIC", std::string("\0image/jpeg\0\x03\0", 14) + std::string(20000, '\x42')});
    return testing::Id3v2TagBytes(tag);
}

std::string SongBytes(int i) {
    const FrameFormat format;
    std::string bytes;
    if (i % 3 == 1) bytes = Id3v2Bytes(i);
    if (i % 3 == 0) bytes = "Bought in Hamburg, 1999.\r\nSecond line of the memo.\r\n";
    if (i % 2 == 0) {
        StreamWriter writer(format);
        writer.Frames(i % 4 == 0 ? 128 : 192, kFramesPerFile);
        bytes += writer.Bytes();
    } else {
        // Variable bit rate with the Xing frame an encoder writes in front.
        StreamWriter writer(format);
        static constexpr int kRates[] = {96, 128, 160, 192, 256};
        for (int f = 0; f < kFramesPerFile; ++f) writer.Frame(kRates[(f * 7 + i) % 5]);
        bytes += testing::XingFrame(format, 128, false, kFramesPerFile,
                                    static_cast<std::uint32_t>(writer.Bytes().size()));
        bytes += writer.Bytes();
    }
    if (i % 4 < 2) {
        const auto tag =
            RenderId3v1Tag("Song " + std::to_string(i), "Artist " + std::to_string(i % 50), "Album",
                           "Rock", "", "2001");
        bytes.append(tag.begin(), tag.end());
    }
    return bytes;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        std::abort();
    ::close(fd);
}

// The generated tree, made once per process and removed at exit.
struct Tree {
    fs::path root;
    std::vector<std::string> files;

    Tree() {
        root = fs::temp_directory_path() / ("trackfold-add-bench-" + std::to_string(::getpid()));
        fs::create_directories(root);
        for (int i = 0; i < kTreeFiles; ++i) {
            const fs::path dir = root / ("dir" + std::to_string(i / kFilesPerDirectory));
            if (i % kFilesPerDirectory == 0) fs::create_directory(dir);
            const std::string name =
                (i % 5 == 0 ? "" : "Artist " + std::to_string(i % 50) + " - ") + "Title " +
                std::to_string(i) + ".mp3";
            files.push_back((dir / name).string());
            WriteBytes(files.back(), SongBytes(i));
        }
    }
    ~Tree() {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
};

Tree& TheTree() {
    static Tree tree;
    return tree;
}

void BM_AddTree(benchmark::State& state) {
    Tree& tree = TheTree();
    SilentUi ui;
    Decoder decoder;
    decoder.Load();
    for (auto _ : state) {
        Workspace ws;
        const int added = AddDirectoryTree(ws, ui, decoder, tree.root.string());
        Resort(ws, ui, false);
        if (added != kTreeFiles) state.SkipWithError("not every file was added");
        benchmark::DoNotOptimize(ws.table.RowCount());
    }
    state.SetItemsProcessed(state.iterations() * kTreeFiles);
}
BENCHMARK(BM_AddTree)->Unit(benchmark::kMillisecond);

void BM_BareReadBaseline(benchmark::State& state) {
    Tree& tree = TheTree();
    std::array<char, 4096> head{};
    std::array<char, 256> tail{};
    for (auto _ : state) {
        for (const std::string& path : tree.files) {
            const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            const off_t size = ::lseek(fd, 0, SEEK_END);
            benchmark::DoNotOptimize(::pread(fd, head.data(), head.size(), 0));
            benchmark::DoNotOptimize(
                ::pread(fd, tail.data(), tail.size(), size - static_cast<off_t>(tail.size())));
            ::close(fd);
        }
    }
    state.SetItemsProcessed(state.iterations() * kTreeFiles);
}
BENCHMARK(BM_BareReadBaseline)->Unit(benchmark::kMillisecond);

// The decoder's share of adding: opening (measuring) and closing each file, nothing else.
void BM_DecoderMeasuringOnly(benchmark::State& state) {
    Tree& tree = TheTree();
    SilentUi ui;
    Decoder decoder;
    decoder.Load();
    for (auto _ : state) {
        for (const std::string& path : tree.files) {
            decoder.SetStreamName(path);
            benchmark::DoNotOptimize(decoder.Open(ui));
            decoder.Close();
        }
    }
    state.SetItemsProcessed(state.iterations() * kTreeFiles);
}
BENCHMARK(BM_DecoderMeasuringOnly)->Unit(benchmark::kMillisecond);

// 100,000 additions into a table of state.range(0) rows: twenty "Add to database" commands, each
// naming the tree's 5,000 files (one command adds a file once, so each adds all 5,000).
void BM_AddIntoTable(benchmark::State& state) {
    Tree& tree = TheTree();
    const int tableRows = static_cast<int>(state.range(0));
    constexpr int kCommands = 20;
    constexpr int kAdditions = kCommands * kTreeFiles;

    Workspace filled;
    filled.table.ResizeDataRows(tableRows + 1);
    for (int r = 1; r <= tableRows; ++r) {
        filled.table.SetCell(r, kArtist, "Artist " + std::to_string(r % 5000));
        filled.table.SetCell(r, kPath, "/music/" + std::to_string(r) + ".mp3");
        filled.table.SetFlag(r, kPresent);
    }
    SilentUi ui;
    Decoder decoder;
    decoder.Load();
    for (auto _ : state) {
        state.PauseTiming();
        Workspace ws = filled;
        state.ResumeTiming();
        for (int c = 0; c < kCommands; ++c) AddSelectedListFiles(ws, ui, decoder, "", tree.files);
        if (ws.table.DataRowCount() != tableRows + 1 + kAdditions)
            state.SkipWithError("not every name was added");
    }
    state.SetItemsProcessed(state.iterations() * kAdditions);
}
BENCHMARK(BM_AddIntoTable)->Arg(0)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);

// An import of state.range(0) playlists p0, p1, ... of which each names one song and the next
// playlist ten times: read once per mention that would be 10^n reads; read once each, the time
// grows with n alone.
void BM_ImportPlaylistsNamingEachOther(benchmark::State& state) {
    Tree& tree = TheTree();
    const int lists = static_cast<int>(state.range(0));
    const fs::path dir = tree.root / ("lists" + std::to_string(lists));
    fs::create_directory(dir);
    for (int i = 0; i < lists; ++i) {
        std::string text = tree.files[static_cast<std::size_t>(i)] + "\r";
        for (int k = 0; k < 10; ++k) text += "p" + std::to_string(i + 1) + ".m3u\r";
        WriteBytes((dir / ("p" + std::to_string(i) + ".m3u")).string(), text);
    }
    SilentUi ui;
    Decoder decoder;
    decoder.Load();
    // Playlists nest at most 16 deep.
    const int reached = std::min(lists, static_cast<int>(kMaxContainerNesting));
    for (auto _ : state) {
        Workspace ws;
        ws.settings.addReadsM3uWithoutAsking = true;
        ws.currentDirectory = dir.string();
        ImportPlaylist(ws, ui, decoder, (dir / "p0.m3u").string());
        if (ws.table.DataRowCount() != reached + 1) state.SkipWithError("wrong rows");
    }
    state.SetItemsProcessed(state.iterations() * lists);
}
BENCHMARK(BM_ImportPlaylistsNamingEachOther)->Arg(4)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace trackfold

BENCHMARK_MAIN();
