#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/filelistselection.h"
#include "base/userinterface.h"
#include "database/workspace.h"

namespace trackfold {

class Decoder;
class PlayerLink;

// chosenPlayer's values.
inline constexpr std::uint8_t kInternalPlayer = 1;
inline constexpr std::uint8_t kExternalPlayer = 2;
inline constexpr std::uint8_t kDesktopPlayer = 3;
inline constexpr std::uint8_t kUserPlayer = 4;

inline constexpr const char* kNoExternalPlayer = "No winamp...";
// Shown before the file name of a song the external player could not be handed.
inline constexpr const char* kNotSentToPlayer = "Not sent to player: ";

// Starts the programs that play a file on their own: the desktop's default program for the
// file's type, and the program the user named. Neither result is looked at, so there is nothing
// to return. Tests put a recording one in its place.
class PlayerLaunch {
  public:
    virtual ~PlayerLaunch() = default;
    // Opens `path` with the desktop's default program, started in `directory`.
    virtual void OpenWithDesktop(const std::string& path, const std::string& directory) = 0;
    // Starts `program` on its own, without a shell, each argument passed as it is.
    virtual void StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                              const std::string& directory) = 0;
};

// Everything a song can be handed to.
struct Players {
    Decoder& decoder;
    PlayerLink& link;
    PlayerLaunch& launch;
};

// Hands one song to player `choice`. In queue mode (`single` false) the internal player's queue
// becomes that one song, unchecked, and the external one has it appended; the others ignore it. In
// single mode only a song file (IsSongFile) is handed over, and the external player is told to
// start whatever was handed. An append the external player could not be handed is reported on
// the status display and makes the result false. Decoder errors (CommandError) pass to the caller.
bool PlayFile(Workspace& ws, UserInterface& ui, Players& players, std::uint8_t choice,
              const std::string& artist, const std::string& songName, const std::string& path,
              bool single);

// The commands below end at a decoder error and show it in the error box; what they handed over
// before stays handed over. None starts while a long command runs.

// Plays the selected rows, or the current row when none is selected (F5, double click, menu,
// the skinned play button); the internal player queues the selected rows in the grid's order, or
// the rows from the current one on.
void PlaySelectedRows(Workspace& ws, UserInterface& ui, Players& players);
// Queues the selected rows, or the current row, without clearing or starting (F6, menu); the
// internal player adds them to its queue and starts only when nothing plays.
void SendToPlaylist(Workspace& ws, UserInterface& ui, Players& players);
// Plays the file list's selected entries, or its focused file.
void PlayFromFileList(Workspace& ws, UserInterface& ui, Players& players,
                      const FileListSelection& list);
// Queues the file list's selected entries, or its focused file.
void AddToPlayerPlaylist(Workspace& ws, UserInterface& ui, Players& players,
                         const FileListSelection& list);

}  // namespace trackfold
