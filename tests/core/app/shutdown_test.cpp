// The quit of the desktop program after the command line added to its database meanwhile: an
// unchanged table is not saved over the added rows, and a changed one asks first.

#include "app/shutdown.h"

#include <gtest/gtest.h>

#include <string>

#include "database/databasefile.h"
#include "database/qtbformat.h"
#include "database/workspace.h"
#include "processrun.h"
#include "recordingui.h"
#include "songfiles.h"
#include "tempdir.h"

namespace trackfold::testing {
namespace {

class QuitAfterAnAdd : public ::testing::Test {
  protected:
    // The desktop program has the database open; then `trackfold-cli add` adds a song to it.
    void SetUp() override {
        WriteSong(dir.File("first.mp3"));
        WriteSong(dir.File("added.mp3"));
        ASSERT_EQ(Add("first.mp3").status, 0);
        ws.currentDirectory = dir.path().string();
        ws.settings.loadAndSaveDatabase = true;
        ws.settings.databasePath = db;
        ASSERT_TRUE(LoadDatabase(ws, ui, db, true));
        ASSERT_EQ(Add("added.mp3").status, 0);
        withAdd = ReadFileBytes(db);
    }

    ProgramRun Add(const std::string& name) const {
        return RunProgram(TRACKFOLD_CLI_PATH,
                          {"--settings", dir.File("none.ini"), "--db", db, "add", dir.File(name)});
    }

    TempDir dir;
    const std::string db = dir.File("songs.qtb");
    Workspace ws;
    RecordingUi ui;
    std::string withAdd;
};

TEST_F(QuitAfterAnAdd, AnUnchangedTableIsNotSaved) {
    EXPECT_TRUE(SaveDatabaseOnQuit(ws, ui));
    SaveDatabaseAtExit(ws, ui);
    EXPECT_TRUE(ui.threeWayQuestions.empty());
    EXPECT_EQ(ReadFileBytes(db), withAdd);
}

TEST_F(QuitAfterAnAdd, AChangedTableAsksAndLosesNoRowUnlessToldTo) {
    struct Case {
        const char* what;
        int answer;  // Reload, Save anyway, Cancel
        bool mayEnd;
    };
    const Case cases[] = {
        {"reload", 0, true},
        {"save anyway", 1, true},
        {"cancel: the program goes on", 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFileBytes(db, withAdd);
        ui = RecordingUi();
        ASSERT_TRUE(LoadDatabase(ws, ui, db, true));
        ws.table.SetCell(1, kArtist, "Edited");
        ws.Modified = true;
        // The added row is taken away and brought back: the file is another one than was read.
        ASSERT_EQ(RunProgram(TRACKFOLD_CLI_PATH, {"--settings", dir.File("none.ini"), "--db", db,
                                                  "delete-row", "1"})
                      .status,
                  0);
        ASSERT_EQ(Add("first.mp3").status, 0);
        const std::string theirs = ReadFileBytes(db);

        ui.threeWayAnswers = {c.answer};
        EXPECT_EQ(SaveDatabaseOnQuit(ws, ui), c.mayEnd);
        ASSERT_EQ(ui.threeWayQuestions.size(), 1u);
        EXPECT_TRUE(ui.threeWayQuestions[0].text.starts_with(
            db + " was changed by another program since it was opened."));
        EXPECT_EQ(ReadFileBytes(db), c.answer == 1 ? RenderQtb(ws.table) : theirs);
        EXPECT_EQ(ws.table.Cell(1, kArtist) == "Edited", c.answer != 0);
        // A later end of the program saves nothing the user did not choose to.
        SaveDatabaseAtExit(ws, ui);
        EXPECT_EQ(ui.threeWayQuestions.size(), c.answer == 2 ? 2u : 1u);
    }
}

}  // namespace
}  // namespace trackfold::testing
