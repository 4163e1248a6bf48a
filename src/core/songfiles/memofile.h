#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/failure.h"
#include "base/userinterface.h"
#include "database/workspace.h"

namespace trackfold {

// What a memo operation did when it did not fail.
enum class MemoStatus {
    Done,    // the file's memo is now what was asked (for ExtractMemo: the target is written)
    NoMemo,  // there was no memo to remove or extract; nothing changed
};

// A failure leaves the file as it was. Its codes: Unreadable (the file does not exist or cannot
// be opened), ReadOnly, Damaged (no byte 255 after the memo start, so no audio to keep apart),
// NotTaggable (no MPEG file name, or no MPEG frame where the audio part begins), DiskFull (the
// memo could not grow; "ERROR: DISK FULL!" was shown) and WriteFailed (the system refused a read
// or write; the text says which, of which file, and why).
using MemoResult = Result<MemoStatus>;

// What to tell the user of a memo operation's failure on `path` (for ExtractMemo: the source);
// empty when the operation has told it already.
std::string MemoFailureMessage(const Failure& failure, const std::string& path);

// False, after beeping and telling the user where, when the memo editor's lines hold a byte 255.
bool ValidateMemoText(const Workspace& ws, UserInterface& ui);

// Whether `path` is an MPEG audio file of at least 255 bytes whose memo block is not empty. Reads
// the file's first 255 bytes and, when an ID3v2 tag is longer than those, one byte after it.
bool DetectMemo(const std::string& path);

// Replaces the memo editor's lines with the file's memo (at most 130 lines of at most 255 bytes).
// Needs no write access. False when the file cannot be opened or has no MPEG file name (the
// editor is then empty).
bool LoadMemo(Workspace& ws, const std::string& path);

// Makes the file's memo equal to the memo editor's lines; no lines removes the memo. Only MPEG
// files take a memo (by name, and by an MPEG frame where the audio part begins). The new file is
// written beside the old one and renamed over it, so a kill or a full disk leaves the old file
// whole; a file with several hard links has its audio part moved in place instead. Lets events
// run while it scans and copies, and keeps other commands out meanwhile. The lines are taken once
// at the start, so editing them meanwhile changes nothing.
MemoResult WriteMemo(Workspace& ws, UserInterface& ui, const std::string& path);

// Deletes the memo of a file that DetectMemo says carries one, as safely as WriteMemo.
MemoResult RemoveMemo(Workspace& ws, UserInterface& ui, const std::string& path);

// The memo block of an MPEG file as it lies in it: where it begins (after the ID3v2 tags) and its
// bytes up to the audio part.
struct MemoBlockInFile {
    std::uint64_t start = 0;
    std::string bytes;
};
// The memo block of `path`, or nothing when the file has no MPEG file name, cannot be read or has
// no audio part. Lets events run while it looks for the audio part.
std::optional<MemoBlockInFile> ReadMemoBlock(UserInterface& ui, const std::string& path);

// Writes the raw memo block of `source` into `target`, replacing any regular file there (but
// never `source` itself) once the block is written whole; a device or FIFO is refused.
MemoResult ExtractMemo(const std::string& source, const std::string& target);

}  // namespace trackfold
