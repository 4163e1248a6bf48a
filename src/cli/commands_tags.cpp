/*
 * Runs the commands that write or remove tags and memos in song files. Each handler passes the
 * workspace and the user interface of its context to a row-file operation and turns the outcome
 * into an exit code, 0 or 1. kCommands ties the handlers to their command words and options, and
 * RowFileCommands hands that array out. SelectByFileBit stands outside the array and selects by
 * tags or memos according to the word it gets.
 */
#include <ostream>

#include "cliapp.h"
#include "memotext.h"
#include "songfiles/investigate.h"
#include "songfiles/savetagscommand.h"
#include "songfiles/tagcommands.h"

namespace trackfold::cli {

namespace {

// The files were written in place and the rows are as they were, so there is nothing to save; a
// read-only or failed file makes the run fail.
int Status(const RowFileOutcome& outcome) {
    return outcome.ok() ? 0 : 1;
}

int WriteTags(CliContext& c) {
    const SaveTagsOutcome outcome = WriteTagsOfSelectedRows(c.ws, c.ui);
    // A run that did not take place prints no counts, so its output can't be taken for one that
    // wrote 0 files. The counts are only printed: the exit code below comes from outcome.rows
    // alone.
    if (!outcome.rows.ran) return 1;
    c.out << "written " << outcome.written << ", skipped " << outcome.skipped << '\n';
    return Status(outcome.rows);
}

int RemoveTags(CliContext& c) {
    return Status(RemoveId3v1TagsOfSelectedRows(c.ws, c.ui));
}

int MemosSave(CliContext& c) {
    // The memo text has to be in place before a file is touched, so without it the save is not
    // started.
    if (!TakeMemoText(c)) return 1;
    return Status(SaveMemoToSelectedRows(c.ws, c.ui));
}

int MemosRemove(CliContext& c) {
    return Status(RemoveMemosOfSelectedRows(c.ws, c.ui));
}

const CliCommand kCommands[] = {
    {.name = "write-tags",
     .formerName = "tags save",
     .table = TableUse::Reads,
     .stoppable = true,
     .summary = "Write the tags of the selected rows' files (else row 1's) from their cells, "
                "each format its own tag (MPEG: ID3v1 with ID3v2 in step); print how many files "
                "were written and skipped (-v: each skipped file and why).",
     .example = "--db songs.qtb write-tags",
     .run = WriteTags,
     .writesSongFiles = true},
    {.name = "remove-tags",
     .formerName = "tags remove",
     .table = TableUse::Reads,
     .stoppable = true,
     .summary = "Remove the ID3v1 tags of the selected rows' files (else row 1's).",
     .example = "--db songs.qtb remove-tags",
     .run = RemoveTags,
     .writesSongFiles = true},
    {.name = "memos save",
     .table = TableUse::Reads,
     .options = kMemoTextOptions,
     .exactlyOneOption = true,
     .stoppable = true,
     .summary = "Write a memo into the selected rows' files (else row 1's); give --text or "
                "--from.",
     .example = "--db songs.qtb memos save --from notes.txt",
     .run = MemosSave,
     .writesSongFiles = true},
    {.name = "memos remove",
     .table = TableUse::Reads,
     .stoppable = true,
     .summary = "Remove the memos of the selected rows' files (else row 1's).",
     .example = "--db songs.qtb memos remove",
     .run = MemosRemove,
     .writesSongFiles = true},
};

}  // namespace

int SelectByFileBit(CliContext& c, const std::string& word) {
    // The word is not checked here: anything but "tags" selects by memos.
    InvestigateOutcome outcome =
        word == "tags" ? SelectFilesWithTags(c.ws, c.ui) : SelectFilesWithMemos(c.ws, c.ui);
    if (!outcome.ran) return 1;
    // A bare carriage return would send a terminal back to the start of the line and overprint it,
    // so "a\rb" is printed as two lines.
    for (char& ch : outcome.message)
        if (ch == '\r') ch = '\n';
    c.out << outcome.message << '\n';
    return 0;
}

std::span<const CliCommand> RowFileCommands() {
    return kCommands;
}

}  // namespace trackfold::cli
