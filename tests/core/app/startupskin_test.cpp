// Which skin a start loads: the list of the skins folder and the random pick among it.

#include "app/startupskin.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "tempdir.h"

namespace trackfold::testing {
namespace {

TEST(ListSkinFiles, ListsVisibleBitmapsInCaseBlindOrder) {
    TempDir dir;
    for (const char* name :
         {"Zeta.bmp", "alpha.BMP", "beta.bmp", ".hidden.bmp", "readme.txt", "bmp", "Beta.bmp"}) {
        WriteFileBytes(dir.File(name), "x");
    }
    std::filesystem::create_directory(dir.path() / "folder.bmp");
    const std::string folder = dir.path().string() + "/";
    EXPECT_EQ(ListSkinFiles(folder),
              (std::vector<std::string>{"alpha.BMP", "Beta.bmp", "beta.bmp", "Zeta.bmp"}));
    EXPECT_TRUE(ListSkinFiles(folder + "missing/").empty());
}

TEST(ChooseStartupSkin, PicksEveryBitmapWithTheSameChance) {
    Settings s;
    s.randomSkinAtStart = true;
    s.startSkinPath = "/p/skins/mainskin.bmp";
    const std::vector<std::string> files = {"a.bmp", "b.bmp", "c.bmp"};
    // A source that walks through every index shows each file is reachable and nothing else
    // is: the choice is the source's, over all entries.
    std::map<std::string, int> seen;
    std::size_t next = 0;
    for (int i = 0; i < 6; ++i) {
        ++seen[ChooseStartupSkin(s, "/p/skins/", files, [&](std::size_t count) {
            EXPECT_EQ(count, 3u);
            return next++ % count;
        })];
    }
    EXPECT_EQ(seen, (std::map<std::string, int>{
                        {"/p/skins/a.bmp", 2}, {"/p/skins/b.bmp", 2}, {"/p/skins/c.bmp", 2}}));
}

TEST(ChooseStartupSkin, FallsBackToTheDefaultSkin) {
    Settings s;
    s.startSkinPath = "/p/skins/mine.bmp";
    const auto never = [](std::size_t) -> std::size_t {
        ADD_FAILURE() << "no random pick expected";
        return 0;
    };
    EXPECT_EQ(ChooseStartupSkin(s, "/p/skins/", {"a.bmp"}, never), "/p/skins/mine.bmp");
    s.randomSkinAtStart = true;
    EXPECT_EQ(ChooseStartupSkin(s, "/p/skins/", {}, never), "/p/skins/mine.bmp");
}

}  // namespace
}  // namespace trackfold::testing
