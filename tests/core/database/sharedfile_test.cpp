// A database file that other programs write too: saves take the writers' lock and never land
// unasked over a file changed since it was read, and a load completes the rows from the journal
// of a rename that was killed before its save.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <utility>
#include <string>
#include <vector>

#include "database/databasefile.h"
#include "database/databaselock.h"
#include "database/qtbformat.h"
#include "database/renamejournal.h"
#include "database/workspace.h"
#include "lockholder.h"
#include "recordingui.h"
#include "tempdir.h"

namespace trackfold::testing {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Puts paths[i] in row i + 1, since row 0 holds the titles. A cleared table still has one empty
// data row, so the first path overwrites row 1 and only the later ones are appended; appending the
// first too would leave an empty row above it.
void Fill(SongTable& table, const std::vector<std::string>& paths) {
    table.Clear();
    for (std::size_t i = 0; i < paths.size(); ++i) {
        SongRow row;
        row.cells[kArtist] = "Artist " + std::to_string(i);
        row.cells[kPath] = paths[i];
        if (i == 0)
            table.SetRow(1, row);
        else
            table.Append(row);
    }
}

// Renders the rows as the database writer does, so one helper gives both the files the tests put
// on disk and the bytes they expect to find there.
std::string FileOf(const std::vector<std::string>& paths) {
    SongTable table;
    Fill(table, paths);
    return RenderQtb(table);
}

// Copies each cell into a string of its own, so the result still holds after the table is edited
// or reloaded.
std::vector<std::string> PathColumn(const SongTable& table) {
    std::vector<std::string> paths;
    for (int r = 1; r <= table.LastRow(); ++r) paths.emplace_back(table.Cell(r, kPath));
    return paths;
}

class SharedDatabase : public ::testing::Test {
  protected:
    void SetUp() override { ws.currentDirectory = dir.path().string(); }

    // The workspace has loaded `paths` from the file and changed the table since.
    void LoadAndChange(const std::vector<std::string>& paths) {
        WriteFileBytes(file, FileOf(paths));
        // ASSERT_TRUE may only stand in a function returning void, and a failure leaves this
        // helper, not the test that called it.
        ASSERT_TRUE(LoadDatabase(ws, ui, file, true));
        ws.table.SetCell(1, kPath, "/music/edited.mp3");
        // The edit above goes straight to the table and not through a command, so the workspace is
        // marked as changed by hand.
        ws.Modified = true;
    }

