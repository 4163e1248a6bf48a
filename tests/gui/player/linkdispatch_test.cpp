// The play and send commands through the D-Bus link to a fake player on a private bus: what the
// player is told, in which order, and what it is not told.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/filelistselection.h"
#include "database/rowprimitives.h"
#include "database/workspace.h"
#include "fakeplayer.h"
#include "playback/decoder.h"
#include "playback/playerdispatch.h"
#include "recordingplayers.h"
#include "recordingui.h"

namespace trackfold::testing {
namespace {

using Calls = std::vector<std::string>;

// Rows, selection and settings live in a real workspace, while the link to the player is the base
// fixture's. Each test starts its own player and calls Discover() before it issues a command.
class LinkDispatchTest : public FakePlayerBusTest {
  protected:
    void SetUp() override {
        // The base class sets up first, because the link that Bound() and Received() dereference
        // belongs to it.
        FakePlayerBusTest::SetUp();
        ws.settings.chosenPlayer = kExternalPlayer;
        SetRows({"/m/a.mp3", "/m/b.mp3", "/m/c.mp3"});
    }

    // Data rows count from 1 and the vector from 0, so row 1 takes paths[0]. Every row's selected
    // flag is also cleared here, so a selection made by an earlier case cannot leak into the next
    // one. For that reason Select() has to come after SetRows().
    void SetRows(const std::vector<std::string>& paths) {
        ws.table.ResizeDataRows(static_cast<int>(paths.size()));
        for (int row = 1; row <= static_cast<int>(paths.size()); ++row) {
            ws.table.SetCell(row, kPath, paths[static_cast<std::size_t>(row - 1)]);
            SelectedFlag(ws.table, row, false, true, false);
        }
    }
    void Select(const std::vector<int>& rows) {
        for (int row : rows) SelectedFlag(ws.table, row, false, true, true);
    }

    // Everything the player was told so far: a question travels behind the orders on the same
    // connection, so once it is answered the player has seen every order before it.
    Calls Received(const PlayerHost& player) {
        // The state itself is dropped; the call is made for its round trip alone. It needs a
        // player that answers, so a test with a silent player must read the script directly.
        link->PlayState();
        return player.script.Calls();
    }

    Players Bound() { return {decoder, *link, launch}; }

