// A database read ahead on its own thread and taken in by the load: whatever the file, the load
// ends as if it had read the file itself, with the same messages in the same order.

#include "database/databasepreload.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "database/databasefile.h"
#include "database/qtbformat.h"
#include "database/workspace.h"
#include "recordingui.h"
#include "tempdir.h"

namespace trackfold {
namespace {

using testing::RecordingUi;
using testing::TempDir;
using testing::WriteFileBytes;

std::string FileOf(const std::vector<std::string>& artists) {
    SongTable table;
    table.SetCell(1, kArtist, artists.at(0));
    for (std::size_t i = 1; i < artists.size(); ++i) {
        SongRow row;
        row.cells[kArtist] = artists[i];
        row.cells[kPath] = "/music/" + artists[i] + ".mp3";
        row.flag = static_cast<std::uint8_t>(i);
        table.Append(row);
    }
    return RenderQtb(table);
}

// A workspace at the first activation, its table not yet the file's.
Workspace StartWorkspace(const std::string& directory) {
    Workspace ws;
    ws.currentDirectory = directory;
    ws.SortColumn = kArtist;
    for (const char* artist : {"t1", "t2", "t3"}) {
        SongRow row;
        row.cells[kArtist] = artist;
        ws.table.Append(row);
    }
    ws.cursor.row = 3;
    ws.settings.databasePath = "/old.qtb";
    return ws;
}

struct PreloadCase {
    const char* name;
    std::optional<std::string> bytes;  // the file at the read; none: no file
    // The file at the load, put in place by a rename after the read began; none: unchanged.
    std::optional<std::string> laterBytes = std::nullopt;
    bool directory = false;
    bool loadAnotherFile = false;
    std::size_t progressShown = 0;  // checked where not 0
    int preloadKey = kArtist;       // the load sorts on the Artist key
};

TEST(DatabasePreload, TheLoadEndsAsIfItHadReadTheFileItself) {
    std::vector<std::string> many;
    for (int i = 0; i < 2050; ++i) many.push_back("a" + std::to_string(10000 + i));
    // Rows 1024 and 1025 swapped: the one pair out of order spans a step of the progress.
    std::vector<std::string> acrossStep = many;
    std::swap(acrossStep[1023], acrossStep[1024]);
    std::string damaged = FileOf({"x", "y", "z"});
    damaged.replace(261, 4, std::string("\x04\x00\x00\x00", 4));
    const PreloadCase cases[] = {
        {"rows in order, with progress", FileOf(many), std::nullopt, false, false, 4},
        {"rows out of order", FileOf({"c", "a", "b"})},
        {"the input row saved above the songs", FileOf({"", "b", "a"})},
        {"one pair out of order across a progress step", FileOf(acrossStep)},
        {"missing file", std::nullopt},
        {"a directory", std::nullopt, std::nullopt, true},
        {"refused header", std::string("QTBDB")},
        {"damaged row", damaged},
        {"replaced after the read began", FileOf({"old"}), FileOf({"new2", "new1"})},
        {"another file loaded", FileOf({"read"}), std::nullopt, false, true},
        {"sorted ahead on another key", FileOf({"c", "a", "b"}), std::nullopt, false, false, 0,
         kComment},
        {"not sorted ahead", FileOf({"c", "a", "b"}), std::nullopt, false, false, 0, kSortNone},
    };
    for (const PreloadCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string file = dir.File("songs.qtb");
        if (c.directory) std::filesystem::create_directory(file);
        if (c.bytes) WriteFileBytes(file, *c.bytes);
        std::string loaded = file;

        std::optional<DatabasePreload> preload(std::in_place, file, SortOrderOf(c.preloadKey, false));
        if (c.laterBytes) {
            WriteFileBytes(dir.File("next.qtb"), *c.laterBytes);
            ASSERT_EQ(std::rename(dir.File("next.qtb").c_str(), file.c_str()), 0);
        }
        if (c.loadAnotherFile) {
            loaded = dir.File("other.qtb");
            WriteFileBytes(loaded, FileOf({"other"}));
        }
        Workspace ahead = StartWorkspace(dir.path().string());
        RecordingUi aheadUi;
        const bool aheadLoaded = LoadDatabase(ahead, aheadUi, loaded, true, &*preload);
        preload.reset();

        Workspace direct = StartWorkspace(dir.path().string());
        RecordingUi directUi;
        EXPECT_EQ(aheadLoaded, LoadDatabase(direct, directUi, loaded, true));
        EXPECT_EQ(RenderQtb(ahead.table), RenderQtb(direct.table));
        EXPECT_EQ(ahead.cursor.row, direct.cursor.row);
        EXPECT_EQ(ahead.Modified, direct.Modified);
        EXPECT_EQ(ahead.settings.databasePath, direct.settings.databasePath);
        EXPECT_EQ(aheadUi.statuses, directUi.statuses);
        EXPECT_EQ(aheadUi.splashProgress, directUi.splashProgress);
        if (c.progressShown) {
            EXPECT_EQ(aheadUi.splashProgress.size(), c.progressShown);
        }
        EXPECT_EQ(aheadUi.statusLines, directUi.statusLines);
        EXPECT_EQ(aheadUi.MessageTexts(), directUi.MessageTexts());
        EXPECT_EQ(aheadUi.fieldTexts, directUi.fieldTexts);
        EXPECT_EQ(aheadUi.repaints, directUi.repaints);
        EXPECT_EQ(aheadUi.paintSuspension, 0);
        EXPECT_EQ(aheadUi.genreButtonVisible, true);
    }
}

// The read is the file's rows in the key's order, not only the same messages.
TEST(DatabasePreload, ATakenReadHoldsTheFilesRows) {
    TempDir dir;
    const std::string file = dir.File("songs.qtb");
    WriteFileBytes(file, FileOf({"c", "a", "b"}));
    DatabasePreload preload(file, SortOrderOf(kArtist, false));
    DatabasePreload::Read read = preload.Take();
    EXPECT_TRUE(read.file.found);
    EXPECT_EQ(read.result.status, QtbStatus::Ok);
    EXPECT_EQ(read.table.DataRowCount(), 3);
    EXPECT_EQ(read.sortedBy, SortOrderOf(kArtist, false));
    EXPECT_EQ(read.table.Cell(1, kArtist), "a");
    EXPECT_EQ(read.table.Flag(1), 1);
    EXPECT_EQ(read.file, DatabasePreload::StateOf(file));

    // A table saved while its input row sorted first has it last again.
    WriteFileBytes(file, FileOf({"", "b", "a"}));
    DatabasePreload again(file, SortOrderOf(kArtist, false));
    read = again.Take();
    EXPECT_EQ(read.table.Cell(1, kArtist), "a");
    EXPECT_TRUE(read.table.IsInputRow(3));
}

}  // namespace
}  // namespace trackfold
