// The temporary file a killed write left beside its target goes at the next write into that
// directory, whichever command writes: a database save, a copy, a tag write.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <functional>
#include <string>

#include "childprocess.h"
#include "collect/fileutilities.h"
#include "database/databasefile.h"
#include "database/workspace.h"
#include "formats/tagwrite.h"
#include "recordingui.h"
#include "songfiles.h"
#include "tempdir.h"

namespace trackfold::testing {
namespace {

// Runs three writers, each in a new directory that holds two temporary files: one dated two hours
// back, one just written. The write itself must succeed, the old file must be gone afterwards and
// the recent one must still be there.
TEST(StaleLeftovers, GoAtTheNextWriteOfEveryKind) {
    TempDir outside;
    // The copy's source lies in a directory of its own, so that just the target is in the one
    // being checked.
    WriteSong(outside.File("source.mp3"));
    struct Case {
        const char* what;
        std::function<bool(Workspace&, UserInterface&, const TempDir&)> write;
    };
    const Case cases[] = {
        {"database save",
         [](Workspace& ws, UserInterface& ui, const TempDir& dir) {
             return SaveDatabase(ws, ui, dir.File("songs.qtb"));
         }},
        {"copy",
         [&](Workspace& ws, UserInterface& ui, const TempDir& dir) {
             return CopyWholeFile(ws, ui, outside.File("source.mp3"), dir.File("copy.mp3"));
         }},
        {"tag write",
         [](Workspace& ws, UserInterface&, const TempDir& dir) {
             TagFields texts;
             texts.Artist = "Abc";
             return static_cast<bool>(
                 WriteFileTags(dir.File("song.mp3"), texts, std::nullopt, ws.settings));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        WriteSong(dir.File("song.mp3"));
        const std::string leftover = dir.File(".trackfold-" + std::to_string(GonePid()) + "-1.tmp");
        // Both names carry a number from GonePid(), so that number cannot be what keeps this file;
        // its age is.
        const std::string fresh = dir.File(".trackfold-" + std::to_string(GonePid()) + "-2.tmp");
        WriteFileBytes(leftover, "half a save");
        WriteFileBytes(fresh, "a save under way");
        const std::time_t old = std::time(nullptr) - 2 * 3600;
        const struct timespec times[2] = {{old, 0}, {old, 0}};
        // The times are set after the file is written, as writing would renew them. The first of
        // the pair is the access time, the second the modification time.
        ASSERT_EQ(::utimensat(AT_FDCWD, leftover.c_str(), times, 0), 0);

        Workspace ws;
        ws.currentDirectory = dir.path().string();
        RecordingUi ui;
        EXPECT_TRUE(c.write(ws, ui, dir));
        EXPECT_FALSE(std::filesystem::exists(leftover));
        EXPECT_TRUE(std::filesystem::exists(fresh));
    }
}

}  // namespace
}  // namespace trackfold::testing
