#pragma once

#include <string>

#include "base/userinterface.h"
#include "database/workspace.h"

namespace trackfold {

inline constexpr const char* kExportFilter =
    "M3U Files|*.m3u|ASCII/ WIN ANSI Files|*.txt|PLS Files|*.pls";
inline constexpr const char* kExportDefaultExtension = "m3u";
// The export dialog's title until the EXPORT button sets kExportButtonTitle, which then stays.
inline constexpr const char* kExportInitialTitle = "Save M3U file...";
inline constexpr const char* kExportButtonTitle = "Export in M3U,TXT or PLS";

enum class ExportFormat { M3u, TextTable, Pls, None };

// The format a file name asks for: its extension in upper case compared with ".M3U", ".TXT" and
// ".PLS"; any other extension (or none) asks for none.
ExportFormat ExportFormatOf(const std::string& fileName);

enum class ExportOutcome {
    Cancelled,  // no file was chosen
    Written,
    Failed,    // the file could not be written; the user was told why
    NoFormat,  // the name's extension is none of the three; nothing was written or said
};

// Writes the export to `fileName` (resolved against the current directory) in the format its
// extension asks for. A name without an extension gets the dialog's default one. A row of a
// volume mounted elsewhere than its path says is written with the path of its file there, a row
// of a volume not mounted with its path as recorded, or not at all with `mountedOnly`.
ExportOutcome ExportToFile(Workspace& ws, UserInterface& ui, const std::string& fileName,
                           bool mountedOnly = false);

// The database menu's "Export...": asks for a file under the dialog's current title, then
// exports to it. The chosen file's directory becomes the current one.
ExportOutcome ExportToChosenFile(Workspace& ws, UserInterface& ui, bool mountedOnly = false);
// The EXPORT button: the same, after setting the dialog's title for good.
ExportOutcome ExportToChosenFileFromButton(Workspace& ws, UserInterface& ui);

}  // namespace trackfold
