#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "base/userinterface.h"
#include "database/workspace.h"

namespace trackfold {

// Extracted names and tag fields hold at most this many characters.
inline constexpr std::size_t kExtractedNameLimit = 31;

// Artist and song name of a file called "artist - song name.ext"; an optional "[…] " prefix
// (a track number) is skipped.
struct ExtractedNames {
    std::string artist;
    std::string songname;
    bool operator==(const ExtractedNames&) const = default;
};
ExtractedNames ExtractNames(std::string_view path);
// Sets fields.Artist and fields.Songname from the file name in `path`; the other fields stay.
void ExtractNamesFromFileName(std::string_view path, TagFields& fields);

// The new name as the fixed form's preview box shows it: Artist " - " Songname and the Path's
// extension, before anything is cut or removed.
std::string FixedFormPreview(const SongRow& row);
// The bare file name `row`'s file gets under `settings` (fixed form or pattern, with the name
// length cuts), or nothing when no safe name results. The name never holds "/" or NUL and is
// never empty, "." or "..", whatever the cells hold, so the file stays in its directory.
std::optional<std::string> NewFileName(const Settings& settings, const SongRow& row);

// Renames `from` to `to` unless `to` exists; never replaces a file.
bool RenameWithoutReplacing(const std::string& from, const std::string& to);

// Renames the file of data row `row` after the row's cells and stores the new path in the row.
// The fixed form first shows the new name in a message box. Only regular files are renamed (a
// link to one renames the link); a directory or other special file is skipped with a status
// line. True when the file was renamed; a failed rename leaves the file and the row as they
// were.
bool FormatFileName(Workspace& ws, UserInterface& ui, int row);
// FormatFileName for every data row, first to last.
void Allentries1Click(Workspace& ws, UserInterface& ui);
// FormatFileName for every selected row, first to last.
void Selected1Click(Workspace& ws, UserInterface& ui);

}  // namespace trackfold
