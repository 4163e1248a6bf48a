// The volumes file beside a database, and where each known volume is found now.
#include "database/knownvolumes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/rowprimitives.h"
#include "database/volumesnow.h"
#include "database/workspace.h"
#include "recordingui.h"
#include "tempdir.h"

namespace trackfold {
namespace {

using testing::TempDir;

// Tabs separate the fields and line ends the volumes, so both must be escaped inside a text, as
// must the backslash. The label "#1" must not be taken for a comment like the file's first line.
TEST(VolumesFileTest, AwkwardTextsComeBackAsTheyWent) {
    const std::vector<KnownVolume> volumes = {
        {"ARCHIVE2", "0f3c5e1a-8b9d-4c2e-a1f0-123456789abc", "/media/me/ARCHIVE2", 1767494494,
         123456789},
        {"Tab\there\\and\nline", "", "/mnt/a\rb", 0, 0},
        {"#1", "", "/media/cdrom", 0, 0},
    };
    const std::string text = RenderVolumesFile(volumes);
    // The heading is 21 characters long with its line end at index 21. Searching from 22 therefore
    // finds the end of the first volume's line, and the + 1 keeps that line end in the compared
    // text.
    EXPECT_EQ(text.substr(0, text.find('\n', 22) + 1),
              "# trackfold volumes 1\n"
              "ARCHIVE2\t0f3c5e1a-8b9d-4c2e-a1f0-123456789abc\t/media/me/ARCHIVE2\t"
              "2026-01-04T02:41:34Z\t123456789\n");
    EXPECT_EQ(ParseVolumesFile(text), volumes);
}

TEST(VolumesFileTest, DamagedLinesArePassedOverAndBadFieldsReadAsUnknown) {
    const std::vector<KnownVolume> volumes = ParseVolumesFile(
        "junk without tabs\n"
        "\tno label\t/x\t\t0\n"
        "TOO\tFEW\n"
        "A\tu\t/a\t2026-13-99T99:99:99\tlots\r\n"
        "B\t\t/b\t2026-01-04T02:41:34Z\t7\t\n"  // six fields
        "A\tu2\t/a2\t\t5");                     // no line end; the later A counts
    // Lines without exactly five fields or without a label are dropped, which takes out the first
    // three and B. Both A lines are kept at first, but a label appears once in the result and the
    // later line replaces the earlier.
    ASSERT_EQ(volumes.size(), 1u);
    EXPECT_EQ(volumes[0], (KnownVolume{"A", "u2", "/a2", 0, 5}));
    EXPECT_EQ(ParseVolumeTime("2026-01-04T02:41:34Z"), 1767494494);
    // A time must have the exact form and name a real day; a blank instead of the T, or 30
    // February, gives 0. Zero stands for unknown and is written as an empty text, so it survives a
    // round trip.
    EXPECT_EQ(ParseVolumeTime("2026-01-04 02:41:34Z"), 0);
    EXPECT_EQ(ParseVolumeTime("2026-02-30T02:41:34Z"), 0);
    EXPECT_EQ(VolumeTimeText(0), "");
}

TEST(VolumesFileTest, WrittenBesideTheDatabaseAndRemovedWhenNoneIsLeft) {
    TempDir dir;
    const std::string db = dir.File("songs.qtb");
    const std::vector<KnownVolume> volumes = {{"CD1", "", "/media/cdrom", 0, 0}};
    ASSERT_TRUE(WriteVolumesFile(db, volumes));
    EXPECT_EQ(ReadVolumesFile(db), volumes);
    // An empty list deletes the file instead of writing a bare heading, and a file that is absent
    // reads as an empty list.
    ASSERT_TRUE(WriteVolumesFile(db, {}));
    EXPECT_FALSE(std::filesystem::exists(VolumesFilePath(db)));
    EXPECT_TRUE(ReadVolumesFile(db).empty());
}

MountedVolume Mount(const std::string& point, const std::string& label, const std::string& uuid) {
    return {point, "ext4", 0, {label, uuid}};
}

TEST(VolumesNowTest, AKnownVolumeIsFoundByItsUuidElseByItsLabel) {
    struct Case {
        const char* what;
        KnownVolume known;
        std::vector<MountedVolume> mounted;
        std::string mountedAt;  // empty: offline
    };
    // A recorded uuid outranks the label: u-1 is found under a new name, while a disk with the
    // right name but u-2 is not taken. Only a mount at the recorded place with neither label nor
    // uuid gets the benefit of the doubt. Without a recorded uuid the label decides, and the
    // recorded place is preferred over an earlier entry in the mount list.
    const KnownVolume byUuid{"ARCHIVE2", "u-1", "/media/me/ARCHIVE2"};
    const KnownVolume byLabel{"CD1", "", "/media/cdrom"};
    const Case cases[] = {
        {"in place",
         byUuid,
         {Mount("/media/me/ARCHIVE2", "ARCHIVE2", "u-1")},
         "/media/me/ARCHIVE2"},
        {"moved", byUuid, {Mount("/run/media/o/X", "RENAMED", "u-1")}, "/run/media/o/X"},
        {"another disk of that name", byUuid, {Mount("/media/me/ARCHIVE2", "ARCHIVE2", "u-2")}, ""},
        {"not plugged in", byUuid, {Mount("/", "", "root")}, ""},
        {"unreadable identity in place",
         byUuid,
         {Mount("/media/me/ARCHIVE2", "", "")},
         "/media/me/ARCHIVE2"},
        {"by label elsewhere", byLabel, {Mount("/media/cdrom1", "CD1", "date")}, "/media/cdrom1"},
        {"the recorded place wins",
         byLabel,
         {Mount("/media/cdrom1", "CD1", ""), Mount("/media/cdrom", "CD1", "")},
         "/media/cdrom"},
        {"another label in place", byLabel, {Mount("/media/cdrom", "CD2", "")}, ""},
    };
    for (const Case& c : cases) {
        // Just one volume is known in each case, so its index is 0.
        const VolumesNow now({c.known}, c.mounted);
        EXPECT_EQ(now.MountedAt(0), c.mountedAt) << c.what;
        EXPECT_EQ(now.IsOffline(0), c.mountedAt.empty()) << c.what;
    }
}

TEST(VolumesNowTest, RowsBelongToAVolumeByDriveAndPathAndFollowItsMount) {
    Workspace ws;
    testing::RecordingUi ui;
    // Only the first row belongs to the volume. The second has a path outside the mount point, the
    // third another drive, and the fourth a directory whose name merely begins with the same
    // letters, so a plain prefix comparison would wrongly accept it.
    const std::pair<const char*, const char*> rows[] = {
        {"ARCHIVE2", "/media/me/ARCHIVE2/Rock/a.mp3"},
        {"ARCHIVE2", "/home/me/typed-by-hand.mp3"},
        {"OTHER", "/media/me/ARCHIVE2/b.mp3"},
        {"ARCHIVE2", "/media/me/ARCHIVE22/c.mp3"},
    };
    for (const auto& [drive, path] : rows) {
        RowCells cells;
        cells[kDrive] = drive;
        cells[kPath] = path;
        PutRow(ws, ui, ws.table.LastRow(), cells, false, false, false, false);
    }
    const VolumesNow now({{"ARCHIVE2", "u-1", "/media/me/ARCHIVE2"}},
                         {Mount("/run/media/o/ARCHIVE2", "ARCHIVE2", "u-1")});
    // The result is an index into the known volumes. For the path, the recorded mount point is
    // exchanged for the present one and the rest, /Rock/a.mp3, is kept.
    EXPECT_EQ(now.VolumeOfRow(ws.table, 1), 0);
    EXPECT_EQ(now.RowPathNow(ws.table, 1), "/run/media/o/ARCHIVE2/Rock/a.mp3");
    for (int row = 2; row <= 4; ++row) {
        EXPECT_EQ(now.VolumeOfRow(ws.table, row), VolumesNow::kNoVolume) << row;
        EXPECT_EQ(now.RowPathNow(ws.table, row), ws.table.Cell(row, kPath)) << row;
    }
    // With nothing mounted the row keeps its stored path. Row 2 belongs to no volume and so cannot
    // be offline.
    const VolumesNow away({{"ARCHIVE2", "u-1", "/media/me/ARCHIVE2"}}, {});
    EXPECT_TRUE(away.IsRowOffline(ws.table, 1));
    EXPECT_EQ(away.RowPathNow(ws.table, 1), "/media/me/ARCHIVE2/Rock/a.mp3");
    EXPECT_FALSE(away.IsRowOffline(ws.table, 2));
}

}  // namespace
}  // namespace trackfold
