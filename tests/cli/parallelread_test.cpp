#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "cliapp.h"
#include "formatfiles.h"
#include "songfiles.h"
#include "tempdir.h"

namespace trackfold {
namespace {

using testing::TempDir;

// Reading ahead on several threads changes when the files are read, never what the table gets:
// the database of a tree of every format added with eight threads is the one a single thread
// makes, byte for byte.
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

    for (const char* threads : {"1", "8"}) {
        std::ostringstream out, err;
        ASSERT_EQ(
            cli::RunCli({"--settings", dir.File("TRKFOLD.INI"), "--set",
                         std::string(" Edit/ReadThreads=") + threads, "--db",
                         dir.File(std::string("threads") + threads + ".qtb"), "add", tree.string()},
                        out, err),
            0)
            << err.str();
        EXPECT_EQ(out.str(), "added 48, skipped 1\n");
    }
    EXPECT_EQ(testing::ReadFileBytes(dir.File("threads1.qtb")),
              testing::ReadFileBytes(dir.File("threads8.qtb")));
}

}  // namespace
}  // namespace trackfold
