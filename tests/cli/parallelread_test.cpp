#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <utility>
#include <vector>

#include "cliapp.h"
#include "formatfiles.h"
#include "songfiles.h"
#include "tempdir.h"

namespace trackfold {
namespace {

using testing::TempDir;

// Reading ahead on several threads changes when the files are read, never what the table gets:
// the database of a tree of every format, or of a playlist of it, added with eight threads is the
// one a single thread makes, byte for byte.
TEST(ParallelRead, AnAddReadingAheadOnThreadsSavesTheSameDatabase) {
    TempDir dir;
    const std::filesystem::path tree = dir.path() / "tree";
    for (const char* sub : {"a", "a/deeper", "b", "c"})
        std::filesystem::create_directories(tree / sub);
    int n = 0;
    for (const char* sub : {"a", "a/deeper", "b", "c"}) {
        for (int i = 0; i < 6; ++i)
            testing::WriteSong(
                (tree / sub / ("Artist - Song " + std::to_string(++n) + ".mp3")).string(),
                testing::SongRecipe{.frames = 10 + n, .tagged = n % 2 == 0});
        for (const char* ext : {".flac", ".ogg", ".opus", ".m4a", ".wav", ".aiff"})
            ASSERT_TRUE(testing::MakeFormatFile(
                (tree / sub / ("tone" + std::to_string(++n) + ext)).string(), ext,
                {{"artist", "Tone"}, {"title", std::to_string(n)}}, 0.2));
    }
    testing::WriteFileBytes((tree / "b" / "notes.txt").string(), "not a song");
    // A playlist naming the songs backwards, another playlist among them.
    std::vector<std::string> songs;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(tree))
        if (entry.is_regular_file() && entry.path().extension() != ".txt")
            songs.push_back(entry.path().string());
    std::sort(songs.rbegin(), songs.rend());
    std::string list, inner;
    for (std::size_t i = 0; i < songs.size(); ++i) (i % 5 == 0 ? inner : list) += songs[i] + "\n";
    testing::WriteFileBytes(dir.File("inner.m3u"), inner);
    list.insert(list.find('\n', list.size() / 2) + 1, dir.File("inner.m3u") + "\n");
    testing::WriteFileBytes(dir.File("songs.m3u"), list);

    for (const auto& [what, added] : {std::pair{tree.string(), "added 48, skipped 1\n"},
                                      std::pair{dir.File("songs.m3u"), "added 48, skipped 0\n"}}) {
        SCOPED_TRACE(what);
        for (const char* threads : {"1", "8"}) {
            std::ostringstream out, err;
            ASSERT_EQ(
                cli::RunCli(
                    {"--settings", dir.File("TRKFOLD.INI"), "--set",
                     std::string(" Edit/ReadThreads=") + threads, "--set", "File/AutoReadM3U=1",
                     "--db", dir.File(std::string("threads") + threads + ".qtb"), "add", what},
                    out, err),
                0)
                << err.str();
            EXPECT_EQ(out.str(), added);
        }
        EXPECT_EQ(testing::ReadFileBytes(dir.File("threads1.qtb")),
                  testing::ReadFileBytes(dir.File("threads8.qtb")));
        std::filesystem::remove(dir.File("threads1.qtb"));
        std::filesystem::remove(dir.File("threads8.qtb"));
    }
}

}  // namespace
}  // namespace trackfold
