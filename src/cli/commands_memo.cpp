/*
 * Shows, detects, writes, removes and extracts the memo kept inside a song file. Each handler
 * makes the file operand absolute, calls the memo library and returns an exit status, with
 * failures worded in one shared place. The memo's lines pass through the workspace rather than
 * through arguments, so showing loads them there first, and writing takes and checks them there
 * before the file is touched.
 */
#include <ostream>

#include "base/paths.h"
#include "cliapp.h"
#include "database/commandguard.h"
#include "formats/id3v1.h"
#include "memotext.h"
#include "songfiles/memofile.h"

namespace trackfold::cli {

namespace {

// Only a failure gives status 1. An empty message prints nothing, but the status is still 1.
int Report(CliContext& c, const MemoResult& result, const std::string& path) {
    if (result) return 0;
    const std::string message = MemoFailureMessage(result.failure(), path);
    if (!message.empty()) c.ui.ShowMessage(message, MessageKind::Error);
    return 1;
}

std::string FileArgument(const CliContext& c) {
    return AbsolutePath(c.ws.currentDirectory, c.args[0]);
}

int Show(CliContext& c) {
    // The guard lives until the function returns, so it covers both the loading and the printing
    // of memoText.
    CommandGuard guard(c.ws);
    const std::string path = FileArgument(c);
    if (!IsMpegFileName(path)) {
        c.ui.ShowMessage("Memos are kept only in MPEG files, not in " + path, MessageKind::Error);
        return 1;
    }
    if (!LoadMemo(c.ws, path)) {
        c.ui.ShowMessage("Cannot open file " + path, MessageKind::Error);
        return 1;
    }
    for (const auto& line : c.ws.memoText) c.out << line << '\n';
    return 0;
}

int Detect(CliContext& c) {
    // The answer is the printed word: the status is 0 for "no" as well.
    c.out << (DetectMemo(FileArgument(c)) ? "yes" : "no") << '\n';
    return 0;
}

int Write(CliContext& c) {
    CommandGuard guard(c.ws);
    // Each step can end the command with status 1 before WriteMemo opens the way to a change in
    // the file.
    if (!TakeMemoText(c)) return 1;
    if (!ValidateMemoText(c.ws, c.ui)) return 1;
    const std::string path = FileArgument(c);
    return Report(c, WriteMemo(c.ws, c.ui, path), path);
}

int Remove(CliContext& c) {
    CommandGuard guard(c.ws);
    const std::string path = FileArgument(c);
    return Report(c, RemoveMemo(c.ws, c.ui, path), path);
}

int Extract(CliContext& c) {
    CommandGuard guard(c.ws);
    const std::string source = FileArgument(c);
    const MemoResult result = ExtractMemo(source, AbsolutePath(c.ws.currentDirectory, c.args[1]));
    // NoMemo arrives as a successful result, which Report would turn into status 0, so it is
    // caught first.
    if (result && *result == MemoStatus::NoMemo) {
        c.ui.ShowMessage("No memo found...", MessageKind::Error);
        return 1;
    }
    return Report(c, result, source);
}

// "memo extract" takes two operands but counts one input file, since TARGET is written, not read.
const CliCommand kCommands[] = {
    {.name = "memo show",
     .operands = "FILE",
     .minOperands = 1,
     .maxOperands = 1,
     .summary = "Print the lines of FILE's memo.",
     .example = "memo show song.mp3",
     .run = Show,
     .inputFiles = 1},
    {.name = "memo detect",
     .operands = "FILE",
     .minOperands = 1,
     .maxOperands = 1,
     .summary = "Print yes when FILE carries a memo, else no.",
     .example = "memo detect song.mp3",
     .run = Detect,
     .inputFiles = 1},
    {.name = "memo write",
     .operands = "FILE",
     .minOperands = 1,
     .maxOperands = 1,
     .options = kMemoTextOptions,
     .exactlyOneOption = true,
     .summary = "Write a memo into FILE (an empty text removes it); give --text or --from.",
     .example = "memo write song.mp3 --text \"Live at the Roxy\"",
     .run = Write,
     .inputFiles = 1},
    {.name = "memo remove",
     .operands = "FILE",
     .minOperands = 1,
     .maxOperands = 1,
     .summary = "Remove FILE's memo.",
     .example = "memo remove song.mp3",
     .run = Remove,
     .inputFiles = 1},
    {.name = "memo extract",
     .operands = "FILE TARGET",
     .minOperands = 2,
     .maxOperands = 2,
     .summary = "Copy FILE's memo into the text file TARGET.",
     .example = "memo extract song.mp3 notes.txt",
     .run = Extract,
     .inputFiles = 1},
};

}  // namespace

std::span<const CliCommand> MemoCommands() {
    return kCommands;
}

}  // namespace trackfold::cli
