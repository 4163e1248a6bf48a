#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "base/userinterface.h"
#include "database/renamejournal.h"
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
// extension, made safe as NewFileName makes it but not cut.
std::string FixedFormPreview(const SongRow& row);
// The bare file name `row`'s file gets under `settings` (fixed form or pattern, with the name
// length cuts), or nothing when no name results. The name is UTF-8 (cells and settings in
// Windows-1252 are converted) and is cut on character boundaries. Whatever the cells hold, it
// never holds "/", control characters (line breaks, tabs, ESC), line separators or bidirectional
// overrides, and a leading "." or "-" becomes "_", so the file stays in its directory, visible,
// and never reads as an option.
std::optional<std::string> NewFileName(const Settings& settings, const SongRow& row);

// Renames `from` to `to` unless `to` exists; never replaces a file.
bool RenameWithoutReplacing(const std::string& from, const std::string& to);

// A part of a file name made from cells or typed text: without the characters no name takes
// ("/", control characters, line separators, bidirectional overrides), and with a leading "."
// ("." and ".." among them) or "-" made "_".
std::string SafeNamePart(std::string_view part);
// The extension of the last name of `path`, its dot included; empty without one.
std::string_view FileExtension(std::string_view path);
// A new file name cut to the length the settings allow (64 or 255 characters, and 255 bytes),
// keeping its extension.
std::string CutFileName(const Settings& settings, std::string name);
// Writes `rename` into the journal beside the workspace's database before it happens, so that a
// kill before the next save cannot leave the rows on the old names. Empty on success (and without
// a database file, where there is no catalogue to keep in step), else the user's message.
std::string JournalRename(Workspace& ws, const JournalledRename& rename);
// Journals `rename` and renames its old file to its new one without replacing: empty on success,
// else why not ("NAME exists", the journal's reason, or "FILE: " and the system's). The rows are
// not touched.
std::string RenameJournalled(Workspace& ws, const JournalledRename& rename);

// What renaming one row's file came to.
struct RowRename {
    bool renamed = false;
    // Why the file was passed over ("not a regular file", "NAME exists", …); empty when it was
    // renamed or had nothing to rename (the row has no Path, or the file has its name already).
    std::string skipped = {};
    // Passed over because the rename journal could not record it; that was shown as an error.
    bool refused = false;
    // The Path cells and files before and after, when renamed.
    JournalledRename rename = {};
};
// Renames the file of data row `row` after the row's cells and stores the new path in the row.
// The fixed form first shows the new name in a message box. Only regular files are renamed (a
// link to one renames the link). A file that is not renamed keeps its name and the row its path.
RowRename FormatFileName(Workspace& ws, UserInterface& ui, int row);

// What a rename does when the new name is taken: passes the file over, or numbers the name
// " (2)", " (3)" … before its extension until one is free.
enum class NameClash { Skip, Number };
// Renames the file of data row `row` to `name` inside the file's own directory, as
// FormatFileName does (regular files only, the rename journal first, never replacing a file),
// and stores the new path in the row. `name` may begin with folders ("Album/Song.mp3"), which
// are made when missing; each part must be a SafeNamePart, and a folder that exists must be a
// directory, not a link.
// The last number a run of numbered renames gave each name (by its full path), so that the
// thousandth file given one name looks on from the 999 before it, not from " (2)" again.
using ClashNumbers = std::unordered_map<std::string, int>;
RowRename RenameRowFile(Workspace& ws, UserInterface& ui, int row, const std::string& name,
                        NameClash clash, ClashNumbers* numbers = nullptr);

struct RenameCount {
    int renamed = 0;
    int skipped = 0;
    int refused = 0;  // of the skipped, those the rename journal could not record
};
// FormatFileName for every data row, first to last; the files passed over are named, with the
// reason, in one message at the end ("Skipped FILE: NAME exists").
RenameCount RenameAllFiles(Workspace& ws, UserInterface& ui);
// The same for every selected row.
RenameCount RenameSelectedFiles(Workspace& ws, UserInterface& ui);
// `rename` for every data row (or every selected one), reporting as RenameAllFiles does.
RenameCount RenameRowsWith(Workspace& ws, UserInterface& ui, bool selectedOnly,
                           const std::function<RowRename(int row)>& rename);

}  // namespace trackfold
