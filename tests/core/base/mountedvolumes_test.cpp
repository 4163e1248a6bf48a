// The mount table, and the labels and UUIDs read from file systems' first bytes.
#include "base/mountedvolumes.h"

#include <gtest/gtest.h>

#include <string>

#include "loopvolume.h"
#include "processrun.h"
#include "tempdir.h"

namespace trackfold {
namespace {

using testing::SystemTool;
using testing::TempDir;

TEST(MountTableTest, PseudoFileSystemsAreLeftOutAndUserMountsKept) {
    struct Case {
        const char* type;
        const char* root;
        bool pseudo;
    };
    // The place counts as well as the type: /run/media is kept although it lies below /run, and
    // /run/mediaextra shows that whole path parts are compared. FUSE types are not judged alike:
    // sshfs stays, gvfsd-fuse goes.
    const Case cases[] = {
        {"ext4", "/", false},
        {"vfat", "/run/media/me/STICK", false},
        {"iso9660", "/run/media/me/AUDIO CD", false},
        {"vfat", "/media/me/STICK", false},
        {"iso9660", "/media/cdrom0", false},
        {"ntfs3", "/mnt/windows", false},
        {"fuse.sshfs", "/mnt/server", false},
        {"tmpfs", "/run/user/1000", true},
        {"tmpfs", "/run", true},
        {"ext4", "/run/mediaextra", true},
        {"proc", "/proc", true},
        {"sysfs", "/sys", true},
        {"devtmpfs", "/dev", true},
        {"cgroup2", "/sys/fs/cgroup", true},
        {"fuse.gvfsd-fuse", "/home/me/.gvfs", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPseudoFileSystem(c.type, c.root), c.pseudo) << c.type << " " << c.root;
}

TEST(MountTableTest, AMountInfoLineGivesItsPlaceDeviceTypeAndSource) {
    // The kernel writes a space in a path as an octal 040 escape. A varying number of optional
    // fields, two here and none in the line below, stands before the lone dash, so type and source
    // have to be found from the dash and not by position.
    const auto entry = ParseMountInfoLine(
        "51 32 7:0 / /media/me/My\\040Disk rw,relatime shared:1 master:2 - ext4 /dev/loop0 rw");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->mountPoint, "/media/me/My Disk");
    EXPECT_EQ(entry->fileSystemRoot, "/");
    EXPECT_EQ(entry->major, 7u);
    EXPECT_EQ(entry->minor, 0u);
    EXPECT_EQ(entry->fileSystemType, "ext4");
    EXPECT_EQ(entry->source, "/dev/loop0");
    const auto bind =
        ParseMountInfoLine("60 32 8:1 /home/me/music /srv/music rw - ext4 /dev/sda1 rw");
    ASSERT_TRUE(bind);
    EXPECT_EQ(bind->fileSystemRoot, "/home/me/music");
    // A device number without its colon, or a line cut short, gives no entry at all instead of a
    // half-filled one.
    EXPECT_FALSE(ParseMountInfoLine("51 32 7-0 / /x rw - ext4 /dev/loop0 rw"));
    EXPECT_FALSE(ParseMountInfoLine("51 32"));
}

TEST(MountTableTest, PathsBelowADirectory) {
    EXPECT_TRUE(IsPathBelow("/media/a/x.mp3", "/media/a"));
    EXPECT_TRUE(IsPathBelow("/media/a", "/media/a"));
    // The match must end where a path part ends, or /media/ab would count as below /media/a.
    EXPECT_FALSE(IsPathBelow("/media/ab/x.mp3", "/media/a"));
    EXPECT_TRUE(IsPathBelow("/x", "/"));
    EXPECT_FALSE(IsPathBelow("x.mp3", "/"));
}

// The first bytes of an image made by the system's own mkfs, and what blkid says of it.
struct MadeImage {
    std::string head;
    std::string label;
    std::string uuid;
    std::string skipped;  // why it could not be made
};

MadeImage MakeImage(const TempDir& dir, const std::string& mkfs,
                    const std::vector<std::string>& options) {
    MadeImage made;
    const std::string image = dir.File(mkfs + ".img");
    if (SystemTool(mkfs).empty() || SystemTool("blkid").empty()) {
        made.skipped = mkfs + " or blkid is not installed";
        return made;
    }
    // Four MiB of zeros, written anew each time because both FAT kinds use the same image name and
    // nothing of the earlier one may remain.
    testing::WriteFileBytes(image, std::string(4 << 20, '\0'));
    std::vector<std::string> args = options;
    args.push_back(image);
    if (testing::RunProgram(SystemTool(mkfs), args).status != 0) {
        made.skipped = mkfs + " failed";
        return made;
    }
    // The decoder gets these bytes and no more, so one that needed a later part of the image would
    // fail here.
    made.head = testing::ReadFileBytes(image).substr(0, kVolumeHeadBytes);
    auto value = [&](const char* tag) {
        // With -p, blkid probes the image itself and bypasses its cache; the line end it prints is
        // cut off below.
        std::string out =
            testing::RunProgram(SystemTool("blkid"), {"-p", "-o", "value", "-s", tag, image}).out;
        while (!out.empty() && out.back() == '\n') out.pop_back();
        return out;
    };
    made.label = value("LABEL");
    made.uuid = value("UUID");
    return made;
}

TEST(VolumeHeadTest, OurDecodersAgreeWithBlkidOnImagesMadeByMkfs) {
    TempDir dir;
    // FAT32 keeps its label and serial number at other offsets than the smaller FAT kinds, so it
    // is forced with -F 32 as a case of its own.
    const std::pair<const char*, std::vector<std::string>> kinds[] = {
        {"mkfs.ext4", {"-q", "-F", "-L", "ARCHIVE2"}},
        {"mkfs.ext2", {"-q", "-F", "-L", "Old Disk"}},
        {"mkfs.vfat", {"-n", "STICK"}},
        {"mkfs.vfat", {"-F", "32", "-n", "BIG STICK"}},
    };
    for (const auto& [mkfs, options] : kinds) {
        const MadeImage made = MakeImage(dir, mkfs, options);
        if (!made.skipped.empty()) {
            std::cout << "skipped " << mkfs << ": " << made.skipped << '\n';
            continue;
        }
        const auto id = DecodeVolumeHead(made.head);
        ASSERT_TRUE(id) << mkfs;
        EXPECT_EQ(id->label, made.label) << mkfs;
        EXPECT_EQ(id->uuid, made.uuid) << mkfs;
        // Two empty values would agree as well; this makes sure there was something to compare.
        EXPECT_FALSE(id->uuid.empty()) << mkfs;
    }
}

// A primary volume descriptor at sector 16, and optionally a UDF recognition sequence after it.
std::string IsoHead(const std::string& volumeId, const std::string& created, bool udf) {
    std::string head(kVolumeHeadBytes, '\0');
    const std::size_t pvd = 16 * 2048;
    head[pvd] = 1;
    head.replace(pvd + 1, 5, "CD001");
    // ISO 9660 pads the name with spaces to 32 bytes, which the decoder has to drop.
    head.replace(pvd + 40, 32, (volumeId + std::string(32, ' ')).substr(0, 32));
    head.replace(pvd + 813, 16, created);
    // Zeros mean an unset modification date, so the UUID has to come from the creation date before
    // it.
    head.replace(pvd + 830, 16, std::string(16, '0'));
    if (udf) head.replace(pvd + 2048 * 2 + 1, 5, "NSR02");
    return head;
}

TEST(VolumeHeadTest, DiscsAndDamagedBytes) {
    const auto cd = DecodeVolumeHead(IsoHead("AUDIO_CD", "2027010402313400", false));
    ASSERT_TRUE(cd);
    EXPECT_EQ(cd->label, "AUDIO_CD");
    EXPECT_EQ(cd->uuid, "2027-01-04-02-31-34-00");
    // With both dates unset the disc is still recognised, only without a UUID.
    const auto undated = DecodeVolumeHead(IsoHead("X", std::string(16, '0'), false));
    ASSERT_TRUE(undated);
    EXPECT_EQ(undated->uuid, "");
    // A UDF disc, and bytes that are no file system we read: left to the block-device library.
    EXPECT_FALSE(DecodeVolumeHead(IsoHead("DVD", "2027010402313400", true)));
    EXPECT_FALSE(DecodeVolumeHead(std::string(kVolumeHeadBytes, '\0')));
    EXPECT_FALSE(DecodeVolumeHead(""));
    // Cut short inside the ext superblock: no read beyond the bytes.
    std::string ext(1100, '\0');
    // The ext magic number 0xEF53 lies low byte first at 1080 and fits in the 1100 bytes, but the
    // UUID at 1128 and the label at 1144 do not.
    ext[1024 + 56] = '\x53';
    ext[1024 + 57] = '\xEF';
    EXPECT_FALSE(DecodeVolumeHead(ext));
}

}  // namespace
}  // namespace trackfold