    // Must stay above file, whose initializer calls dir.File: members are built in the order they
    // are declared.
    TempDir dir;
    const std::string file = dir.File("songs.qtb");
    Workspace ws;
    RecordingUi ui;
};

TEST_F(SharedDatabase, ASaveOverAFileChangedSinceItWasReadAsksFirst) {
    // Differs from our table in row 1 and has a row more, so neither the file nor the table can be
    // taken for the other side's.
    const std::string theirs = FileOf({"/music/a.mp3", "/music/b.mp3", "/music/added.mp3"});
    struct Case {
        const char* what;
        int answer;  // Reload, Save anyway, Cancel
        bool result;
        bool fileIsOurs;
        std::vector<std::string> tableAfter;
    };
    const Case cases[] = {
        {"reload: our edits are lost", 0, true, false,
         {"/music/a.mp3", "/music/b.mp3", "/music/added.mp3"}},
        {"save anyway", 1, true, true, {"/music/edited.mp3", "/music/b.mp3"}},
        {"cancel", 2, false, false, {"/music/edited.mp3", "/music/b.mp3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new workspace and a new ui for each case, so that no question, answer or knowledge of
        // the file is carried over from the case before.
        ws = Workspace();
        ws.currentDirectory = dir.path().string();
        ui = RecordingUi();
        LoadAndChange({"/music/a.mp3", "/music/b.mp3"});
        const std::string ours = RenderQtb(ws.table);
        // Another program's save: a new file renamed over the old one.
        WriteFileBytes(dir.File("theirs"), theirs);
        // The rename replaces the name in one step, so the save meets a different file under the
        // same path and not the old one written in place.
        fs::rename(dir.File("theirs"), file);

        ui.threeWayAnswers = {c.answer};
        EXPECT_EQ(SaveDatabase(ws, ui, file), c.result);
        ASSERT_EQ(ui.threeWayQuestions.size(), 1u);
        EXPECT_EQ(ui.threeWayQuestions[0].text,
                  file + " was changed by another program since it was opened.\r\rReload reads "
                         "it again: the changes made here are lost. Save anyway replaces it with "
                         "this table.");
        EXPECT_EQ(ui.threeWayQuestions[0].answers,
                  (std::array<std::string, 3>{"Reload", "Save anyway", "Cancel"}));
        EXPECT_EQ(ReadFileBytes(file), c.fileIsOurs ? ours : theirs);
        EXPECT_EQ(PathColumn(ws.table), c.tableAfter);
        // Reload and Save anyway both end with table and file alike, so Modified is cleared; after
        // Cancel the edits are still unsaved and it stays set.
        EXPECT_EQ(ws.Modified, !c.result);
        // Once the file is the one read or written, the next save asks nothing.
        if (c.result) {
            // Marked as changed again so that the second save has something to write. The count
            // staying at 1 shows that the first save or the reload updated what is known of the
            // file.
            ws.Modified = true;
            EXPECT_TRUE(SaveDatabase(ws, ui, file));
            EXPECT_EQ(ui.threeWayQuestions.size(), 1u);
        }
    }
}

TEST_F(SharedDatabase, AFileMadeByAnotherProgramAfterAMissingLoadIsNotSavedOverUnasked) {
    ws.settings.databasePath = file;
    // There is no file yet, so the load fails. That absence is the state the later save has to
    // compare with.
    EXPECT_FALSE(LoadDatabase(ws, ui, file, true));
    WriteFileBytes(file, FileOf({"/music/added.mp3"}));
    ws.Modified = true;
    EXPECT_FALSE(SaveDatabase(ws, ui, file));
    EXPECT_EQ(ui.threeWayQuestions.size(), 1u);
    EXPECT_EQ(ReadFileBytes(file), FileOf({"/music/added.mp3"}));
}

TEST_F(SharedDatabase, ASaveWaitsForAnotherWriterAndGivesUpWithItsProcessId) {
    LoadAndChange({"/music/a.mp3"});
    const std::string before = ReadFileBytes(file);
    {
        // Held only to the end of this block, so that the second holder below can take the same
        // lock.
        LockHeldElsewhere other(DatabaseLockPath(file));
        ws.databaseLockWait = 50ms;
        EXPECT_FALSE(SaveDatabase(ws, ui, file));
        EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{"Cannot save '" + file +
                                                              "': Database in use by " +
                                                              std::to_string(other.pid())});
        EXPECT_TRUE(ws.Modified);
        EXPECT_EQ(ReadFileBytes(file), before);
    }
    // This holder is given 150 ms and the save may wait 10 s, so the save outlasts it and succeeds
    // while the object is still in scope.
    LockHeldElsewhere other(DatabaseLockPath(file), 150ms);
    ws.databaseLockWait = 10s;
    EXPECT_TRUE(SaveDatabase(ws, ui, file));
    EXPECT_NE(std::find(ui.statuses.begin(), ui.statuses.end(),
                        "Waiting for the database (held by " + std::to_string(other.pid()) +
                            ")\u2026"),
              ui.statuses.end());
    EXPECT_EQ(PathColumn(ws.table)[0], "/music/edited.mp3");
    EXPECT_FALSE(fs::exists(DatabaseLockPath(file)));
}

// The journal a killed rename left: its file renamed (kept), one recorded but not renamed, one
// renamed twice over two runs, and an entry cut short by the kill.
class RenameJournalLeft : public SharedDatabase {
  protected:
    void SetUp() override {
        SharedDatabase::SetUp();
        // These names decide each entry's fate: a.mp3 is gone and its new name is there, b.mp3
        // still has its old name, and of the c files only the last name exists.
        for (const char* name : {"A - X.mp3", "b.mp3", "c3.mp3", "d.mp3"})
            WriteFileBytes(dir.File(name), "song");
        // a.mp3 stands in two rows, so that one journal entry has to change both.
        WriteFileBytes(file, FileOf({dir.File("a.mp3"), dir.File("b.mp3"), "c.mp3",
                                     dir.File("d.mp3"), dir.File("a.mp3")}));
        RenameJournal journal(file);
        for (const auto& [from, to] :
             {std::pair{"a.mp3", "A - X.mp3"}, {"b.mp3", "B - Y.mp3"}, {"c.mp3", "c2.mp3"}}) {
            // The third row's Path is relative, as in databases of old.
            const bool relative = std::string(from) == "c.mp3";
            // An entry has four texts: the Path cell before and after, then the full paths of the
            // file before and after. They differ only for the relative row. An empty result means
            // it was recorded.
            ASSERT_EQ(journal.Record({relative ? from : dir.File(from),
                                      relative ? to : dir.File(to), dir.File(from), dir.File(to)}),
                      "");
        }
        ASSERT_EQ(journal.Record({"c2.mp3", "c3.mp3", dir.File("c2.mp3"), dir.File("c3.mp3")}),
                  "");
        // Adding '\0' as a char keeps the NUL in the string. Only two of the four texts follow,
        // the second itself unfinished.
        std::string torn = dir.File("d.mp3") + '\0' + dir.File("D");
        std::ofstream(RenameJournal::PathFor(file), std::ios::app) << torn;
    }

    // Rows 1 and 5 follow the finished rename, row 2 keeps the name still on disk, row 3 goes from
    // c.mp3 over c2.mp3 to c3.mp3 and stays relative, and row 4 ignores the torn entry.
    const std::vector<std::string> inStep = {dir.File("A - X.mp3"), dir.File("b.mp3"), "c3.mp3",
                                             dir.File("d.mp3"), dir.File("A - X.mp3")};
};

TEST_F(RenameJournalLeft, TheNextLoadPutsTheRowsInStepAndTheNextSaveEndsTheJournal) {
    // Without a sort key the rows keep the order of the file, which is the order inStep lists.
    ws.SortColumn = kSortNone;
    ASSERT_TRUE(LoadDatabase(ws, ui, file, true));
    EXPECT_EQ(PathColumn(ws.table), inStep);
    EXPECT_TRUE(ws.Modified);
    ASSERT_TRUE(SaveDatabase(ws, ui, file));
    EXPECT_FALSE(fs::exists(RenameJournal::PathFor(file)));
    // A second workspace reads the saved file afresh: the same paths with Modified unset show that
    // they came from the file and not from a journal applied again.
    Workspace again;
    again.SortColumn = kSortNone;
    ASSERT_TRUE(LoadDatabase(again, ui, file, true));
    EXPECT_EQ(PathColumn(again.table), inStep);
    EXPECT_FALSE(again.Modified);
}

TEST_F(RenameJournalLeft, ARenameStillRunningKeepsItsJournalToItself) {
    // The held lock stands for a rename still at work, so the load must show the rows as the file
    // has them and leave the journal in place.
    LockHeldElsewhere renaming(DatabaseLockPath(file));
    ws.SortColumn = kSortNone;
    ASSERT_TRUE(LoadDatabase(ws, ui, file, true));
    EXPECT_EQ(PathColumn(ws.table)[0], dir.File("a.mp3"));
    EXPECT_FALSE(ws.Modified);
    EXPECT_TRUE(fs::exists(RenameJournal::PathFor(file)));
}

// The desktop program renames, a command completes the rows from its journal and removes it, and
// the program renames more: the later renames go into a new journal, not the removed file.
TEST_F(SharedDatabase, RenamesAfterTheJournalWasCompletedElsewhereGoIntoANewOne) {
    WriteFileBytes(dir.File("y.mp3"), "song");
    WriteFileBytes(file, FileOf({dir.File("x.mp3"), dir.File("y.mp3")}));
    RenameJournal journal(file);
    ASSERT_EQ(journal.Record({dir.File("x.mp3"), dir.File("X.mp3"), dir.File("x.mp3"),
                              dir.File("X.mp3")}),
              "");
    fs::remove(RenameJournal::PathFor(file));
    // The same journal object records again after its file was removed. Had it gone on writing to
    // the removed file, nothing would be found at the path below and row 2 would stay y.mp3.
    ASSERT_EQ(journal.Record({dir.File("y.mp3"), dir.File("Y.mp3"), dir.File("y.mp3"),
                              dir.File("Y.mp3")}),
              "");
    fs::rename(dir.File("y.mp3"), dir.File("Y.mp3"));
    SongTable table;
    Fill(table, {dir.File("x.mp3"), dir.File("y.mp3")});
    // One row changes: the entry for x.mp3 went with the removed journal, so only the one for
    // y.mp3 is applied.
    EXPECT_EQ(ApplyRenameJournal(file, table), 1);
    EXPECT_EQ(PathColumn(table), (std::vector<std::string>{dir.File("x.mp3"), dir.File("Y.mp3")}));
}

}  // namespace
}  // namespace trackfold::testing
