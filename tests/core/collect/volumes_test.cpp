// The catalogue's volumes on real file systems: labelled ext4 and FAT images mounted through
// loop devices, unplugged, and plugged in again somewhere else.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/mountedvolumes.h"
#include "collect/adddirectory.h"
#include "collect/fileops.h"
#include "collect/refresh.h"
#include "collect/rowtags.h"
#include "database/databasefile.h"
#include "database/rowprimitives.h"
#include "database/volumesnow.h"
#include "loopvolume.h"
#include "recordingui.h"
#include "songfiles.h"
#include "tempdir.h"

namespace trackfold {
namespace {

namespace fs = std::filesystem;
using testing::LoopVolume;
using testing::RecordingUi;
using testing::TempDir;
using testing::WriteSong;

class LoopVolumesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!LoopVolume::Unavailable().empty())
            GTEST_SKIP() << "no loop-mounted volumes: " << LoopVolume::Unavailable();
        decoder.Load();
        ws.currentDirectory = root;
    }
    std::string D(const std::string& name) const { return root + "/" + name; }
    // A FAT stick where the kernel mounts FAT, else a second ext4 disk.
    static LoopVolume::Kind StickKind() {
        return LoopVolume::Unavailable(LoopVolume::Kind::Vfat).empty() ? LoopVolume::Kind::Vfat
                                                                       : LoopVolume::Kind::Ext4;
    }
    std::vector<std::string> PathsOf(const std::string& drive) const {
        std::vector<std::string> paths;
        for (int r = 1; r <= ws.table.CatalogueRowCount(); ++r)
            if (ws.table.Cell(r, kDrive) == drive) paths.emplace_back(ws.table.Cell(r, kPath));
        return paths;
    }

    // Declared first, so the volumes are unmounted before it goes.
    TempDir dir;
    std::string root = fs::canonical(dir.path()).string();
    Workspace ws;
    RecordingUi ui;
    Decoder decoder;
};

