/*
 * Checks how the play and send commands choose songs and which player receives them. The tests
 * fill a workspace's song table or a file list, set the chosen player in the settings, run one
 * command and compare what reached the players with the expected lists. The decoder is a real one
 * that reads stream files written to a temporary directory, while the link, launch and user
 * interface objects only record what they are told. Order counts in those records: a clear comes
 * before the appends and a start after them. Table commands fall back to the cursor row when
 * nothing is selected, and file list commands to the focused entry.
 */
#include "playback/playerdispatch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "database/commandguard.h"
#include "database/rowprimitives.h"
#include "mpegstream_fixture.h"
#include "playback/decoder.h"
#include "recordingplayers.h"
#include "recordingui.h"
#include "tempdir.h"

namespace trackfold {
namespace {

using testing::RecordingLaunch;
using testing::RecordingLink;
using testing::RecordingUi;
using testing::TempDir;
using Calls = std::vector<std::string>;
using Start = RecordingLaunch::Start;

// Long enough to be still playing whenever the test looks.
std::string WriteSong(const TempDir& dir, const std::string& name) {
    testing::StreamWriter writer(testing::FrameFormat{});
    writer.Frames(128, 400);
    const std::string path = dir.File(name);
    testing::WriteFileBytes(path, writer.Bytes());
    return path;
}

// Each test gets a fresh workspace, decoder and set of recorders, so the lists of calls, starts
// and statuses begin empty. A test that runs several commands has to clear a list itself or expect
// the entries to add up.
class DispatchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Set before any test body reaches decoder.Load(). The last argument replaces a value that
        // is already in the environment.
        setenv("TRACKFOLD_AUDIO", "dummy", 1);
        SetRows({"/m/a.mp3", "/m/b.mp3", "/m/c.mp3"});
    }

    // Table rows count from 1 and the vector from 0, so row 2 takes paths[1]. Only the artist and
    // path cells are written. A test may call this again to replace the three rows from SetUp.
    void SetRows(const std::vector<std::string>& paths) {
        ws.table.ResizeDataRows(static_cast<int>(paths.size()));
        for (int row = 1; row <= static_cast<int>(paths.size()); ++row) {
            ws.table.SetCell(row, kArtist, "Artist " + std::to_string(row));
            ws.table.SetCell(row, kPath, paths[static_cast<std::size_t>(row - 1)]);
        }
    }
    // Adds to the selection and does not clear rows selected earlier. The last argument of
    // SelectedFlag is the new state; passing false there deselects a row.
    void Select(std::initializer_list<int> rows) {
        for (int row : rows) SelectedFlag(ws.table, row, false, true, true);
    }

    Workspace ws;
    RecordingUi ui;
    Decoder decoder;
    RecordingLink link;
    RecordingLaunch launch;
    // Must stay below decoder, link and launch: members are initialised in the order of
    // declaration, and this initialiser uses all three.
    Players players{decoder, link, launch};
};

