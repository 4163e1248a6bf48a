/*
 * Turns an export request into a file name with a known format and passes it to the M3U, text
 * table or PLS writer. The button sets the dialog title and goes on to the dialog command, which
 * picks the path, moves the current directory there and calls ExportToFile; that function can also
 * be called directly, without a dialog or guard.
 */
#include "playlists/exportcommand.h"

#include "base/paths.h"
#include "database/commandguard.h"
#include "playlists/m3uwriter.h"
#include "playlists/plswriter.h"
#include "playlists/texttable.h"

namespace trackfold {

ExportFormat ExportFormatOf(const std::string& fileName) {
    const std::string name = FileNamePart(fileName);
    const auto dot = name.rfind('.');
    if (dot == std::string::npos) return ExportFormat::None;
    // From the last dot on, so "mix.old.m3u8" gives ".m3u8".
    std::string extension = name.substr(dot);
    for (char& c : extension)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (extension == ".M3U" || extension == ".M3U8") return ExportFormat::M3u;
    if (extension == ".TXT") return ExportFormat::TextTable;
    if (extension == ".PLS") return ExportFormat::Pls;
    return ExportFormat::None;
}

ExportOutcome ExportToFile(Workspace& ws, UserInterface& ui, const std::string& fileName,
                           bool mountedOnly) {
    std::string path = AbsolutePath(ws.currentDirectory, fileName);
    // Only the name part is searched, so a dot in a directory does not count: "/a.b/mix" becomes
    // "/a.b/mix.m3u", while "mix.v2" keeps its name and ends as NoFormat.
    if (FileNamePart(path).find('.') == std::string::npos)
        path += std::string(".") + kExportDefaultExtension;
    bool written = false;
    switch (ExportFormatOf(path)) {
        case ExportFormat::M3u:
            written = WriteM3u(ws, ui, path, mountedOnly);
            break;
        case ExportFormat::TextTable:
            written = WriteTextTable(ws, ui, path, mountedOnly);
            break;
        case ExportFormat::Pls:
            written = WritePls(ws, ui, path, mountedOnly);
            break;
        case ExportFormat::None:
            return ExportOutcome::NoFormat;
    }
    return written ? ExportOutcome::Written : ExportOutcome::Failed;
}

ExportOutcome ExportToChosenFile(Workspace& ws, UserInterface& ui, bool mountedOnly) {
    CommandGuard guard(ws);
    if (!guard.Acquired()) return ExportOutcome::Cancelled;
    const FileDialogRequest request{ws.exportDialogTitle, kExportFilter, kExportDefaultExtension,
                                    ws.currentDirectory};
    auto chosen = ui.ChooseFileToSave(request);
    if (!chosen || chosen->empty()) return ExportOutcome::Cancelled;
    // Resolved before the current directory changes below; a relative choice would otherwise be
    // resolved against the new directory.
    const std::string path = AbsolutePath(ws.currentDirectory, *chosen);
    std::string directory = DirectoryPart(path);
    // Drops the closing slash but keeps a lone "/", which would otherwise become empty.
    if (directory.size() > 1) directory.pop_back();
    ws.currentDirectory = directory;
    return ExportToFile(ws, ui, path, mountedOnly);
}

ExportOutcome ExportToChosenFileFromButton(Workspace& ws, UserInterface& ui) {
    // Tested before the title is set, so a press during a running command leaves the title alone.
    if (ws.commandRunning) return ExportOutcome::Cancelled;
    ws.exportDialogTitle = kExportButtonTitle;
    return ExportToChosenFile(ws, ui);
}

}  // namespace trackfold
