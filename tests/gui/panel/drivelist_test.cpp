// Which mounts the drive box offers, and which of them a path belongs to.

#include "panel/drivelist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trackfold {
namespace {

TEST(DriveListTest, APathBelongsToTheVolumeMountedClosestAboveIt) {
    const std::vector<MountedDrive> drives = {
        {"/", {}}, {"/media/cdrom0", {}}, {"/mnt/usb", {}}, {"/run/media/me/STICK", {}}};
    struct Case {
        const char* path;
        std::size_t drive;
    };
    const Case cases[] = {
        {"/home/me/song.mp3", 0},       {"/run/media/me/STICK/a/song.mp3", 3},
        {"/run/media/me/STICK", 3},     {"/run/media/me/STICKY/song.mp3", 0},
        {"/media/cdrom0/track.mp3", 1}, {"/mnt/usb/x.mp3", 2},
        {"/mnt/usb2/x.mp3", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(DriveOf(drives, c.path), c.drive) << c.path;
}

}  // namespace
}  // namespace trackfold