TEST_F(DispatchTest, InternalPlayerQueuesTheSelectedRowsOrTheRowsFromTheCurrentOne) {
    TempDir dir;
    decoder.Load();
    SetRows({WriteSong(dir, "one.mp3"), WriteSong(dir, "two.mp3"), WriteSong(dir, "three.mp3")});
    ws.settings.chosenPlayer = kInternalPlayer;
    const auto path = [&](int row) { return std::string(ws.table.Cell(row, kPath)); };

    // The cursor stands on row 2, outside the selection, so the queue of rows 1 and 3 shows that a
    // selection wins over the cursor.
    Select({1, 3});
    ws.cursor.row = 2;
    PlaySelectedRows(ws, ui, players);
    EXPECT_EQ(decoder.StreamName(), path(1));
    EXPECT_EQ(decoder.GetPlayerMode(), kModePlaying);
    EXPECT_EQ(decoder.Queue().Paths(), (Calls{path(1), path(3)}));

    // With the selection gone, playing starts at the cursor and takes the rest of the table: rows
    // 2 and 3. The result also shows that a new play command replaces the old queue instead of
    // adding to it.
    for (int row : {1, 3}) SelectedFlag(ws.table, row, false, true, false);
    PlaySelectedRows(ws, ui, players);
    EXPECT_EQ(decoder.StreamName(), path(2));
    EXPECT_EQ(decoder.Queue().Paths(), (Calls{path(2), path(3)}));

    // F6 adds to the queue and leaves the playing song alone.
    ws.cursor.row = 1;
    // Sending without a selection takes the cursor row alone, not the rows after it. Row 1
    // therefore lands once at the end, giving 2, 3, 1.
    SendToPlaylist(ws, ui, players);
    EXPECT_EQ(decoder.StreamName(), path(2));
    EXPECT_EQ(decoder.Queue().Paths(), (Calls{path(2), path(3), path(1)}));
    EXPECT_EQ(ui.LastStatus(), "1 item(s) sent!");
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(ui.beeps, 0);
    // The directory object is local to the test and goes before the fixture's decoder does, so
    // playing is ended while the song files still exist.
    decoder.Stop();
}

TEST_F(DispatchTest, DecoderErrorEndsTheCommandInTheErrorBox) {
    ws.settings.chosenPlayer = kInternalPlayer;  // the decoder was never loaded
    Select({1, 2});
    SendToPlaylist(ws, ui, players);
    // Two rows were selected but one message is expected: the first failure ends the whole command
    // rather than being repeated for each row. ASSERT stops the test here if the list is empty,
    // before messages[0] is read.
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, kMpegLibraryNotLoaded);
    EXPECT_EQ(ui.messages[0].kind, MessageKind::Error);
    EXPECT_TRUE(ui.statuses.empty());  // no " item(s) sent!" after the failure
}

TEST_F(DispatchTest, NothingStartsWhileALongCommandRuns) {
    ws.settings.chosenPlayer = kExternalPlayer;
    // The player is present, so the empty lists below can't be explained by a player that was not
    // found.
    link.present = true;
    // Stays in force until the end of the test, so both commands run while it is held. They are
    // expected to return without a status text.
    CommandGuard running(ws);
    PlaySelectedRows(ws, ui, players);
    SendToPlaylist(ws, ui, players);
    EXPECT_TRUE(link.calls.empty());
    EXPECT_TRUE(ui.statuses.empty());
}

enum class Command { Play, Send };

