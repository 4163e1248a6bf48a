/*
 * Writes the text cells of the chosen rows into the tags of their files, one callback per row run
 * by RowFileCommand. Each file is first sorted by format, then offered to the mayWrite hook, then
 * written by the MPEG writer or the general one. The two ways differ in how the old bytes are
 * learned: the MPEG writer returns its own undo pieces, while the general one has to be watched
 * from outside. Both end in the same counts and the same written hook.
 */
#include "songfiles/savetagscommand.h"

#include "base/filestate.h"
#include "base/replacementfile.h"
#include "base/textencoding.h"
#include "database/commandguard.h"
#include "formats/songtagwrite.h"
#include "formats/tagwrite.h"

namespace trackfold {

SaveTagsOutcome WriteTagsOfSelectedRows(Workspace& ws, UserInterface& ui,
                                        const TagWriteHooks& hooks) {
    SaveTagsOutcome outcome;
    CommandGuard guard(ws);
    // When the guard is not acquired, nothing is touched and the outcome's own counts stay at
    // zero.
    if (!guard.Acquired()) return outcome;
    auto skip = [&](const std::string& path, std::string_view why) {
        ++outcome.skipped;
        ui.ShowStatus("Skipped " + path + ": " + std::string(why));
    };
    // Counts as skipped too, but shows a message box and gives the callback's false, where a plain
    // skip lets the callback return true.
    auto failed = [&](const std::string& message) {
        ++outcome.skipped;
        ui.ShowMessage(message, MessageKind::Error);
        return false;
    };
    outcome.rows = RowFileCommand(
        ws, ui,
        [&](int row, const std::string& path) {
            const SongTable& t = ws.table;
            const TagFields texts{
                std::string(t.Cell(row, kSongname)), std::string(t.Cell(row, kArtist)),
                std::string(t.Cell(row, kAlbum)),    std::string(t.Cell(row, kComment)),
                std::string(t.Cell(row, kYear)),     std::string(t.Cell(row, kMusicStyle))};
            const auto format = SongFormatOf(path);
            // Tested before the hook, so mayWrite is asked only about files that can take a tag.
            if (!format || *format == SongFormat::Aac) {
                skip(path, format ? "AAC streams carry no tag" : "not a song file");
                return true;
            }
            if (hooks.mayWrite && !hooks.mayWrite(row, path)) {
                skip(path, "its own tag was kept");
                return true;
            }
            if (*format == SongFormat::Mpeg) {
                const TagWriteResult result = WriteFileTags(path, texts, std::nullopt, ws.settings);
                if (!result) return failed(NotWrittenMessage(path, result.failure().text));
                if (!result->note.empty()) ui.ShowStatus(result->note);
                if (hooks.rewritten)
                    hooks.rewritten(
                        {.path = path, .back = result->undo, .after = FileStateOf(path)});
            } else {
                // Unicode tags: a cell of Windows-1252 bytes goes in as the text it shows.
                SongTag tag = ReadSongTag(path).value_or(SongTag{});
                for (auto field : {&TagFields::Songname, &TagFields::Artist, &TagFields::Album,
                                   &TagFields::Comment, &TagFields::Year, &TagFields::Genre})
                    tag.fields.*field = DisplayUtf8(texts.*field);
                // The watch has to exist before WriteSongTag runs, because it holds the old file
                // open for the comparison. It is made only when a hook will receive the change.
                std::optional<RewriteWatch> watch;
                if (hooks.rewritten) watch.emplace(path);
                if (const Result<void> written = WriteSongTag(path, tag); !written)
                    return failed(NotWrittenMessage(path, written.failure().text));
                if (watch) hooks.rewritten(watch->Finish());
            }
            ++outcome.written;
            if (hooks.written) hooks.written(row, path);
            return true;
        },
        skip);
    // A read-only current row was told in a message box, and the command ends there.
    if (outcome.rows.currentReadOnly) return outcome;
    ui.ShowStatus("written " + std::to_string(outcome.written) + ", skipped " +
                  std::to_string(outcome.skipped));
    return outcome;
}

}  // namespace trackfold