    Workspace ws;
    RecordingUi ui;
    Decoder decoder;
    RecordingLaunch launch;
};

// The grid's rule for what is taken: marked rows win over the current row, which counts only when
// nothing is marked. With rows 1 and 3 marked and the cursor on 2, a.mp3 and c.mp3 go out and
// b.mp3 does not. Play starts the player only in the current-row case; sending never starts it and
// ignores the clear setting.
TEST_F(LinkDispatchTest, GridCommandsReachThePlayer) {
    enum class Command { kPlay, kSend };
    struct Case {
        const char* what;
        Command command;
        bool clearFirst;
        std::vector<int> selected;
        int currentRow;
        Calls expected;
        std::string status;  // the last status line, when the command shows one
    };
    const Case cases[] = {
        {"selected rows are appended after the clear, and not started",
         Command::kPlay,
         true,
         {1, 3},
         2,
         {"Clear", "Add file:///m/a.mp3", "Add file:///m/c.mp3"},
         ""},
        {"the current row is appended and started",
         Command::kPlay,
         false,
         {},
         2,
         {"Add file:///m/b.mp3", "Play"},
         ""},
        {"the current row after the clear",
         Command::kPlay,
         true,
         {},
         1,
         {"Clear", "Add file:///m/a.mp3", "Play"},
         ""},
        {"sending neither clears nor starts",
         Command::kSend,
         true,
         {2, 3},
         1,
         {"Add file:///m/b.mp3", "Add file:///m/c.mp3"},
         "2 item(s) sent!"},
        {"sending the current row",
         Command::kSend,
         true,
         {},
         3,
         {"Add file:///m/c.mp3"},
         "1 item(s) sent!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The player is started anew inside the loop, so its script holds this case's calls alone
        // and can be compared as a whole.
        auto player = StartRemote();
        ASSERT_TRUE(link->Discover());
        SetRows({"/m/a.mp3", "/m/b.mp3", "/m/c.mp3"});
        Select(c.selected);
        ws.cursor.row = c.currentRow;
        ws.settings.clearPlaylistBeforeSending = c.clearFirst;
        // Emptied so that the last status belongs to this case; an expected empty string then
        // means that the command showed none.
        ui.statuses.clear();
        Players players = Bound();
        if (c.command == Command::kPlay)
            PlaySelectedRows(ws, ui, players);
        else
            SendToPlaylist(ws, ui, players);
        EXPECT_EQ(Received(*player), c.expected);
        EXPECT_EQ(ui.LastStatus(), c.status);
    }
}

// The file list treats starting the other way round from the grid: a marked selection is started,
// while a lone focused file is only queued. The sending status counts marked entries, so the
// focused file goes out under "Sending 0 items".
TEST_F(LinkDispatchTest, FileListCommandsReachThePlayer) {
    enum class Command { kPlay, kSend };
    struct Case {
        const char* what;
        Command command;
        std::vector<bool> selected;
        int focused;
        Calls expected;
        std::string status;
    };
    // Here the focus is an index from 0, unlike the grid's rows: focused 1 is b.mp3 and 2 is "c
    // d.mp3", whose space must reach the player as %20.
    const Case cases[] = {
        {"the selection after a clear, then the start",
         Command::kPlay,
         {true, false, true},
         1,
         {"Clear", "Add file:///music/a.mp3", "Add file:///music/c%20d.mp3", "Play"},
         ""},
        {"the focused file alone is queued, not started",
         Command::kPlay,
         {false, false, false},
         1,
         {"Clear", "Add file:///music/b.mp3"},
         ""},
        {"sending the selection",
         Command::kSend,
         {true, true, false},
         2,
         {"Add file:///music/a.mp3", "Add file:///music/b.mp3"},
         "Sending 2 items to player!"},
        {"sending the focused file",
         Command::kSend,
         {false, false, false},
         2,
         {"Add file:///music/c%20d.mp3"},
         "Sending 0 items to player!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto player = StartRemote();
        ASSERT_TRUE(link->Discover());
        FileListSelection list;
        list.directory = "/music";
        const char* names[] = {"a.mp3", "b.mp3", "c d.mp3"};
        for (std::size_t i = 0; i < 3; ++i) list.entries.push_back({names[i], c.selected[i]});
        list.focused = c.focused;
        ui.statuses.clear();
        Players players = Bound();
        if (c.command == Command::kPlay)
            PlayFromFileList(ws, ui, players, list);
        else
            AddToPlayerPlaylist(ws, ui, players, list);
        EXPECT_EQ(Received(*player), c.expected);
        EXPECT_EQ(ui.LastStatus(), c.status);
    }
}

TEST_F(LinkDispatchTest, LongPathIsCutAfterItsExtensionWasChecked) {
    // The full path names an MP3 file; the player gets its first 255 characters only.
    const std::string path = "/" + std::string(300, 'x') + ".mp3";
    // The path has 1 + 300 + 4 = 305 characters. Its first 255 are the slash and 254 of the x's,
    // so the extension is gone from what is sent, and a type check made after the cut would no
    // longer see an MP3 file.
    SetRows({path});
    ws.cursor.row = 1;
    auto player = StartRemote();
    ASSERT_TRUE(link->Discover());
    ws.settings.clearPlaylistBeforeSending = false;
    Players players = Bound();
    PlaySelectedRows(ws, ui, players);
    const Calls expected = {"Add file://" + path.substr(0, 255), "Play"};
    EXPECT_EQ(Received(*player), expected);
}

// Both play commands must give up before the first order, and each reports it with one status line
// and one beep. Even the clear must not be sent.
TEST_F(LinkDispatchTest, PlayerThatDoesNotAnswerGetsNothingFromThePlayCommands) {
    auto player = StartRemote(Answering::kNeverVersion);
    EXPECT_FALSE(link->Discover());
    Players players = Bound();
    Select({1});
    PlaySelectedRows(ws, ui, players);
    FileListSelection list{"/music", {{"a.mp3", true}}, 0};
    PlayFromFileList(ws, ui, players, list);
    EXPECT_EQ(ui.statuses, (std::vector<std::string>{"No winamp...", "No winamp..."}));
    EXPECT_EQ(ui.beeps, 2);
    // Read straight from the script, because Received() would put its question through a link that
    // has found no player.
    EXPECT_EQ(player->script.Calls(), Calls{});
}

}  // namespace
}  // namespace trackfold::testing
