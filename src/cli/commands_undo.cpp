/*
 * Puts the previous database back in place of the current one. UndoCommand turns off saving of the
 * loaded table before anything else, leaves the work to RestorePreviousDatabase, and prints either
 * its problem or what was restored. The replacesDatabase flag in the command's entry is how
 * TakesDryRun tells it from commands that change the table in place.
 */
#include <ostream>

#include "cliapp.h"
#include "previousdatabase.h"

namespace trackfold::cli {

namespace {

int UndoCommand(CliContext& c) {
    // The table loaded is the one being taken back: nothing of it is saved.
    c.saveTable = false;
    const std::string& db = c.ws.databaseSeenPath;
    const PreviousRestored restored = RestorePreviousDatabase(c.ws, db);
    // An empty problem means success; otherwise the text goes to the user interface and nothing is
    // written to the output.
    if (!restored.problem.empty()) {
        c.ui.ShowMessage(restored.problem, MessageKind::Error);
        return 1;
    }
    c.out << "restored " << db << " from " << PreviousDatabasePath(db) << ", renamed back "
          << restored.renamedBack << (restored.renamedBack == 1 ? " file\n" : " files\n");
    return 0;
}

const CliCommand kCommands[] = {
    {.name = "undo",
     .table = TableUse::Changes,
     .summary = "Take back the last command that changed the database: DB~ (the database as it "
                "was before it) takes the database's place, and the files that command renamed "
                "get their old names again (never replacing a file). Tags and memos written to "
                "song files are not undone on the command line. Undo goes back one command; "
                "a second undo finds nothing to take back.",
     .example = "--db songs.qtb undo",
     .run = UndoCommand,
     .replacesDatabase = true},
};

}  // namespace

std::span<const CliCommand> UndoCommands() {
    return kCommands;
}

}  // namespace trackfold::cli
