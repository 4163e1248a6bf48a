#pragma once

#include <string>

#include "base/userinterface.h"
#include "database/workspace.h"
#include "playback/decoder.h"

namespace trackfold {

inline constexpr const char* kImportTitle = "Import PLS or M3U...";
inline constexpr const char* kImportFilter = "M3U files|*.m3u|PLS files|*.pls";

// What an import came to.
enum class ImportOutcome {
    Imported,     // the playlist was read
    NotImported,  // nothing was chosen, the command was busy, or the file is no playlist
    NotSaved,     // the save offered first failed or was cancelled; nothing changed
    Unreadable,   // the playlist could not be opened or read; shown as an error, nothing changed
    Interrupted,  // an error, shown, stopped the reading after the table had begun to change
};

// "Import...": asks for a playlist and reads it; the chosen file's directory becomes the current
// one, as the system's dialogs make it, so the playlist's relative entries are found beside it.
// Before a PLS replaces a changed table, its changes are offered for saving (OfferToSaveChanges);
// a save that fails or is cancelled ends the import.
ImportOutcome ImportChosenPlaylist(Workspace& ws, UserInterface& ui, Decoder& decoder);

// Whether importing `fileName` replaces the table: a PLS playlist does.
bool ImportReplacesTable(const std::string& fileName);

// Reads the playlist `fileName` into the table through AddFile. A ".pls" replaces the table
// (emptied first as "Clear / new" does), an ".m3u" or ".m3u8" appends to it; any other extension
// does nothing. No re-sort follows: the rows stand in playlist order before the empty last row. A
// playlist that cannot be read is reported (an error box) and changes nothing. One import reads
// every playlist it reaches once and adds every file once (AddSession).
ImportOutcome ImportPlaylist(Workspace& ws, UserInterface& ui, Decoder& decoder,
                             const std::string& fileName);

}  // namespace trackfold
