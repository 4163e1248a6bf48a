#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/userinterface.h"
#include "database/workspace.h"
#include "songfiles/filenames.h"

namespace trackfold {

// A file name made of the row's texts: "%artist% - %track% - %songname%". The fields are
// %artist%, %songname% (or %title%), %album%, %year%, %drive%, %style% (or %genre%), %comment%
// and %track% (two digits, from the file's tag); "%%" is a "%". A "/" makes folders inside the
// song's own folder.
struct RenamePattern {
    struct Piece {
        std::string text;  // a literal, or the field's name
        bool field = false;
    };
    std::vector<Piece> pieces;
    bool makesFolders = false;
    bool usesTrack = false;
};

// The pattern of `text`, or why it is none (an unknown field, a "%" never closed, a pattern that
// begins with "/" or holds ".." as a folder).
std::variant<RenamePattern, std::string> ParseRenamePattern(std::string_view text);

// The name (folders and file, with the file's own extension) the pattern gives `row`, each part
// made safe (SafeNamePart: no "/" from a cell, a leading "." or "-" made "_") and cut to the
// settings' length; empty folder parts are left out. Nothing when no file name results.
// `track` is the file's track number, 0 when it has none.
std::optional<std::string> PatternFileName(const RenamePattern& pattern, const SongRow& row,
                                           int track, const Settings& settings);

// Renames the files of every row (or every selected one) after the pattern, a clash numbered
// " (2)", " (3)", as RenameAllFiles reports.
RenameCount RenameFilesByPattern(Workspace& ws, UserInterface& ui, const RenamePattern& pattern,
                                 bool selectedOnly);

}  // namespace trackfold
