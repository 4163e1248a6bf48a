// The commands of the desktop program that replace the table (Load, a recent file, a PLS import,
// a database opened from the desktop) offer to save a changed table first; files opened from the
// desktop are loaded or added in their order.

#include "app/openfiles.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>

#include "collect/importcommand.h"
#include "database/databasefile.h"
#include "database/filecommands.h"
#include "recordingui.h"
#include "songfiles.h"
#include "tempdir.h"

namespace trackfold::testing {
namespace {

struct ReplacingCommands : ::testing::Test {
    TempDir dir;
    Workspace ws;
    RecordingUi ui;
    Decoder decoder;
    std::string other;  // a database of one row, "Other"

    ReplacingCommands() {
        ws.FirstActivation = false;
        ws.currentDirectory = dir.path().string();
        other = dir.File("other.qtb");
        Workspace saved;
        saved.table.SetCell(1, kArtist, "Other");
        RecordingUi quiet;
        EXPECT_TRUE(SaveDatabase(saved, quiet, other));
        WriteFileBytes(dir.File("empty.pls"), "[playlist]\r\nNumberOfEntries=0\r\n");
    }
    // The table the user changed and has not saved.
    void Edited(const std::string& file) {
        ws.table.SetCell(1, kArtist, "Mine");
        ws.settings.databasePath = file;
        ws.Modified = true;
    }
    std::string SavedArtist(const std::string& file) {
        Workspace read;
        RecordingUi quiet;
        if (!LoadDatabase(read, quiet, file, true)) return "(none)";
        return std::string(read.table.Cell(1, kArtist));
    }
};

TEST_F(ReplacingCommands, AChangedTableIsOfferedForSavingBeforeItIsReplaced) {
    using Command = std::function<void(ReplacingCommands&)>;
    const struct {
        const char* name;
        Command run;
        const char* artistAfterNo;  // the replacing table's first artist
    } commands[] = {
        {"Load",
         [](ReplacingCommands& t) {
             t.ui.fileAnswers = {t.other};
             LoadCommand(t.ws, t.ui);
         },
         "Other"},
        {"recent file",
         [](ReplacingCommands& t) {
             t.ws.settings.recentDatabases[0] = t.other;
             LoadRecent(t.ws, t.ui, 1);
         },
         "Other"},
        {"PLS import",
         [](ReplacingCommands& t) {
             t.ui.fileAnswers = {t.dir.File("empty.pls")};
             ImportChosenPlaylist(t.ws, t.ui, t.decoder);
         },
         ""},
        {"database opened from the desktop",
         [](ReplacingCommands& t) { OpenNamedFiles(t.ws, t.ui, t.decoder, {"other.qtb"}); },
         "Other"},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.name);
        const std::string mine = dir.File("mine.qtb");
        std::filesystem::remove(mine);

        Edited(mine);
        ui.yesNoAnswers = {false};
        c.run(*this);
        ASSERT_EQ(ui.questions.size(), 1u);
        EXPECT_EQ(ui.questions[0].text, "Do you want to save changes to mine.qtb?");
        EXPECT_EQ(ws.table.Cell(1, kArtist), c.artistAfterNo);
        EXPECT_FALSE(std::filesystem::exists(mine));

        Edited(mine);
        ui.questions.clear();
        ui.yesNoAnswers = {true};
        c.run(*this);
        EXPECT_EQ(SavedArtist(mine), "Mine");
        EXPECT_EQ(ws.table.Cell(1, kArtist), c.artistAfterNo);

        // A save that fails keeps the table and its changes.
        Edited(dir.File("missing/mine.qtb"));
        ui.questions.clear();
        ui.yesNoAnswers = {true};
        c.run(*this);
        EXPECT_EQ(ws.table.Cell(1, kArtist), "Mine");
        EXPECT_TRUE(ws.Modified);

        // An unchanged table asks nothing.
        ws.Modified = false;
        ui.questions.clear();
        c.run(*this);
        EXPECT_TRUE(ui.questions.empty());
        EXPECT_EQ(ws.table.Cell(1, kArtist), c.artistAfterNo);
    }
}

TEST_F(ReplacingCommands, AnM3uImportAppendsWithoutAQuestion) {
    WriteFileBytes(dir.File("list.m3u"), "");
    Edited(dir.File("mine.qtb"));
    ui.fileAnswers = {dir.File("list.m3u")};
    ImportChosenPlaylist(ws, ui, decoder);
    EXPECT_TRUE(ui.questions.empty());
    EXPECT_EQ(ws.table.Cell(1, kArtist), "Mine");
}

TEST_F(ReplacingCommands, FilesOpenedFromTheDesktopAreLoadedOrAddedInTheirOrder) {
    const std::string song = WriteSong(dir.File("Abba - SOS.mp3"));
    WriteSong(dir.File("Blondie - Atomic.mp3"));
    // The database replaces the table; the songs after it join it, the one named twice once.
    EXPECT_TRUE(OpenNamedFiles(
        ws, ui, decoder,
        {"Abba - SOS.mp3", "other.qtb", "Blondie - Atomic.mp3", song, "Abba - SOS.mp3"}));
    const SongTable& table = ws.table;
    std::vector<std::string> artists;
    for (int r = 1; r <= table.LastRow(); ++r) artists.emplace_back(table.Cell(r, kArtist));
    EXPECT_EQ(artists, (std::vector<std::string>{"Abba", "Blondie", "Other"}));
    EXPECT_EQ(ws.settings.databasePath, other);

    // While another command runs nothing is opened; the caller tries again later.
    ws.commandRunning = true;
    EXPECT_FALSE(OpenNamedFiles(ws, ui, decoder, {"other.qtb"}));
    EXPECT_EQ(table.DataRowCount(), 3);
}

}  // namespace
}  // namespace trackfold::testing