TEST_F(LoopVolumesTest, RowsOfAnUnpluggedDiskStayAndFollowItToAnotherMountPoint) {
    LoopVolume archive(LoopVolume::Kind::Ext4, "ARCHIVE2", D("archive.img"));
    LoopVolume stick(StickKind(), "STICK", D("stick.img"));
    ASSERT_EQ(archive.error() + stick.error(), "");
    ASSERT_EQ(archive.MountAt(D("media/ARCHIVE2")), "");
    ASSERT_EQ(stick.MountAt(D("media/STICK")), "");
    fs::create_directory(D("media/ARCHIVE2/Rock"));
    WriteSong(D("media/ARCHIVE2/Rock/a.mp3"));
    WriteSong(D("media/ARCHIVE2/b.mp3"));
    WriteSong(D("media/STICK/c.mp3"));

    // Adding names the rows after each disk and the catalogue learns both.
    AddDirectoryTree(ws, ui, decoder, D("media/ARCHIVE2"));
    AddDirectoryTree(ws, ui, decoder, D("media/STICK"));
    ASSERT_EQ(PathsOf("ARCHIVE2"), (std::vector<std::string>{D("media/ARCHIVE2/Rock/a.mp3"),
                                                             D("media/ARCHIVE2/b.mp3")}));
    ASSERT_EQ(PathsOf("STICK"), std::vector<std::string>{D("media/STICK/c.mp3")});
    ASSERT_EQ(ws.volumes.size(), 2u);
    EXPECT_EQ(ws.volumes[0].mountDirectory, D("media/ARCHIVE2"));
    EXPECT_EQ(ws.volumes[0].uuid.size(), 36u);
    // FAT: "1A2B-3C4D"
    EXPECT_EQ(ws.volumes[1].uuid.size(), StickKind() == LoopVolume::Kind::Vfat ? 9u : 36u);
    EXPECT_GT(ws.volumes[0].bytes, 0u);
    // The volumes travel with the database.
    ASSERT_TRUE(SaveDatabase(ws, ui, D("songs.qtb")));
    Workspace reloaded;
    ASSERT_TRUE(LoadDatabase(reloaded, ui, D("songs.qtb"), true));
    EXPECT_EQ(reloaded.volumes, ws.volumes);

    // Unplugged: refresh and prune keep the rows as last seen and say so.
    ASSERT_EQ(archive.Unmount(), "");
    RefreshAllRows(ws, ui);
    EXPECT_EQ(ui.LastStatus(), "2 rows of 1 volume not mounted: ARCHIVE2");
    EXPECT_EQ(RereadTags(ws, ui, RereadRows::All).rows, 1);
    EXPECT_EQ(ui.LastStatus(), "2 rows of 1 volume not mounted: ARCHIVE2");
    for (int r = 1; r <= ws.table.CatalogueRowCount(); ++r)
        EXPECT_TRUE(ws.table.HasFlag(r, kPresent));
    EXPECT_EQ(RemoveRowsOfMissingFiles(ws, ui), 0);
    EXPECT_EQ(ws.table.CatalogueRowCount(), 3);
    const PresenceCount presence = SelectPresentRows(ws);
    EXPECT_EQ(presence.files, 1);
    EXPECT_EQ(presence.offlineNote, "2 rows of 1 volume not mounted: ARCHIVE2");

    // Plugged in elsewhere: a row's file is found there before any refresh, and a refresh moves
    // the rows' paths, as one step that Undo takes back.
    ASSERT_EQ(archive.MountAt(D("run/media/other/ARCHIVE2")), "");
    int row = 1;
    while (ws.table.Cell(row, kPath) != D("media/ARCHIVE2/b.mp3")) ++row;
    EXPECT_EQ(RowPathNow(ws, row), D("run/media/other/ARCHIVE2/b.mp3"));
    // A copy takes the file from where it is now.
    SelectedFlag(ws.table, row, false, true, true);
    fs::create_directory(D("copies"));
    EXPECT_EQ(CopyFilesOfSelectedRows(ws, ui, D("copies")).failed, 0);
    EXPECT_TRUE(fs::exists(D("copies/b.mp3")));
    RefreshAllRows(ws, ui);
    const std::vector<std::string> moved{D("run/media/other/ARCHIVE2/Rock/a.mp3"),
                                         D("run/media/other/ARCHIVE2/b.mp3")};
    EXPECT_EQ(PathsOf("ARCHIVE2"), moved);
    EXPECT_EQ(ws.volumes[0].mountDirectory, D("run/media/other/ARCHIVE2"));
    EXPECT_TRUE(ws.Modified);
    ASSERT_TRUE(ws.undo.Undo(ws));
    EXPECT_EQ(PathsOf("ARCHIVE2"), (std::vector<std::string>{D("media/ARCHIVE2/Rock/a.mp3"),
                                                             D("media/ARCHIVE2/b.mp3")}));
    EXPECT_EQ(ws.volumes[0].mountDirectory, D("media/ARCHIVE2"));
    ASSERT_TRUE(ws.undo.Redo(ws));
    EXPECT_EQ(PathsOf("ARCHIVE2"), moved);

    // Only when asked does prune take the rows of a disk that is away.
    ASSERT_EQ(archive.Unmount(), "");
    RefreshAllRows(ws, ui);
    EXPECT_EQ(RemoveRowsOfMissingFiles(ws, ui), 0);
    EXPECT_EQ(RemoveRowsOfMissingFiles(ws, ui, true), 2);
    EXPECT_EQ(PathsOf("STICK"), std::vector<std::string>{D("media/STICK/c.mp3")});
}

TEST_F(LoopVolumesTest, TheMountTableNamesEachVolumeAsTheSystemsToolsDo) {
    LoopVolume archive(LoopVolume::Kind::Ext4, "My Disk", D("archive.img"));
    LoopVolume stick(StickKind(), "STICK", D("stick.img"));
    ASSERT_EQ(archive.MountAt(D("a")) + stick.MountAt(D("b")), "");
    std::vector<std::string> labels;
    for (const MountedVolume& volume : MountedVolumes())
        if (IsPathBelow(volume.mountPoint, root)) labels.push_back(volume.identity.label);
    EXPECT_EQ(labels, (std::vector<std::string>{"My Disk", "STICK"}));
    EXPECT_EQ(VolumeLabel(D("a")), "My Disk");
    EXPECT_EQ(VolumeLabel(D("a/..")), "");
    // A directory on the disk, not its root, is still the disk's for adding.
    fs::create_directories(D("b/Music"));
    WriteSong(D("b/Music/s.mp3"));
    AddDirectoryTree(ws, ui, decoder, D("b/Music"));
    EXPECT_EQ(ws.table.Cell(1, kDrive), "STICK");
    ASSERT_EQ(ws.volumes.size(), 1u);
    EXPECT_EQ(ws.volumes[0].mountDirectory, D("b"));
}

}  // namespace
}  // namespace trackfold
