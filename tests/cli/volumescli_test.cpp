// The command line on a labelled disk that is unplugged and plugged in again elsewhere.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "clirun.h"
#include "loopvolume.h"
#include "songfiles.h"
#include "tempdir.h"

namespace trackfold {
namespace {

namespace fs = std::filesystem;
using testing::CliRun;
using testing::LoopVolume;
using testing::ReadFileBytes;

// Needs loop mounts; where they are unavailable, the skip in SetUp keeps the test body from
// running.
struct VolumesCli : ::testing::Test {
    void SetUp() override {
        if (!LoopVolume::Unavailable().empty())
            GTEST_SKIP() << "no loop-mounted volumes: " << LoopVolume::Unavailable();
    }
    CliRun Run(std::vector<std::string> args) {
        args.insert(args.begin(), {"--settings", D("none.ini"), "--db", D("songs.qtb")});
        return testing::RunCliCapturing(args);
    }
    std::string D(const std::string& name) const { return root + "/" + name; }

    testing::TempDir dir;
    // Resolved to a path without symbolic links, because the tests compare printed paths as text.
    // It must stay below dir, which is initialized first.
    std::string root = fs::canonical(dir.path()).string();
};

// One scenario in which each stage builds on the one before: add, unplug, plug in at another
// place, unplug and prune.
TEST_F(VolumesCli, AddUnplugRefreshPruneAndFindTheDiskElsewhere) {
    LoopVolume archive(LoopVolume::Kind::Ext4, "ARCHIVE2", D("archive.img"));
    // The volume's calls report errors as text, and an empty text means success.
    ASSERT_EQ(archive.error(), "");
    ASSERT_EQ(archive.MountAt(D("media/ARCHIVE2")), "");
    // Written after mounting, so the songs land on the volume and vanish with it, while home.mp3
    // stays.
    testing::WriteSong(D("media/ARCHIVE2/a.mp3"));
    testing::WriteSong(D("media/ARCHIVE2/b.mp3"));
    testing::WriteSong(D("home.mp3"));

    ASSERT_EQ(Run({"add", D("media/ARCHIVE2"), D("home.mp3")}).out, "added 3, skipped 0\n");
    // home.mp3 is not on the labelled disk, so its drive column is empty.
    EXPECT_EQ(Run({"list", "--columns", "drive,path"}).out,
              "ARCHIVE2\t" + D("media/ARCHIVE2/a.mp3") + "\nARCHIVE2\t" +
                  D("media/ARCHIVE2/b.mp3") + "\n\t" + D("home.mp3") + "\n");
    EXPECT_TRUE(fs::exists(D("songs.qtb.volumes")));
    CliRun volumes = Run({"volumes"});
    EXPECT_TRUE(volumes.out.starts_with("ARCHIVE2\t2\t00:00:")) << volumes.out;
    EXPECT_NE(volumes.out.find("\tmounted\t" + D("media/ARCHIVE2") + "\t20"), std::string::npos)
        << volumes.out;
    // --drive names the disk otherwise, and the catalogue knows it by that name.
    ASSERT_EQ(Run({"select", "none"}).status, 0);
    // Adds the same two songs again under another name. With the selection cleared first,
    // delete-selected below takes away just these two rows and leaves the first three.
    ASSERT_EQ(Run({"add", "--drive", "Backup", D("media/ARCHIVE2")}).status, 0);
    EXPECT_NE(Run({"volumes", "--format", "json"}).out.find("{\"label\": \"Backup\", \"rows\": 2"),
              std::string::npos);
    ASSERT_EQ(Run({"delete-selected"}).status, 0);

    ASSERT_EQ(archive.Unmount(), "");
    const std::string note = "2 rows of 1 volume not mounted: ARCHIVE2\n";
    EXPECT_EQ(Run({"refresh"}).err, note);
    // The songs cannot be found now, but their volume is offline, so prune spares the rows and
    // says why.
    CliRun prune = Run({"prune"});
    EXPECT_EQ(prune.out, "removed 0 rows\n");
    EXPECT_EQ(prune.err, note);
    // Rows on the offline volume are left out of the count: 1 file, not 3.
    EXPECT_EQ(Run({"select", "present"}).out,
              "Of 1 files, 1 are valid.\nThose files are now selected.\n" + note);
    EXPECT_NE(Run({"volumes"}).out.find("\toffline\t\t"), std::string::npos);
    // Offline rows are still exported, under the place where the disk was last mounted.
    ASSERT_EQ(Run({"export", D("all.m3u")}).status, 0);
    // Playlists beside the songs name them relative to themselves.
    EXPECT_EQ(ReadFileBytes(D("all.m3u")),
              "media/ARCHIVE2/a.mp3\r\nmedia/ARCHIVE2/b.mp3\r\nhome.mp3\r\n");
    ASSERT_EQ(Run({"export", "--mounted-only", D("mounted.m3u")}).status, 0);
    EXPECT_EQ(ReadFileBytes(D("mounted.m3u")), "home.mp3\r\n");

    ASSERT_EQ(archive.MountAt(D("run/media/other/ARCHIVE2")), "");
    // The export finds the songs at the new mount point even before a refresh.
    ASSERT_EQ(Run({"export", D("moved.m3u")}).status, 0);
    EXPECT_EQ(ReadFileBytes(D("moved.m3u")),
              "run/media/other/ARCHIVE2/a.mp3\r\nrun/media/other/ARCHIVE2/b.mp3\r\nhome.mp3\r\n");
    // Nothing is offline any more, so the note is gone, and the list below shows the rows with
    // their new paths.
    CliRun refresh = Run({"refresh"});
    EXPECT_EQ(refresh.err, "");
    EXPECT_EQ(Run({"list", "--columns", "path"}).out, D("run/media/other/ARCHIVE2/a.mp3") + "\n" +
                                                          D("run/media/other/ARCHIVE2/b.mp3") +
                                                          "\n" + D("home.mp3") + "\n");
    EXPECT_NE(Run({"volumes"}).out.find("\tmounted\t" + D("run/media/other/ARCHIVE2")),
              std::string::npos);

    ASSERT_EQ(archive.Unmount(), "");
    // With --offline-too the two rows do go, but the volume stays in the catalogue with 0 rows.
    EXPECT_EQ(Run({"prune", "--offline-too"}).out, "removed 2 rows\n");
    EXPECT_EQ(Run({"volumes"}).out.find("ARCHIVE2\t0\t"), 0u);
}

}  // namespace
}  // namespace trackfold
