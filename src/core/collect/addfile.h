#pragma once

#include <functional>
#include <optional>
#include <string>

#include "base/userinterface.h"
#include "database/workspace.h"
#include "playback/decoder.h"

namespace trackfold {

// How one adding command adds its files.
struct AddOptions {
    // The Drive cell of every row the command adds; without it each row takes the Drive entry
    // of RememberedValues at the moment it is added. Carried down into the playlists met on the
    // way, so a database appended meanwhile (which reloads RememberedValues) cannot change it.
    std::optional<std::string> drive;
    // A directory walk stays on the file system it starts on: directories of other mounted file
    // systems are not entered.
    bool stayOnVolume = false;
    // Told of every file that is passed over, and why ("not a song file", "not found", "not a
    // regular file", "unreadable: REASON", or the add filter that refused it), and of every
    // directory a walk cannot read ("unreadable directory: REASON"), so a front end can count
    // and list them.
    std::function<void(const std::string& path, const std::string& reason)> skipped = {};
};

// The one way a file becomes a row. Song files of the other formats (IsSongFile) are read
// through their own tags and stated lengths instead of the decoder, carry no memo, and are
// catalogued with an empty Time, and a status line, when their content is not what the extension
// says. Returns true when a row was inserted, just before the table's
// last row, with flag present + selected (+ memo, + tag). Playlists (".m3u", ".m3u8", ".pls") and
// databases (".qtb") are read into the table instead, after a question unless the settings say
// to read them without one, and give false; so does every refused file, silently. The settings
// are read at the moment the file is handled. Within one command (AddSession) a file is added
// once and a playlist or database file read once; a database that cannot be read whole is
// skipped with a message naming it, and so is a playlist that exists but cannot be opened.
//
// Only regular files count as existing (a directory, a FIFO or a name with a NUL byte does not).
// What a filter does with a value that was not measured: the size filters pass a file whose size
// was not taken (addReadsLengthAndSize off, or the decoder refused the file), and the 128 kbit/s
// filter one whose bit rate was not asked for (addReadsBitRate off, or the decoder refused the
// file).
//
// The decoder is the program's one instance, so measuring stops a song it plays. Its errors (a
// CommandError such as "MPEG library not loaded") end the call and reach the command.
bool AddFile(Workspace& ws, UserInterface& ui, Decoder& decoder, const std::string& path,
             const AddOptions& options = {});

// The texts (Artist, Songname, Album, Year, Genre as Music style, Comment) that adding
// `fullPath` now would give its row, read the way AddFile reads them, whatever addReadsId3Tags
// says; nothing when the file is no song file, cannot be read or has no tag.
std::optional<TagFields> ReadRowTexts(const Settings& settings, const std::string& fullPath);

// The file-name part of the questions asked before a playlist or database file is read.
inline constexpr const char* kQtbQuestion = "Found a QTB file, ";
inline constexpr const char* kM3uQuestion = "Found an M3U playlist, ";
inline constexpr const char* kPlsQuestion = "Found a PLS playlist, ";
inline constexpr const char* kQuestionEnd = ". Shall its contents be added? ";
// Where the question box stands relative to the main window's top-left corner.
inline constexpr Placement kContainerQuestionOffset{125, 25};

}  // namespace trackfold