// The cases below fill this by position, so a new field or a changed order means editing each of
// them.
struct TableCase {
    // Also becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* what;
    Command command;
    // Goes unchanged into settings.chosenPlayer. The cases use 2 for the player reached through
    // link, 3 and 4 for those started through launch, and 0 for a choice that leads to no action.
    std::uint8_t choice;
    // Matters for Play with choice 2, where false gives a status text and one beep. Send appends
    // even when it is false.
    bool linkFound;
    // Puts a "clear" before the appends of Play with choice 2. Send does not clear, even when this
    // is true.
    bool clearPlaylist;
    // Empty means that the cursor row, row 2, is the one to use.
    std::vector<int> selected;
    std::string currentPath;  // row 2's path
    Calls calls;
    // Each start holds the program, its arguments and the song's directory with the closing slash.
    // The program is empty for choice 3 and userPlayerPath for choice 4.
    std::vector<Start> starts;
    Calls statuses;
    int beeps;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TableCase. Without it a failure would print the struct as raw bytes.
void PrintTo(const TableCase& c, std::ostream* os) {
    *os << c.what;
}

// DispatchTest already derives from ::testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class TableDispatchTest : public DispatchTest, public ::testing::WithParamInterface<TableCase> {};

TEST_P(TableDispatchTest, HandsTheRowsToThePlayer) {
    const TableCase& c = GetParam();
    SetRows({"/m/a.mp3", c.currentPath, "/m/c.mp3"});
    ws.cursor.row = 2;
    ws.settings.chosenPlayer = c.choice;
    ws.settings.clearPlaylistBeforeSending = c.clearPlaylist;
    // Set for every case, so the cases with another choice also show that this path is not started
    // for them.
    ws.settings.userPlayerPath = "/opt/p/play";
    link.present = c.linkFound;
    for (int row : c.selected) SelectedFlag(ws.table, row, false, true, true);

    if (c.command == Command::Play)
        PlaySelectedRows(ws, ui, players);
    else
        SendToPlaylist(ws, ui, players);

    // Whole lists are compared, so an extra, missing or misplaced call fails as well.
    EXPECT_EQ(link.calls, c.calls);
    EXPECT_EQ(launch.starts, c.starts);
    EXPECT_EQ(ui.statuses, c.statuses);
    EXPECT_EQ(ui.beeps, c.beeps);
    EXPECT_TRUE(ui.messages.empty());
}

// 1 + 295 + 4 = 300 characters. Cut to 255, it is the slash and 254 x's without ".mp3", yet the
// append is still expected, so the check for a song has to look at the uncut path.
const std::string kLongPath = "/" + std::string(295, 'x') + ".mp3";

// With choice 2, Play appends a selection without "start", but adds "start" when it falls back to
// the cursor row. A .txt cursor row is not appended and still gets the "start". Choices 3 and 4
// open the cursor row only, and a .jpg there starts nothing for choice 3. The .M4A case shows that
// upper-case extensions count as songs.
INSTANTIATE_TEST_SUITE_P(
    Rows, TableDispatchTest,
    ::testing::Values(TableCase{"ExternalClearsAndAppendsSelectedWithoutStart",
                                Command::Play,
                                2,
                                true,
                                true,
                                {1, 3},
                                "/m/b.mp3",
                                {"clear", "append /m/a.mp3", "append /m/c.mp3"},
                                {},
                                {},
                                0},
                      TableCase{"ExternalKeepsPlaylistWhenClearIsOff",
                                Command::Play,
                                2,
                                true,
                                false,
                                {3},
                                "/m/b.mp3",
                                {"append /m/c.mp3"},
                                {},
                                {},
                                0},
                      TableCase{"ExternalAppendsAndStartsTheCurrentRow",
                                Command::Play,
                                2,
                                true,
                                true,
                                {},
                                "/m/b.mp3",
                                {"clear", "append /m/b.mp3", "start"},
                                {},
                                {},
                                0},
                      TableCase{"ExternalStartsEvenForANonSongCurrentRow",
                                Command::Play,
                                2,
                                true,
                                false,
                                {},
                                "/m/b.txt",
                                {"start"},
                                {},
                                {},
                                0},
                      TableCase{"ExternalNotRunning",
                                Command::Play,
                                2,
                                false,
                                true,
                                {1},
                                "/m/b.mp3",
                                {},
                                {},
                                {"No winamp..."},
                                1},
                      TableCase{"ExternalPathIsCutTo255",
                                Command::Play,
                                2,
                                true,
                                false,
                                {},
                                kLongPath,
                                {"append " + kLongPath.substr(0, 255), "start"},
                                {},
                                {},
                                0},
                      TableCase{"SendAppendsTheCurrentRowOnly",
                                Command::Send,
                                2,
                                true,
                                true,
                                {},
                                "/m/b.mp3",
                                {"append /m/b.mp3"},
                                {},
                                {"1 item(s) sent!"},
                                0},
                      TableCase{"SendNeedsNoRunningPlayer",
                                Command::Send,
                                2,
                                false,
                                true,
                                {1, 3},
                                "/m/b.mp3",
                                {"append /m/a.mp3", "append /m/c.mp3"},
                                {},
                                {"2 item(s) sent!"},
                                0},
                      TableCase{"SendDoesNothingForTheDesktopPlayer",
                                Command::Send,
                                3,
                                false,
                                true,
                                {1},
                                "/m/b.mp3",
                                {},
                                {},
                                {},
                                0},
                      TableCase{"DesktopPlayerOpensTheCurrentRowNotTheSelection",
                                Command::Play,
                                3,
                                false,
                                true,
                                {1},
                                "/m/b.mp3",
                                {},
                                {Start{"", {"/m/b.mp3"}, "/m/"}},
                                {},
                                0},
                      TableCase{"ExternalTakesEverySongFormat",
                                Command::Play,
                                2,
                                true,
                                false,
                                {},
                                "/m/b.M4A",
                                {"append /m/b.M4A", "start"},
                                {},
                                {},
                                0},
                      TableCase{"UserPlayerTakesEverySongFormat",
                                Command::Play,
                                4,
                                false,
                                true,
                                {},
                                "/m/b.flac",
                                {},
                                {Start{"/opt/p/play", {"/m/b.flac"}, "/m/"}},
                                {},
                                0},
                      TableCase{"DesktopPlayerSkipsNonSongFiles",
                                Command::Play,
                                3,
                                false,
                                true,
                                {},
                                "/m/cover.jpg",
                                {},
                                {},
                                {},
                                0},
                      TableCase{"UserPlayerGetsThePathAsItsOneArgument",
                                Command::Play,
                                4,
                                false,
                                true,
                                {},
                                "/d/m/a b.mp3",
                                {},
                                {Start{"/opt/p/play", {"/d/m/a b.mp3"}, "/d/m/"}},
                                {},
                                0},
                      TableCase{"UnknownPlayerDoesNothing",
                                Command::Play,
                                0,
                                true,
                                true,
                                {1},
                                "/m/b.mp3",
                                {},
                                {},
                                {},
                                0}),
    [](const ::testing::TestParamInfo<TableCase>& info) { return std::string(info.param.what); });

TEST_F(DispatchTest, FileListPlaysSelectionOrFocusedFile) {
    FileListSelection list;
    list.directory = "/music";
    list.entries = {{"a.mp3", true}, {"b.mp3", false}, {"c.mp3", true}};
    // An index into entries counted from 0, unlike the table's rows: 1 is b.mp3, the one entry
    // that is not selected.
    list.focused = 1;
    ws.settings.chosenPlayer = kExternalPlayer;

    PlayFromFileList(ws, ui, players, list);
    EXPECT_TRUE(link.calls.empty());
    EXPECT_EQ(ui.statuses, Calls{"No winamp..."});
    EXPECT_EQ(ui.beeps, 1);

    link.present = true;
    ws.settings.clearPlaylistBeforeSending = false;  // the file list clears whatever it says
    PlayFromFileList(ws, ui, players, list);
    // Here the selected files are followed by "start", whereas selected table rows are appended
    // without it. The directory was given without a closing slash, and the paths still get one.
    EXPECT_EQ(link.calls, (Calls{"clear", "append /music/a.mp3", "append /music/c.mp3", "start"}));

    link.calls.clear();
    // With nothing selected the focused b.mp3 is used, and this time no "start" is expected. That
    // is the reverse of the table's rule for its cursor row.
    for (FileListEntry& e : list.entries) e.selected = false;
    PlayFromFileList(ws, ui, players, list);
    EXPECT_EQ(link.calls, (Calls{"clear", "append /music/b.mp3"}));

    ws.settings.chosenPlayer = kUserPlayer;
    ws.settings.userPlayerPath = "/usr/bin/player";
    list.entries[0].selected = true;  // the focused file is the one, whatever is selected
    PlayFromFileList(ws, ui, players, list);
    EXPECT_EQ(launch.starts,
              (std::vector<Start>{{"/usr/bin/player", {"/music/b.mp3"}, "/music/"}}));
}

TEST_F(DispatchTest, FileListSendsWithoutClearOrStart) {
    FileListSelection list;
    // The closing slash is there this time, and the expected paths show that it is not doubled.
    list.directory = "/music/";
    list.entries = {{"a.mp3", true}, {"b.mp3", false}, {"c.mp3", true}};
    list.focused = 1;
    ws.settings.chosenPlayer = kExternalPlayer;

    AddToPlayerPlaylist(ws, ui, players, list);
    EXPECT_EQ(link.calls, (Calls{"append /music/a.mp3", "append /music/c.mp3"}));
    // The number counts selected entries, not appended files, so the focused file sent on its own
    // below is announced with 0.
    EXPECT_EQ(ui.LastStatus(), "Sending 2 items to player!");

    link.calls.clear();
    for (FileListEntry& e : list.entries) e.selected = false;
    AddToPlayerPlaylist(ws, ui, players, list);
    EXPECT_EQ(link.calls, (Calls{"append /music/b.mp3"}));
    EXPECT_EQ(ui.LastStatus(), "Sending 0 items to player!");

    // This player has no playlist to add to: nothing is appended or started, but the status text
    // still appears. Sending table rows to the same player shows no text.
    link.calls.clear();
    ws.settings.chosenPlayer = kDesktopPlayer;
    AddToPlayerPlaylist(ws, ui, players, list);
    EXPECT_TRUE(link.calls.empty());
    EXPECT_TRUE(launch.starts.empty());
    EXPECT_EQ(ui.LastStatus(), "Sending 0 items to player!");
}

TEST_F(DispatchTest, AppendThatCannotBeDeliveredIsReported) {
    ws.settings.chosenPlayer = kExternalPlayer;
    link.present = true;
    link.refuseAppends = true;
    // a.mp3 is selected and b.mp3 focused, so the name in the report tells which of the two the
    // command tried to send.
    FileListSelection list{"/music/", {{"a.mp3", true}, {"b.mp3", false}}, 1};
    // The commands run in this order and share the workspace: the row selected in the first is
    // still selected for the second.
    const std::vector<std::function<void()>> commands = {
        [&] { Select({2}), SendToPlaylist(ws, ui, players); },
        [&] { PlaySelectedRows(ws, ui, players); },
        [&] { AddToPlayerPlaylist(ws, ui, players, list); },
        [&] { PlayFromFileList(ws, ui, players, list); },
    };
    // The reports give the bare file name. The table commands use row 2, /m/b.mp3, and the file
    // list commands the selected a.mp3.
    const std::vector<std::string> reported = {
        "Not sent to player: b.mp3",
        "Not sent to player: b.mp3",
        "Not sent to player: a.mp3",
        "Not sent to player: a.mp3",
    };
    for (std::size_t i = 0; i < commands.size(); ++i) {
        // The first two reports are the same and so are the last two. Without clearing, a command
        // that reported nothing could pass on the text left by the one before.
        ui.statuses.clear();
        commands[i]();
        EXPECT_EQ(ui.LastStatus(), reported[i]) << i;
    }
}

TEST_F(DispatchTest, FileListOnTheInternalPlayerQueuesTheSelected) {
    TempDir dir;
    decoder.Load();
    WriteSong(dir, "a.mp3");
    WriteSong(dir, "b.mp3");
    FileListSelection list;
    list.directory = dir.path().string();
    list.entries = {{"a.mp3", true}, {"b.mp3", true}};
    // The focused entry is also a selected one. Both files are queued in list order and the first
    // of them plays.
    list.focused = 0;
    ws.settings.chosenPlayer = kInternalPlayer;

    PlayFromFileList(ws, ui, players, list);
    EXPECT_EQ(decoder.StreamName(), dir.File("a.mp3"));
    EXPECT_EQ(decoder.Queue().Paths(), (Calls{dir.File("a.mp3"), dir.File("b.mp3")}));
    EXPECT_EQ(decoder.GetPlayerMode(), kModePlaying);
    EXPECT_TRUE(ui.messages.empty());
    // As above, playing has to end before the temporary directory goes out of scope.
    decoder.Stop();
}

}  // namespace
}  // namespace trackfold
