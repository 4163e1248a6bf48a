/*
 * Turns a playlist file into table rows, with the extension alone deciding whether the rows
 * replace the table or are appended. The parsers hand each entry to a read-ahead queue, which
 * passes it on to AddFile in playlist order. The menu path takes the command guard, asks for the
 * file and offers to save before it calls ImportPlaylist, which does neither itself. One undo
 * group spans the emptying and the adding.
 */
#include "collect/importcommand.h"

#include <sys/stat.h>

#include <cerrno>

#include "base/commanderror.h"
#include "base/filedescriptor.h"
#include "base/paths.h"
#include "collect/addfile.h"
#include "collect/addsession.h"
#include "collect/playlistreadahead.h"
#include "database/changerecording.h"
#include "database/commandguard.h"
#include "database/filecommands.h"
#include "database/savebeforereplace.h"
#include "playlists/m3ureader.h"
#include "playlists/plsreader.h"

namespace trackfold {

namespace {

// Looks only at the file name, so "/a.pls/list" gives an empty string and "mix.old.m3u" gives
// ".M3U". Only ASCII letters are raised, whatever the locale.
std::string UpperExtension(const std::string& path) {
    const std::string name = FileNamePart(path);
    const auto dot = name.rfind('.');
    if (dot == std::string::npos) return {};
    std::string ext = name.substr(dot);
    for (char& c : ext)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return ext;
}

}  // namespace

bool ImportReplacesTable(const std::string& fileName) {
    return UpperExtension(fileName) == ".PLS";
}

ImportOutcome ImportPlaylist(Workspace& ws, UserInterface& ui, Decoder& decoder,
                             const std::string& fileName) {
    const std::string path = AbsolutePath(ws.currentDirectory, fileName);
    const std::string ext = UpperExtension(path);
    if (ext != ".PLS" && ext != ".M3U" && ext != ".M3U8") return ImportOutcome::NotImported;
    // A playlist that cannot be read is reported and changes nothing; a PLS import would
    // otherwise have emptied the table for nothing.
    struct stat info {};
    if (!OpenRegularFile(path, &info).valid()) {
        ui.ShowMessage(CannotOpenMessage(path, errno), MessageKind::Error);
        return ImportOutcome::Unreadable;
    }
    UndoGroup undo(ws.undo, "import of " + FileNamePart(path));
    AddSession session(ws);
    // The playlist counts as met before its entries are read, so an entry leading back to it does
    // not read it again.
    session.FirstMeeting(info);
    PlaylistReadAhead songs(ws, ui, decoder);
    const PlaylistEntryAction addEntry = [&](const std::string& entry) { songs.Entry(entry); };
    try {
        if (ext == ".PLS") {
            // Read before the table is emptied, so a file too large to be a playlist, or one
            // that fails while being read, leaves the table alone too.
            const auto bytes = ReadContainerBytes(path, kMaxPlsFileSize);
            if (!bytes) {
                ui.ShowMessage("Cannot read file " + path, MessageKind::Error);
                return ImportOutcome::Unreadable;
            }
            // The view state is taken first, while the old rows still stand; the rows are then
            // held for the undo step, and only after that is the table emptied.
            const TableViewState before = TableViewState::Of(ws);
            WholeTableStep::Held old = WholeTableStep::TakeFrom(ws);
            EmptyTable(ws, ui);
            RecordChange(ws, std::make_unique<WholeTableStep>("emptying for " + FileNamePart(path),
                                                              before, ws, std::move(old)));
            ContainerRead reading(ws, path);
            ParsePls(*bytes, addEntry);
        } else if (ext == ".M3U" || ext == ".M3U8") {
            ReadM3u(ws, path, addEntry);
        }
        // Songs may still be queued when the parser returns. Inside the try, an error while adding
        // them is reported like one during parsing.
        songs.Finish();
    } catch (const CommandError& e) {
        // Rows added so far are not removed here, and songs still queued are dropped with `songs`.
        ui.ShowMessage(e.what(), MessageKind::Error);
        return ImportOutcome::Interrupted;
    }
    return ImportOutcome::Imported;
}

ImportOutcome ImportChosenPlaylist(Workspace& ws, UserInterface& ui, Decoder& decoder) {
    CommandGuard guard(ws);
    if (!guard.Acquired()) return ImportOutcome::NotImported;
    FileDialogRequest request;
    request.title = kImportTitle;
    request.filter = kImportFilter;
    request.initialDirectory = ws.currentDirectory;
    const auto chosen = ui.ChooseFileToOpen(request);
    if (!chosen) return ImportOutcome::NotImported;
    // The path is made absolute before the current directory changes, or a relative choice would
    // be resolved against the wrong one. The closing slash is then cut: "/music/lists/" becomes
    // "/music/lists", while "/" stays.
    const std::string path = AbsolutePath(ws.currentDirectory, *chosen);
    const std::string directory = DirectoryPart(path);
    ws.currentDirectory = directory.size() > 1 ? directory.substr(0, directory.size() - 1) : "/";
    // A PLS import replaces the table: changes not saved yet are offered for saving first, as
    // Load offers them.
    if (ImportReplacesTable(path) && !OfferToSaveChanges(ws, ui)) return ImportOutcome::NotSaved;
    return ImportPlaylist(ws, ui, decoder, path);
}

}  // namespace trackfold
