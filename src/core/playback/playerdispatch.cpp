/*
 * Hands songs from the grid or the file list to the player the settings choose. Its commands share
 * one frame, RunCommand, which does not start them during a long command and turns a CommandError
 * into an error box. For the internal player they pass whole path lists to the decoder's
 * PlayQueue. For the external one they send songs one at a time through PlayFile, which appends to
 * the link and, in single mode, also starts it. The desktop's program and the user's program have
 * no queue here, so the queueing commands leave them out.
 */
#include "playback/playerdispatch.h"

#include <algorithm>

#include "base/commanderror.h"
#include "base/paths.h"
#include "database/commandguard.h"
#include "database/rowprimitives.h"
#include "database/volumesnow.h"
#include "formats/songfile.h"
#include "playback/decoder.h"
#include "playback/linkprogress.h"
#include "playback/playerlink.h"
#include "playback/playingrows.h"

namespace trackfold {

namespace {

// Play replaces the whole queue, so calling this for several songs in turn would keep only the
// last one. The commands below give the queue their full list instead.
void PlayOnDecoder(const Settings& settings, UserInterface& ui, Decoder& decoder,
                   const std::string& path) {
    decoder.Queue().Play(settings, ui, {path}, 0);
}

// AppendFile expects its caller to have cut the path, hence LinkPathToSend. The result goes up to
// the command, which can then hold back its success message.
bool AppendToLink(UserInterface& ui, PlayerLink& link, const std::string& path) {
    if (link.AppendFile(LinkPathToSend(path))) return true;
    ui.ShowStatus(kNotSentToPlayer + FileNamePart(path));
    return false;
}

// Empty when the cursor is not on a data row.
std::string CurrentRowPath(const Workspace& ws) {
    const int row = ws.cursor.row;
    return ws.table.IsDataRow(row) ? RowPathNow(ws, row) : std::string();
}

bool IsSelected(Workspace& ws, int row) {
    return SelectedFlag(ws.table, row, false, false, false);
}

// With the external player chosen but not found, says so instead of playing.
bool ReportMissingLink(UserInterface& ui, const Players& players, std::uint8_t choice) {
    // Found() repeats what the last Discover saw; no new search is made here. True tells the
    // command to end.
    if (choice != kExternalPlayer || players.link.Found()) return false;
    ui.ShowStatus(kNoExternalPlayer);
    ui.Beep();
    return true;
}

// Runs one command: not while a long command runs, and with a decoder error ending it in the
// error box.
template <typename Command>
void RunCommand(Workspace& ws, UserInterface& ui, Command command) {
    // The guard lives until the function returns, so it covers the error box as well as the
    // command.
    CommandGuard guard(ws);
    if (!guard.Acquired()) return;
    try {
        command();
    } catch (const CommandError& error) {
        ui.ShowMessage(error.what(), MessageKind::Error);
    }
}

}  // namespace

bool PlayFile(Workspace& ws, UserInterface& ui, Players& players, std::uint8_t choice,
              const std::string& artist, const std::string& songName, const std::string& path,
              bool single) {
    (void)artist, (void)songName;
    if (!single) {
        if (choice == kInternalPlayer) PlayOnDecoder(ws.settings, ui, players.decoder, path);
        if (choice == kExternalPlayer) return AppendToLink(ui, players.link, path);
        // Players without a queue count as delivered too: nothing was refused.
        return true;
    }
    const bool playable = IsSongFile(path);
    bool delivered = true;
    switch (choice) {
        case kInternalPlayer:
            if (playable) PlayOnDecoder(ws.settings, ui, players.decoder, path);
            break;
        case kExternalPlayer:
            if (playable) delivered = AppendToLink(ui, players.link, path);
            // Start runs even when no file was appended. PlayFromFileList relies on this to start
            // the player after its own series of appends.
            players.link.Start();
            break;
        case kDesktopPlayer:
            if (playable) players.launch.OpenWithDesktop(path, DirectoryPart(path));
            break;
        case kUserPlayer:
            // The path is the program's one argument as it stands: no shell reads it, so it
            // needs no quotes.
            if (playable)
                players.launch.StartProgram(ws.settings.userPlayerPath, {path},
                                            DirectoryPart(path));
            break;
        default:
            break;
    }
    return delivered;
}

void PlaySelectedRows(Workspace& ws, UserInterface& ui, Players& players) {
    RunCommand(ws, ui, [&] {
        const std::uint8_t choice = ws.settings.chosenPlayer;
        // This has to come before ClearPlaylist and the appends, so that a missing player gives
        // one message instead of one for each song.
        if (ReportMissingLink(ui, players, choice)) return;
        // The queue takes the selection as one list; going through PlayFile would replace the
        // queue at each row.
        if (choice == kInternalPlayer) {
            PlaySelection(ws, ui, players.decoder.Queue());
            return;
        }
        // Clearing comes before the loop, since afterwards it would drop the songs just appended.
        if (choice == kExternalPlayer && ws.settings.clearPlaylistBeforeSending)
            players.link.ClearPlaylist();
        int count = 0;
        if (choice == kExternalPlayer) {
            // The volumes are looked up once and serve every row of the walk. Data rows count from
            // 1.
            const VolumesNow volumes = VolumesNow::Find(ws);
            for (int row = 1; row < ws.table.RowCount(); ++row) {
                if (!IsSelected(ws, row)) continue;
                ++count;
                PlayFile(ws, ui, players, choice, std::string(ws.table.Cell(row, kArtist)),
                         std::string(ws.table.Cell(row, kSongname)),
                         volumes.RowPathNow(ws.table, row), false);
            }
            if (count == 0) PlayFile(ws, ui, players, choice, {}, {}, CurrentRowPath(ws), true);
        } else if (choice == kDesktopPlayer || choice == kUserPlayer) {
            // These programs get the current row alone, even when several rows are selected.
            PlayFile(ws, ui, players, choice, {}, {}, CurrentRowPath(ws), true);
        }
    });
}

void SendToPlaylist(Workspace& ws, UserInterface& ui, Players& players) {
    RunCommand(ws, ui, [&] {
        const std::uint8_t choice = ws.settings.chosenPlayer;
        // This relies on the numbering: the players with a playlist are 1 and 2, those without one
        // 3 and 4. A new player with a playlist needs this test changed if its number is 3 or
        // more.
        if (choice >= kDesktopPlayer) return;
        if (choice == kInternalPlayer) {
            std::vector<std::string> paths = SelectedRowPaths(ws);
            // A current row without a path adds nothing, and Append returns at once for an empty
            // list.
            if (paths.empty() && !CurrentRowPath(ws).empty()) paths.push_back(CurrentRowPath(ws));
            players.decoder.Queue().Append(ws.settings, ui, paths);
            ui.RepaintGrid();
            ui.ShowStatus(std::to_string(std::max<std::size_t>(paths.size(), 1)) +
                          " item(s) sent!");
            return;
        }
        int count = 0;
        bool allDelivered = true;
        const VolumesNow volumes = VolumesNow::Find(ws);
        for (int row = 1; row < ws.table.RowCount(); ++row) {
            if (!IsSelected(ws, row)) continue;
            // &= does not short-circuit, so the remaining rows are still sent after a refusal, and
            // one false sticks. With three rows and the second refused the value goes true, false,
            // false, and the "sent" message is left out.
            allDelivered &=
                PlayFile(ws, ui, players, choice, std::string(ws.table.Cell(row, kArtist)),
                         std::string(ws.table.Cell(row, kSongname)),
                         volumes.RowPathNow(ws.table, row), false);
            ++count;
        }
        ui.RepaintGrid();
        if (count == 0) {
            count = 1;
            allDelivered = PlayFile(ws, ui, players, choice, {}, {}, CurrentRowPath(ws), false);
        }
        // A song that did not reach the player stays reported.
        if (allDelivered) ui.ShowStatus(std::to_string(count) + " item(s) sent!");
    });
}

void PlayFromFileList(Workspace& ws, UserInterface& ui, Players& players,
                      const FileListSelection& list) {
    RunCommand(ws, ui, [&] {
        const std::uint8_t choice = ws.settings.chosenPlayer;
        if (ReportMissingLink(ui, players, choice)) return;
        // Programs without a playlist get the focused file only, whatever else is selected.
        if (choice >= kDesktopPlayer) {
            PlayFile(ws, ui, players, choice, {}, {}, list.FocusedPath(), true);
            return;
        }
        if (choice == kInternalPlayer) {
            std::vector<std::string> paths = list.SelectedPaths();
            if (paths.empty()) paths.push_back(list.FocusedPath());
            players.decoder.Queue().Play(ws.settings, ui, std::move(paths), 0);
            return;
        }
        // Unlike PlaySelectedRows, this clears the playlist without asking
        // clearPlaylistBeforeSending.
        if (choice == kExternalPlayer) players.link.ClearPlaylist();
        if (list.SelectedCount() == 0) {
            const std::string focused = list.FocusedPath();
            PlayFile(ws, ui, players, choice, focused, {}, focused, false);
            return;
        }
        for (const std::string& path : list.SelectedPaths())
            PlayFile(ws, ui, players, choice, path, {}, path, false);
        // The closing call carries no file; it is made for the Start that ends single mode for the
        // external player. Starting only after the loop means the whole selection has been sent by
        // then.
        PlayFile(ws, ui, players, choice, {}, {}, {}, true);
    });
}

void AddToPlayerPlaylist(Workspace& ws, UserInterface& ui, Players& players,
                         const FileListSelection& list) {
    RunCommand(ws, ui, [&] {
        const int selected = list.SelectedCount();
        ui.ShowStatus("Sending " + std::to_string(selected) + " items to player!");
        const std::uint8_t choice = ws.settings.chosenPlayer;
        if (choice >= kDesktopPlayer) return;
        if (choice == kInternalPlayer) {
            std::vector<std::string> paths = list.SelectedPaths();
            if (paths.empty()) paths.push_back(list.FocusedPath());
            // Append leaves a playing or paused song alone and starts the first new one only when
            // the decoder is stopped.
            players.decoder.Queue().Append(ws.settings, ui, paths);
            return;
        }
        if (selected == 0) {
            const std::string focused = list.FocusedPath();
            PlayFile(ws, ui, players, choice, focused, {}, focused, false);
            return;
        }
        // Queue mode throughout, so the external player gets the files but no order to start.
        for (const std::string& path : list.SelectedPaths())
            PlayFile(ws, ui, players, choice, path, {}, path, false);
    });
}

}  // namespace trackfold
