#include "app/skinchoice.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tempdir.h"

namespace trackfold::testing {
namespace {

// An installed program finds its skins in the share directory beside its bin directory; a build
// tree's own skins directory wins when both are there.
TEST(DefaultSkinPathTest, PrefersTheSkinsBesideTheProgramThenTheInstalledOnes) {
    TempDir dir;
    const std::string bin = dir.File("bin") + "/";
    const std::string installed = dir.File("share/trackfold/skins/mainskin.bmp");
    const std::string beside = bin + "skins/mainskin.bmp";
    std::filesystem::create_directories(dir.File("bin"));
    EXPECT_EQ(DefaultSkinPath(bin), beside);  // neither: the name the message speaks of

    std::filesystem::create_directories(std::filesystem::path(installed).parent_path());
    WriteFileBytes(installed, "BM");
    EXPECT_EQ(std::filesystem::path(DefaultSkinPath(bin)).lexically_normal(), installed);

    std::filesystem::create_directories(bin + "skins");
    WriteFileBytes(beside, "BM");
    EXPECT_EQ(DefaultSkinPath(bin), beside);
}

}  // namespace
}  // namespace trackfold::testing
