// Which mounts the drive box offers, and which of them a path belongs to.

#include "panel/drivelist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/rowprimitives.h"
#include "database/timecell.h"
#include "recordingui.h"

namespace trackfold {
namespace {

TEST(DriveListTest, APathBelongsToTheVolumeMountedClosestAboveIt) {
    // The expected values below are indexes into this list; "/" at 0 takes each path that no other
    // mount covers.
    const std::vector<MountedDrive> drives = {
        {"/", {}}, {"/media/cdrom0", {}}, {"/mnt/usb", {}}, {"/run/media/me/STICK", {}}};
    struct Case {
        const char* path;
        std::size_t drive;
    };
    // A mount must match whole directory names: /run/media/me/STICKY begins with the letters of
    // STICK but is another directory, so it falls to "/", and so does /mnt/usb2.
    const Case cases[] = {
        {"/home/me/song.mp3", 0},       {"/run/media/me/STICK/a/song.mp3", 3},
        {"/run/media/me/STICK", 3},     {"/run/media/me/STICKY/song.mp3", 0},
        {"/media/cdrom0/track.mp3", 1}, {"/mnt/usb/x.mp3", 2},
        {"/mnt/usb2/x.mp3", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(DriveOf(drives, c.path), c.drive) << c.path;
}

TEST(DriveListTest, TheCatalogueVolumesThatAreNotMountedFollowTheMountedOnes) {
    Workspace ws;
    testing::RecordingUi ui;
    for (const char* path : {"/nowhere/ARCHIVE2/a.mp3", "/nowhere/ARCHIVE2/b.mp3"}) {
        RowCells cells;
        cells[kDrive] = "ARCHIVE2";
        cells[kPath] = path;
        // 90,000 milliseconds, so the two rows add up to the 00:03:00 in the caption.
        cells[kTime] = MakeTimeCell(90'000);
        PutRow(ws, ui, ws.table.LastRow(), cells, true, false, false, false);
    }
    // Neither the id nor the directory exists here, so the volume counts as offline. Its 1536
    // bytes show as 1.50 KiB, and the seconds since 1970 as a UTC time.
    ws.volumes.push_back({"ARCHIVE2", "no-such-uuid", "/nowhere/ARCHIVE2", 1767494494, 1536});
    const std::vector<MountedDrive> drives = DrivesOfCatalogue(ws);
    // The machine's own mounts may stand between the two, so just the first and the last entry are
    // checked.
    ASSERT_GE(drives.size(), 2u);
    EXPECT_EQ(drives.front().root, "/");
    const MountedDrive& offline = drives.back();
    EXPECT_EQ(offline.root, "");
    EXPECT_EQ(DriveCaption(offline).toStdString(),
              "ARCHIVE2 (offline): 2 rows, 00:03:00, 1.50 KiB, refreshed 2026-01-04T02:41:34Z");
    // No path lies on a volume that is not mounted.
    EXPECT_EQ(drives[DriveOf(drives, "/nowhere/ARCHIVE2/a.mp3")].root, "/");
}

}  // namespace
}  // namespace trackfold
