/*
 * Writes the exported rows as a PLS playlist: the section header, one numbered entry per path,
 * then the count. Entries gather in one string that goes to the file in large pieces, and Commit
 * decides whether the export succeeded.
 */
#include "playlists/plswriter.h"

#include <charconv>
#include <string_view>

#include "base/paths.h"
#include "playlists/exportfile.h"
#include "settings/profilereader.h"

namespace trackfold {

namespace {

// Appends the entry to `out`, which a whole export reuses from entry to entry.
void AppendPlsEntryLine(std::string& out, int k, std::string_view path) {
    char key[24] = "File";
    // The end passed to to_chars leaves one byte free for the "=", so k = 12 gives "File12=".
    char* const keyEnd = std::to_chars(key + 4, key + sizeof key - 1, k).ptr;
    *keyEnd = '=';
    out.append(key, keyEnd + 1);
    AppendProfileValueToWrite(out, path);
    out.append("\r\n");
}

}  // namespace

std::string PlsEntryLine(int k, const std::string& path) {
    std::string line;
    AppendPlsEntryLine(line, k, path);
    return line;
}

bool WritePls(Workspace& ws, UserInterface& ui, const std::string& fileName, bool mountedOnly) {
    ui.ShowStatus("Writing ASCII,");
    ui.ShowStatus(FileNamePart(fileName));
    ExportFile file(fileName);
    const auto refused = [&] {
        ui.ShowMessage("Unable to write to " + fileName, MessageKind::Error);
        return false;
    };
    if (!file.Open()) return refused();
    file.Write("[playlist]\r\n");
    int k = 0;
    std::string lines;
    CollectedNotes skipped;
    ForEachPlaylistPath(ws, mountedOnly, skipped, [&](std::string_view path) {
        // k rises only for paths handed on, so skipped rows leave no gap in the keys and the final
        // k is the count.
        AppendPlsEntryLine(lines, ++k, path);
        WriteWhenLarge(file, lines);
    });
    file.Write(lines);
    file.Write("NumberOfEntries=" + std::to_string(k) + "\r\n");
    skipped.Report(ui);
    return file.Commit() || refused();
}

}  // namespace trackfold
